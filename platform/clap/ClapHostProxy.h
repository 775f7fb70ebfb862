// The plug-in's view of its CLAP host: the host extensions it uses, found once, and the reports of host faults.
#pragma once

#include "ClapHost.h"
#include "ClapLatency.h"
#include "ClapLog.h"
#include "ClapParams.h"
#include "ClapTail.h"
#include "ClapThreadCheck.h"
#include "ClapTrackInfo.h"

namespace iplug {

class ClapHostProxy
{
public:
  // The host may be null or lack any of its functions; nothing is asked of it before FindExtensions.
  explicit ClapHostProxy(const clap_host* host) : mHost(host) {}

  // Main thread, from the plug-in's init: looks the host extensions up and reports an incomplete
  // latency, tail or track-info extension. An incomplete log, thread-check or params extension
  // counts as absent. The latency and tail never change, so those two are only checked.
  void FindExtensions();

  // Through the host's log, or to standard error when the host has no log.
  void Log(clap_log_severity severity, const char* message) const;
  void ReportHostMisbehaving(const char* message) const { Log(CLAP_LOG_HOST_MISBEHAVING, message); }

  // Without thread-check the caller's own knowledge stands: these then answer false.
  bool IsAudioThread() const;

  // Asks for a parameter flush; does nothing on the audio thread or when the host cannot flush.
  void RequestParamFlush() const;

  // The track's audio channel count, or 0 when the host does not tell it.
  int TrackChannelCount() const;

private:
  template <typename Extension>
  const Extension* FindExtension(const char* id) const;

  const clap_host* mHost;
  const clap_host_log* mLog = nullptr;
  const clap_host_thread_check* mThreadCheck = nullptr;
  const clap_host_params* mParams = nullptr;
  const clap_host_track_info* mTrackInfo = nullptr;
};

} // namespace iplug
