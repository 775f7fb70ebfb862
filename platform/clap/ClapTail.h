// The CLAP tail extension: how long the plug-in rings on after its input stops.
#pragma once

#include "ClapPlugin.h"

extern "C" {

typedef struct clap_plugin_tail
{
  uint32_t (*get)(const clap_plugin_t* plugin); // INT32_MAX and above: infinite
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
  void (*changed)(const clap_host_t* host);
} clap_host_tail_t;

} // extern "C"

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

static_assert(sizeof(clap_plugin_tail) == 8);
static_assert(sizeof(clap_host_tail) == 8);
