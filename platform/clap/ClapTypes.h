// The basic CLAP types every record of the interface builds on: version, identifiers, string capacities.
#pragma once

#include <cstddef>
#include <cstdint>

// All CLAP records are plain C layouts; on Linux x86_64 every function pointer uses the platform's
// default C calling convention.
extern "C" {

typedef struct clap_version
{
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
} clap_version_t;

typedef uint32_t clap_id;

// The fixed capacities of the character arrays inside CLAP records.
enum
{
  CLAP_NAME_SIZE = 256,
  CLAP_PATH_SIZE = 1024,
};

} // extern "C"

static_assert(sizeof(clap_version) == 12);

// The interface version this module is written against.
inline constexpr clap_version CLAP_VERSION = {1, 2, 10};
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;
