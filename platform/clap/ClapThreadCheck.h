// The CLAP host thread-check extension: which of the host's threads the caller is on.
#pragma once

#include "ClapHost.h"

extern "C" {

typedef struct clap_host_thread_check
{
  bool (*is_main_thread)(const clap_host_t* host);
  bool (*is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

} // extern "C"

inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

static_assert(sizeof(clap_host_thread_check) == 16);
