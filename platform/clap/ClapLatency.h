// The CLAP latency extension: the plug-in's latency, and the host's notice of a change.
#pragma once

#include "ClapPlugin.h"

extern "C" {

typedef struct clap_plugin_latency
{
  uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
  void (*changed)(const clap_host_t* host);
} clap_host_latency_t;

} // extern "C"

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

static_assert(sizeof(clap_plugin_latency) == 8);
static_assert(sizeof(clap_host_latency) == 8);
