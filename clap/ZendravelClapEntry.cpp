// The CLAP module's exported entry and plug-in factory, and the function that creates a zendravel for a host.
#include "ClapEntry.h"
#include "ClapPluginFactory.h"
#include "ZendravelClapDescriptor.h"
#include "zendravel.h"

#include <cstring>
#include <mutex>

// The two symbols the module exports; everything else stays inside it.
extern __attribute__((visibility("default"))) const clap_plugin_factory clap_factory;
extern "C" __attribute__((visibility("default"))) const clap_plugin_entry clap_entry;

namespace {

bool Init(const char*)
{
  try
  {
    RetainZendravelClapDescriptor();
    return true;
  }
  catch (...)
  {
    return false;
  }
}

void Deinit()
{
  ReleaseZendravelClapDescriptor();
}

uint32_t GetPluginCount(const clap_plugin_factory*)
{
  return 1;
}

const clap_plugin_descriptor* GetPluginDescriptor(const clap_plugin_factory*, uint32_t index)
{
  return index == 0 ? ZendravelClapDescriptor().get() : nullptr;
}

const clap_plugin* CreatePlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
  try
  {
    iplug::ClapInstanceInfo info{ZendravelClapDescriptor(), host};
    if (!info.descriptor || !pluginId || std::strcmp(pluginId, info.descriptor->id) != 0)
      return nullptr;
    // Constructions never overlap; the lock is released, and a half-built object freed, by the
    // unwinding when a construction throws.
    static std::mutex sCreateLock;
    std::lock_guard<std::mutex> lock(sCreateLock);
    return (new zendravel(info))->ClapPlugin();
  }
  catch (...)
  {
    return nullptr;
  }
}

const void* GetFactory(const char* factoryId)
{
  return factoryId && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &clap_factory : nullptr;
}

} // namespace

const clap_plugin_factory clap_factory = {GetPluginCount, GetPluginDescriptor, CreatePlugin};
const clap_plugin_entry clap_entry = {CLAP_VERSION, Init, Deinit, GetFactory};
