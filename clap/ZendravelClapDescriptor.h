// The module's one CLAP plug-in descriptor, counted through the module's init and deinit calls.
#pragma once

#include "ClapDescriptor.h"

#include <memory>

inline constexpr char kZendravelClapId[] = "com.holmwetter.zendravel";

// init: the first outstanding call builds the descriptor; throws std::bad_alloc, counting
// nothing, when that fails.
void RetainZendravelClapDescriptor();
// deinit: the call that ends the last outstanding init drops the module's hold on the descriptor;
// one with no init outstanding does nothing. Plug-in objects keep their own hold, so the
// descriptor is freed only once the last of them is gone as well.
void ReleaseZendravelClapDescriptor();
// The descriptor while an init is outstanding, else null.
std::shared_ptr<const clap_plugin_descriptor> ZendravelClapDescriptor();
