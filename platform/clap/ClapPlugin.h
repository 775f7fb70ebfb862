// The record a CLAP host drives one plug-in instance through.
#pragma once

#include "ClapDescriptor.h"
#include "ClapHost.h"
#include "ClapProcess.h"

extern "C" {

// The host makes every call through this record and passes the record back; plugin_data is how
// those calls find the object behind it.
typedef struct clap_plugin
{
  const clap_plugin_descriptor_t* desc;
  void* plugin_data;
  bool (*init)(const struct clap_plugin* plugin);
  void (*destroy)(const struct clap_plugin* plugin);
  // Besides the sample rate, activate receives the smallest and largest frame counts of the blocks
  // that process will be given.
  bool (*activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                   uint32_t max_frames_count);
  void (*deactivate)(const struct clap_plugin* plugin);
  bool (*start_processing)(const struct clap_plugin* plugin);
  void (*stop_processing)(const struct clap_plugin* plugin);
  void (*reset)(const struct clap_plugin* plugin);
  clap_process_status (*process)(const struct clap_plugin* plugin, const clap_process_t* process);
  const void* (*get_extension)(const struct clap_plugin* plugin, const char* id);
  void (*on_main_thread)(const struct clap_plugin* plugin);
} clap_plugin_t;

} // extern "C"

// Two data pointers and ten function pointers, at 8 bytes each, make 96.
static_assert(sizeof(clap_plugin) == 96);
