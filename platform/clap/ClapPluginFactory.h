// The factory a CLAP module offers under "clap.plugin-factory": its plug-ins' descriptors and their creation.
#pragma once

#include "ClapPlugin.h"

extern "C" {

typedef struct clap_plugin_factory
{
  uint32_t (*get_plugin_count)(const struct clap_plugin_factory* factory);
  const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const struct clap_plugin_factory* factory,
                                                           uint32_t index);
  const clap_plugin_t* (*create_plugin)(const struct clap_plugin_factory* factory, const clap_host_t* host,
                                        const char* plugin_id);
} clap_plugin_factory_t;

} // extern "C"

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

static_assert(sizeof(clap_plugin_factory) == 24);
