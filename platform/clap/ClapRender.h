// The CLAP render extension: whether the host renders in real time or offline.
#pragma once

#include "ClapPlugin.h"

extern "C" {

enum
{
  CLAP_RENDER_REALTIME = 0,
  CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
  bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
  bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

} // extern "C"

inline constexpr char CLAP_EXT_RENDER[] = "clap.render";

static_assert(sizeof(clap_plugin_render) == 16);
