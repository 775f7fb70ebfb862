// The CLAP audio-ports-config extension: the port configurations a host may choose between.
#pragma once

#include "ClapPlugin.h"

extern "C" {

// A configuration gives the number of ports on each side and describes the main input and the main
// output separately; the two has_main flags say whether each of those descriptions applies.
typedef struct clap_audio_ports_config
{
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t input_port_count;
  uint32_t output_port_count;
  bool has_main_input;
  uint32_t main_input_channel_count;
  const char* main_input_port_type;
  bool has_main_output;
  uint32_t main_output_channel_count;
  const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config
{
  uint32_t (*count)(const clap_plugin_t* plugin);
  bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
  // Only while the plug-in is deactivated.
  bool (*select)(const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

// Unlike the audio-ports rescan, this one takes no flags.
typedef struct clap_host_audio_ports_config
{
  void (*rescan)(const clap_host_t* host);
} clap_host_audio_ports_config_t;

} // extern "C"

inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";

// The id and name end at 260, and the two counts fill 260..268, where the bool sits;
// main_input_channel_count moves to 272 past three padding bytes, and the pointer to 280 past four
// more; the output half repeats this from 288 and ends at 304.
static_assert(sizeof(clap_audio_ports_config) == 304);
static_assert(offsetof(clap_audio_ports_config, has_main_input) == 268);
static_assert(offsetof(clap_audio_ports_config, main_input_channel_count) == 272);
static_assert(offsetof(clap_audio_ports_config, main_input_port_type) == 280);
static_assert(offsetof(clap_audio_ports_config, has_main_output) == 288);
static_assert(offsetof(clap_audio_ports_config, main_output_port_type) == 296);
static_assert(sizeof(clap_plugin_audio_ports_config) == 24);
