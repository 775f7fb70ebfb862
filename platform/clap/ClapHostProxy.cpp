// Host extension lookup and the reports of host faults.
#include "ClapHostProxy.h"

#include <cstdio>

namespace iplug {

// A null host, or one without get_extension, gives null without any call into the host; otherwise
// the host's answer is cast to Extension unchecked, so each caller must pair an id with its own
// struct.
template <typename Extension>
const Extension* ClapHostProxy::FindExtension(const char* id) const
{
  if (!mHost || !mHost->get_extension)
    return nullptr;
  return static_cast<const Extension*>(mHost->get_extension(mHost, id));
}

template <typename Extension, typename Complete>
const Extension* ClapHostProxy::FindCompleteExtension(const char* id, Complete complete) const
{
  const Extension* extension = FindExtension<Extension>(id);
  return extension && complete(*extension) ? extension : nullptr;
}

void ClapHostProxy::FindExtensions()
{
  // Log calls log without a null check, so a log extension without that function is dropped here.
  mLog = FindCompleteExtension<clap_host_log>(CLAP_EXT_LOG, [](const auto& e) { return e.log != nullptr; });
  // IsAudioThread and RequestResize call these functions without checking them, so both must be
  // present.
  mThreadCheck = FindCompleteExtension<clap_host_thread_check>(
    CLAP_EXT_THREAD_CHECK, [](const auto& e) { return e.is_main_thread && e.is_audio_thread; });
  mParams = FindCompleteExtension<clap_host_params>(CLAP_EXT_PARAMS,
                                                    [](const auto& e) { return e.request_flush != nullptr; });
  mGui = FindCompleteExtension<clap_host_gui>(CLAP_EXT_GUI, [](const auto& e) { return e.request_resize != nullptr; });
  mTimerSupport = FindCompleteExtension<clap_host_timer_support>(
    CLAP_EXT_TIMER_SUPPORT, [](const auto& e) { return e.register_timer && e.unregister_timer; });
  mPosixFdSupport = FindCompleteExtension<clap_host_posix_fd_support>(
    CLAP_EXT_POSIX_FD_SUPPORT, [](const auto& e) { return e.register_fd && e.unregister_fd; });

  // The current id is tried first, then the compat id; a track-info extension without get is
  // reported and dropped, unlike the extensions above, which are dropped without a report.
  mTrackInfo = FindExtension<clap_host_track_info>(CLAP_EXT_TRACK_INFO);
  if (!mTrackInfo)
    mTrackInfo = FindExtension<clap_host_track_info>(CLAP_EXT_TRACK_INFO_COMPAT);
  if (mTrackInfo && !mTrackInfo->get)
  {
    ReportHostMisbehaving("the host's clap.track-info extension is incomplete: get is missing");
    mTrackInfo = nullptr;
  }

  // The latency and tail pointers are not kept: they are looked up only to be reported when
  // incomplete.
  const auto* latency = FindExtension<clap_host_latency>(CLAP_EXT_LATENCY);
  if (latency && !latency->changed)
    ReportHostMisbehaving("the host's clap.latency extension is incomplete: changed is missing");

  const auto* tail = FindExtension<clap_host_tail>(CLAP_EXT_TAIL);
  if (tail && !tail->changed)
    ReportHostMisbehaving("the host's clap.tail extension is incomplete: changed is missing");
}

void ClapHostProxy::Log(clap_log_severity severity, const char* message) const
{
  if (mLog)
    mLog->log(mHost, severity, message);
  else
    std::fprintf(stderr, "CLAP plug-in: %s\n", message);
}

bool ClapHostProxy::IsAudioThread() const
{
  return mThreadCheck && mThreadCheck->is_audio_thread(mHost);
}

void ClapHostProxy::RequestParamFlush() const
{
  // This returns false when there is no thread-check, so without it a flush request is always sent
  // when the params extension exists.
  if (mParams && !IsAudioThread())
    mParams->request_flush(mHost);
}

clap_id ClapHostProxy::RegisterTimer(uint32_t periodMs) const
{
  // The host's answer decides the result: if it refuses, CLAP_INVALID_ID comes back even when it
  // wrote something into timerId.
  clap_id timerId = CLAP_INVALID_ID;
  if (!mTimerSupport || !mTimerSupport->register_timer(mHost, periodMs, &timerId))
    return CLAP_INVALID_ID;
  return timerId;
}

void ClapHostProxy::UnregisterTimer(clap_id& timerId) const
{
  if (timerId == CLAP_INVALID_ID)
    return;
  // The caller's id is cleared before the host is called, so a repeated or nested call finds
  // CLAP_INVALID_ID and does nothing.
  const clap_id registered = timerId;
  timerId = CLAP_INVALID_ID;
  if (mTimerSupport)
    mTimerSupport->unregister_timer(mHost, registered);
}

bool ClapHostProxy::RegisterFd(int fd) const
{
  // Negative descriptors are refused before the host is asked, and only read readiness is watched.
  return fd >= 0 && mPosixFdSupport && mPosixFdSupport->register_fd(mHost, fd, CLAP_POSIX_FD_READ);
}

void ClapHostProxy::UnregisterFd(int& fd) const
{
  if (fd < 0)
    return;
  const int registered = fd;
  fd = -1;
  if (mPosixFdSupport)
    mPosixFdSupport->unregister_fd(mHost, registered);
}

bool ClapHostProxy::RequestResize(int width, int height) const
{
  // Sizes of zero or less are refused here, because the casts below would turn a negative value
  // into a very large unsigned one.
  if (!mGui || width <= 0 || height <= 0)
    return false;
  // Without thread-check the main thread is assumed and the request goes ahead.
  if (mThreadCheck && !mThreadCheck->is_main_thread(mHost))
    return false;
  return mGui->request_resize(mHost, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

int ClapHostProxy::TrackChannelCount() const
{
  if (!mTrackInfo)
    return 0;
  // info starts zeroed, and 0 is returned when get fails, the channel flag is missing or the count
  // is not positive.
  clap_track_info info{};
  if (!mTrackInfo->get(mHost, &info) || !(info.flags & CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL))
    return 0;
  return info.audio_channel_count > 0 ? info.audio_channel_count : 0;
}

} // namespace iplug
