// The record through which a CLAP host offers its services to a plug-in.
#pragma once

#include "ClapTypes.h"

extern "C" {

typedef struct clap_host
{
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  const void* (*get_extension)(const struct clap_host* host, const char* extension_id);
  void (*request_restart)(const struct clap_host* host);
  void (*request_process)(const struct clap_host* host);
  void (*request_callback)(const struct clap_host* host);
} clap_host_t;

} // extern "C"

static_assert(sizeof(clap_host) == 88);
static_assert(offsetof(clap_host, get_extension) == 56);
