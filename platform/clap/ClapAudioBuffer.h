// One CLAP audio port's buffers for a block: 32- or 64-bit channel arrays.
#pragma once

#include "ClapTypes.h"

extern "C" {

typedef struct clap_audio_buffer
{
  float** data32; // one of data32 and data64 is set
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  uint64_t constant_mask;
} clap_audio_buffer_t;

} // extern "C"

static_assert(sizeof(clap_audio_buffer) == 32);
