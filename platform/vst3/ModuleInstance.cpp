// Storage of the module instance handle.
#include "ModuleInstance.h"

namespace iplug {

void* sModuleInstance = nullptr;

} // namespace iplug
