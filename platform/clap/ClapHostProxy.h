// The plug-in's view of its CLAP host: the host extensions it uses, found once, and the reports of host faults.
#pragma once

#include "ClapGui.h"
#include "ClapHost.h"
#include "ClapLatency.h"
#include "ClapLog.h"
#include "ClapParams.h"
#include "ClapPosixFdSupport.h"
#include "ClapTail.h"
#include "ClapThreadCheck.h"
#include "ClapTimerSupport.h"
#include "ClapTrackInfo.h"

namespace iplug {

class ClapHostProxy
{
public:
  // The host may be null or lack any of its functions; nothing is asked of it before FindExtensions.
  explicit ClapHostProxy(const clap_host* host) : mHost(host) {}

  // Main thread, from the plug-in's init: looks the host extensions up and reports an incomplete
  // latency, tail or track-info extension. An incomplete log, thread-check, params, gui,
  // timer-support or posix-fd-support extension counts as absent. The latency and tail never change, so those two are only checked.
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

  // The host's timers: nothing could repaint an editor without them. Descriptor watching is
  // optional: without it the editor reads its events at each display tick.
  bool HasTimers() const { return mTimerSupport != nullptr; }
  // A periodic timer on the main thread, or CLAP_INVALID_ID when the host cannot give one.
  clap_id RegisterTimer(uint32_t periodMs) const;
  // Unregisters a timer and sets the id to CLAP_INVALID_ID; nothing for that id.
  void UnregisterTimer(clap_id& timerId) const;
  // Watches fd for reading; false when the host cannot.
  bool RegisterFd(int fd) const;
  // Unregisters the descriptor and sets it to -1; nothing for -1.
  void UnregisterFd(int& fd) const;

  // Asks the host to resize the editor's window; only from the main thread. Answers whether it took the size.
  bool RequestResize(int width, int height) const;

  // The plug-in is destroyed while its own call into the host is still on the stack: nothing that
  // call does from now on reaches the host.
  void Forget() { *this = ClapHostProxy(nullptr); }

private:
  template <typename Extension>
  const Extension* FindExtension(const char* id) const;
  // The extension when the host has it with every function that complete() asks for, otherwise null.
  template <typename Extension, typename Complete>
  const Extension* FindCompleteExtension(const char* id, Complete complete) const;

  const clap_host* mHost;
  const clap_host_log* mLog = nullptr;
  const clap_host_thread_check* mThreadCheck = nullptr;
  const clap_host_params* mParams = nullptr;
  const clap_host_track_info* mTrackInfo = nullptr;
  const clap_host_gui* mGui = nullptr;
  const clap_host_timer_support* mTimerSupport = nullptr;
  const clap_host_posix_fd_support* mPosixFdSupport = nullptr;
};

} // namespace iplug
