// The CLAP state extension: saving and loading the plug-in's state through host streams.
#pragma once

#include "ClapPlugin.h"
#include "ClapStream.h"

extern "C" {

typedef struct clap_plugin_state
{
  bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
  bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
  void (*mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

} // extern "C"

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

static_assert(sizeof(clap_plugin_state) == 16);
static_assert(sizeof(clap_host_state) == 8);
