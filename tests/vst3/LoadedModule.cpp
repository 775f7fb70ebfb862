// dlopen and dlsym of the built module.
#include "LoadedModule.h"

#include <dlfcn.h>
#include <stdexcept>

LoadedModule::LoadedModule(const std::string& path)
{
  // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here; RTLD_LOCAL
  // keeps the module's symbols from later lookups by other libraries.
  mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
    throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
  getPluginFactory = reinterpret_cast<vst3::IPluginFactory* (*)()>(Symbol("GetPluginFactory"));
  initDll = reinterpret_cast<bool (*)()>(Symbol("InitDll"));
  exitDll = reinterpret_cast<bool (*)()>(Symbol("ExitDll"));
  moduleEntry = reinterpret_cast<bool (*)(void*)>(Symbol("ModuleEntry"));
  moduleExit = reinterpret_cast<bool (*)()>(Symbol("ModuleExit"));
  // All five entry points are required before ModuleEntry is called.
  if (!getPluginFactory || !initDll || !exitDll || !moduleEntry || !moduleExit)
    throw std::runtime_error("an entry point is missing");
  // ModuleEntry's answer is not checked.
  moduleEntry(mHandle);
}

LoadedModule::~LoadedModule()
{
  moduleExit();
  dlclose(mHandle);
}

void* LoadedModule::Symbol(const char* name) const
{
  return dlsym(mHandle, name);
}

std::string BuiltModulePath()
{
  return ZENDRAVEL_VST3_MODULE;
}

LoadedModule& Module()
{
  // Loaded on first use, once, and unloaded with the other statics at program exit.
  static LoadedModule module(BuiltModulePath());
  return module;
}
