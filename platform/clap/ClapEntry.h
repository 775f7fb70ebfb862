// The record a CLAP module exports under the name "clap_entry": module set-up, tear-down and factory lookup.
#pragma once

#include "ClapTypes.h"

extern "C" {

typedef struct clap_plugin_entry
{
  clap_version_t clap_version;
  bool (*init)(const char* plugin_path);
  void (*deinit)(void);
  const void* (*get_factory)(const char* factory_id);
} clap_plugin_entry_t;

} // extern "C"

static_assert(sizeof(clap_plugin_entry) == 40);
static_assert(offsetof(clap_plugin_entry, init) == 16);
