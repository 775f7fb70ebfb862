// The byte streams a CLAP host passes for saving and loading state.
#pragma once

#include "ClapTypes.h"

extern "C" {

typedef struct clap_istream
{
  void* ctx;
  // Bytes read; 0 at the end of the stream, negative on error.
  int64_t (*read)(const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
  void* ctx;
  // Bytes written, possibly fewer than asked; negative on error.
  int64_t (*write)(const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

} // extern "C"

static_assert(sizeof(clap_istream) == 16);
static_assert(sizeof(clap_ostream) == 16);
