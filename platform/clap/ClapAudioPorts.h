// The CLAP audio-ports extension: the plug-in's current input and output ports.
#pragma once

#include "ClapPlugin.h"

extern "C" {

// Each flag is its own bit, so clap_audio_port_info::flags can hold any combination ORed together;
// for example IS_MAIN with SUPPORTS_64BITS gives 3.
enum
{
  CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
  CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
  CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

// The plug-in fills this in through clap_plugin_audio_ports::get, one port at a time; name is a
// fixed-size array stored inline, not a pointer.
typedef struct clap_audio_port_info
{
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type; // null or empty: unspecified
  clap_id in_place_pair; // CLAP_INVALID_ID when the port cannot share its buffer
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
  uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
  bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

typedef struct clap_host_audio_ports
{
  bool (*is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
  void (*rescan)(const clap_host_t* host, uint32_t flags);
} clap_host_audio_ports_t;

} // extern "C"

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

// With a 4-byte id and 4-byte flags, channel_count ends at 268, so port_type at 272 needs four
// padding bytes and an 8-byte pointer; in_place_pair then ends at 284, and padding to a multiple
// of 8 gives 288.
static_assert(sizeof(clap_audio_port_info) == 288);
static_assert(offsetof(clap_audio_port_info, flags) == 260);
static_assert(offsetof(clap_audio_port_info, port_type) == 272);
static_assert(offsetof(clap_audio_port_info, in_place_pair) == 280);
static_assert(sizeof(clap_plugin_audio_ports) == 16);
static_assert(sizeof(clap_host_audio_ports) == 16);
