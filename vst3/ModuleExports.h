// The functions the module exports to hosts; nothing else leaves the module.
#pragma once

#include "IPluginFactory.h"

#define ZENDRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

// The factory, with one reference for the caller.
ZENDRAVEL_EXPORT vst3::IPluginFactory* GetPluginFactory();
// Counted module initialisation: always true.
ZENDRAVEL_EXPORT bool InitDll();
// Counted module release: false once called more often than InitDll.
ZENDRAVEL_EXPORT bool ExitDll();
// The Linux host's entry after loading: keeps the library handle, then initialises as InitDll does.
ZENDRAVEL_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
// The Linux host's exit before unloading: as ExitDll.
ZENDRAVEL_EXPORT bool ModuleExit();
