// The functions the module exports to hosts; nothing else leaves the module.
#pragma once

#include "IPluginFactory.h"

// The factory, with one reference for the caller.
extern "C" __attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory();
// Counted module initialisation: always true.
extern "C" __attribute__((visibility("default"))) bool InitDll();
// Counted module release: false once called more often than InitDll.
extern "C" __attribute__((visibility("default"))) bool ExitDll();
// The Linux host's entry after loading: keeps the library handle, then initialises as InitDll does.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* sharedLibraryHandle);
// The Linux host's exit before unloading: as ExitDll.
extern "C" __attribute__((visibility("default"))) bool ModuleExit();
