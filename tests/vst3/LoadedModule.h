// The built VST3 module loaded with dlopen, as a host loads it, with its exported entry points.
#pragma once

#include "vst3/IPluginFactory.h"

#include <string>

class LoadedModule
{
public:
  // Loads the library and calls ModuleEntry with its handle; the destructor calls ModuleExit and unloads.
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  void* Symbol(const char* name) const;

  vst3::IPluginFactory* (*getPluginFactory)() = nullptr;
  bool (*initDll)() = nullptr;
  bool (*exitDll)() = nullptr;
  bool (*moduleEntry)(void*) = nullptr;
  bool (*moduleExit)() = nullptr;

private:
  void* mHandle = nullptr;
};

// The path of the module inside the built bundle.
std::string BuiltModulePath();
// The module, loaded once for the whole test program.
LoadedModule& Module();
