// CLAP events: the common header, the parameter and transport events, and the input and output lists.
#pragma once

#include "ClapTypes.h"

extern "C" {

typedef struct clap_event_header
{
  uint32_t size; // of the whole event, header included
  uint32_t time; // frame offset within the block
  uint16_t space_id;
  uint16_t type;
  uint32_t flags;
} clap_event_header_t;

enum clap_event_flags
{
  CLAP_EVENT_IS_LIVE = 1 << 0,
  CLAP_EVENT_DONT_RECORD = 1 << 1,
};

// Event types of the core event space.
enum
{
  CLAP_EVENT_NOTE_ON = 0,
  CLAP_EVENT_NOTE_OFF = 1,
  CLAP_EVENT_NOTE_CHOKE = 2,
  CLAP_EVENT_NOTE_END = 3,
  CLAP_EVENT_NOTE_EXPRESSION = 4,
  CLAP_EVENT_PARAM_VALUE = 5,
  CLAP_EVENT_PARAM_MOD = 6,
  CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
  CLAP_EVENT_PARAM_GESTURE_END = 8,
  CLAP_EVENT_TRANSPORT = 9,
  CLAP_EVENT_MIDI = 10,
  CLAP_EVENT_MIDI_SYSEX = 11,
  CLAP_EVENT_MIDI2 = 12,
};

typedef struct clap_event_param_value
{
  clap_event_header_t header;
  clap_id param_id;
  void* cookie;
  int32_t note_id; // -1: any
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
  clap_event_header_t header;
  clap_id param_id;
} clap_event_param_gesture_t;

typedef int64_t clap_beattime; // beats, fixed point with 31 fractional bits
typedef int64_t clap_sectime;  // seconds, fixed point with 31 fractional bits

typedef struct clap_event_transport
{
  clap_event_header_t header;
  uint32_t flags;
  clap_beattime song_pos_beats;
  clap_sectime song_pos_seconds;
  double tempo;
  double tempo_inc;
  clap_beattime loop_start_beats;
  clap_beattime loop_end_beats;
  clap_sectime loop_start_seconds;
  clap_sectime loop_end_seconds;
  clap_beattime bar_start;
  int32_t bar_number;
  uint16_t tsig_num;
  uint16_t tsig_denom;
} clap_event_transport_t;

typedef struct clap_input_events
{
  void* ctx;
  uint32_t (*size)(const struct clap_input_events* list);
  const clap_event_header_t* (*get)(const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
  void* ctx;
  // Copies the event; false when the host could not take it.
  bool (*try_push)(const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

} // extern "C"

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

static_assert(sizeof(clap_event_header) == 16);
static_assert(sizeof(clap_event_param_value) == 56);
static_assert(offsetof(clap_event_param_value, cookie) == 24);
static_assert(offsetof(clap_event_param_value, value) == 48);
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(sizeof(clap_event_transport) == 104);
static_assert(offsetof(clap_event_transport, bar_number) == 96);
static_assert(sizeof(clap_input_events) == 24);
static_assert(sizeof(clap_output_events) == 16);
