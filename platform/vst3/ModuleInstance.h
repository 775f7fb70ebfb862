// The module instance handle that the editor's windows are created with.
#pragma once

namespace iplug {

// Null until the module is initialised; set by the module's initialisation hook and never cleared.
extern void* sModuleInstance;

} // namespace iplug
