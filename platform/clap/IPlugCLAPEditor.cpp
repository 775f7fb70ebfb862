// The CLAP wrapper's editor: the gui extension over the editor delegate, and the timers and
// descriptor through which the host's run loop drives the editor and the idle hook.
#include "IPlugCLAP.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace iplug {

namespace {

int ToInt(uint32_t value)
{
  return static_cast<int>(std::min<uint32_t>(value, INT_MAX));
}

bool IsEmbeddedX11(const char* api, bool isFloating)
{
  return !isFloating && api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

} // namespace

void IPlugCLAP::StartIdleTimer()
{
  if (mIdleTimer == CLAP_INVALID_ID)
    mIdleTimer = HostProxy().RegisterTimer(kIdleTimerMs);
}

void IPlugCLAP::PluginDestroy()
{
  GuiDestroy();
  HostProxy().UnregisterTimer(mIdleTimer);
}

// The window API alone: hosts ask this in their scanners, whose host record offers no extensions.
bool IPlugCLAP::GuiIsApiSupported(const char* api, bool isFloating) const
{
  return HasEditor() && IsEmbeddedX11(api, isFloating);
}

bool IPlugCLAP::GuiCreate(const char* api, bool isFloating)
{
  if (!GuiIsApiSupported(api, isFloating))
    return false;
  if (!HostProxy().HasTimers())
  {
    HostProxy().Log(CLAP_LOG_WARNING, "the host offers no clap.timer-support, which the editor needs to repaint: "
                                      "no editor is created");
    return false;
  }
  mGuiCreated = true;
  return true;
}

void IPlugCLAP::GuiDestroy()
{
  GuiHide();
  mGuiParent = 0;
  mGuiCreated = false;
}

// Hosts give the scale before set_parent: it is kept for every later open.
bool IPlugCLAP::GuiSetScale(double scale)
{
  return mGuiCreated && SetEditorDisplayFactor(scale);
}

bool IPlugCLAP::GuiGetSize(uint32_t& width, uint32_t& height) const
{
  width = static_cast<uint32_t>(std::max(EditorWidth(), 0));
  height = static_cast<uint32_t>(std::max(EditorHeight(), 0));
  return true;
}

bool IPlugCLAP::GuiAdjustSize(uint32_t& width, uint32_t& height) const
{
  int w = ToInt(width);
  int h = ToInt(height);
  ConstrainEditorSize(w, h);
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  return true;
}

bool IPlugCLAP::GuiSetSize(uint32_t width, uint32_t height)
{
  const std::pair<int, int> size{ToInt(width), ToInt(height)};
  const auto answered = std::find(mRequestedSizes.begin(), mRequestedSizes.end(), size);
  // A host that answers its requests after they returned may answer one that a later request
  // (a drag's next step, a scale change) replaced: the editor keeps the later size, whose answer
  // is still to come. Any other size is the host's own, which leaves no request to answer.
  const bool replaced = answered != mRequestedSizes.end() && answered + 1 != mRequestedSizes.end();
  mRequestedSizes.erase(mRequestedSizes.begin(), answered == mRequestedSizes.end() ? answered : answered + 1);
  if (!replaced)
    SetEditorSizeFromHost(size.first, size.second);
  return true;
}

bool IPlugCLAP::RequestHostResize(int width, int height)
{
  if (mRequestedSizes.size() == kMaxRequestedSizes)
    mRequestedSizes.erase(mRequestedSizes.begin());
  mRequestedSizes.emplace_back(width, height);
  HostProxy().RequestResize(width, height);
  return false;
}

bool IPlugCLAP::GuiSetParent(const clap_window& window)
{
  if (!mGuiCreated || !IsEmbeddedX11(window.api, false) || window.x11 == 0)
    return false;
  mGuiParent = window.x11;
  return OpenDrivenEditor(mGuiParent);
}

bool IPlugCLAP::GuiShow()
{
  if (!mGuiCreated || mGuiParent == 0)
    return false;
  return mGuiShown || OpenDrivenEditor(mGuiParent);
}

bool IPlugCLAP::GuiHide()
{
  CloseDrivenEditor();
  return true;
}

bool IPlugCLAP::OpenDrivenEditor(unsigned long parent)
{
  // Opening again replaces the window, and its descriptor with it.
  StopDrivingEditor();
  mGuiShown = false;
  StartIdleTimer();
  try
  {
    mGuiShown = OpenEditorWindow(parent) != 0 && DriveEditor();
  }
  catch (...)
  {
    // A half-opened editor (its layout failed, say) must not outlive the failed call.
    CloseDrivenEditor();
    throw;
  }
  if (!mGuiShown)
    CloseDrivenEditor();
  return mGuiShown;
}

bool IPlugCLAP::DriveEditor()
{
  mEditorFd = EditorEventFd();
  if (!HostProxy().RegisterFd(mEditorFd))
    mEditorFd = -1;
  mDisplayTimer = HostProxy().RegisterTimer(kDisplayTickMs);
  // Without the idle tick the analyzer and the curve would stand still in a running editor.
  if (mDisplayTimer != CLAP_INVALID_ID && mIdleTimer != CLAP_INVALID_ID)
    return true;
  HostProxy().Log(CLAP_LOG_ERROR, "the host refused the editor's timers: the editor does not open");
  return false;
}

void IPlugCLAP::StopDrivingEditor()
{
  HostProxy().UnregisterTimer(mDisplayTimer);
  HostProxy().UnregisterFd(mEditorFd);
}

void IPlugCLAP::CloseDrivenEditor()
{
  StopDrivingEditor();
  mGuiShown = false;
  CloseEditorWindow();
}

void IPlugCLAP::TimerOnTimer(clap_id timerId)
{
  if (timerId == CLAP_INVALID_ID)
    return;
  if (timerId == mIdleTimer)
    OnIdleTick();
  else if (timerId == mDisplayTimer)
  {
    if (mEditorFd < 0)
      ProcessEditorEvents();
    EditorDisplayTick();
  }
}

void IPlugCLAP::PosixFdOnFd(int fd, clap_posix_fd_flags_t)
{
  if (fd >= 0 && fd == mEditorFd)
    ProcessEditorEvents();
}

} // namespace iplug
