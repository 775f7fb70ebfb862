// The CLAP track-info extension: what the host tells about the track the plug-in sits on.
#pragma once

#include "ClapPlugin.h"

extern "C" {

typedef struct clap_color
{
  uint8_t alpha;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
} clap_color_t;

enum
{
  CLAP_TRACK_INFO_HAS_TRACK_NAME = 1 << 0,
  CLAP_TRACK_INFO_HAS_TRACK_COLOR = 1 << 1,
  CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = 1 << 2,
  CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = 1 << 3,
  CLAP_TRACK_INFO_IS_FOR_BUS = 1 << 4,
  CLAP_TRACK_INFO_IS_FOR_MASTER = 1 << 5,
};

typedef struct clap_track_info
{
  uint64_t flags;
  char name[CLAP_NAME_SIZE];
  clap_color_t color;
  int32_t audio_channel_count; // valid with CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL
  const char* audio_port_type;
} clap_track_info_t;

typedef struct clap_plugin_track_info
{
  void (*changed)(const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

typedef struct clap_host_track_info
{
  bool (*get)(const clap_host_t* host, clap_track_info_t* info);
} clap_host_track_info_t;

} // extern "C"

inline constexpr char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
// The id hosts used while the extension was a draft; the layout is the same.
inline constexpr char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";

static_assert(sizeof(clap_color) == 4);
static_assert(sizeof(clap_track_info) == 280);
static_assert(offsetof(clap_track_info, color) == 264);
static_assert(offsetof(clap_track_info, audio_channel_count) == 268);
static_assert(sizeof(clap_host_track_info) == 8);
