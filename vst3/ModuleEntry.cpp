// The module's entry points: counted initialisation that hands the module handle to the editor windows.
#include "IGraphics.h"
#include "ModuleExports.h"

#include <cstdint>

namespace {

int32_t sEntryCount = 0;
// The library handle the host loaded the module with; the Linux counterpart of a Windows module handle.
void* sLibraryHandle = nullptr;

} // namespace

bool InitDll()
{
  if (++sEntryCount == 1)
    iplug::sModuleInstance = sLibraryHandle;
  return true;
}

bool ExitDll()
{
  return --sEntryCount >= 0;
}

bool ModuleEntry(void* sharedLibraryHandle)
{
  sLibraryHandle = sharedLibraryHandle;
  return InitDll();
}

bool ModuleExit()
{
  return ExitDll();
}
