// The CLAP timer-support extension: periodic timers that the host's main-thread run loop fires.
#pragma once

#include "ClapPlugin.h"

extern "C" {

typedef struct clap_plugin_timer_support
{
  void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support
{
  // The host may lengthen a period below its own threshold.
  bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
  bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

} // extern "C"

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

static_assert(sizeof(clap_plugin_timer_support) == 8);
static_assert(sizeof(clap_host_timer_support) == 16);
