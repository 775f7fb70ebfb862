// Hands the toolkit the module's handle as the module is loaded, before any host call: its load
// address, which is what a Windows module handle is as well.
#include "IGraphics.h"

#include <dlfcn.h>

namespace {

__attribute__((constructor)) void AssignModuleInstance()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&AssignModuleInstance), &info) != 0)
    iplug::sModuleInstance = info.dli_fbase;
}

} // namespace
