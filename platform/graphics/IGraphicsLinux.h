// The Linux graphics context: an X11 child window of the host's window that shows the
// off-screen image, with pointer input, pointer grabs and the display factor that follows the
// server's Xft.dpi until the host gives its content scale.
#pragma once

#include "IGraphics.h"

#include <memory>

namespace iplug {

class XWindow;

// No thread and no message loop of its own: the host's run loop watches EventFd() and calls
// ProcessEvents() when it signals, and calls OnDisplayTick() from a 16 ms timer. Both leave Xlib's
// event queue empty, as the descriptor signals only what Xlib has not read yet.
class IGraphicsLinux : public IGraphics
{
public:
  IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps = 30, float scale = 1.f);
  ~IGraphicsLinux() override;

  void OnDisplayTick() override;
  void ProcessEvents() override;
  int EventFd() const override;
  unsigned long WindowId() const override;

  // Whole-number part of the X server's Xft.dpi / 96; 1 when unset or below 96.
  static float DisplayFactorFromDpi(double dpi);

protected:
  unsigned long PlatformOpenWindow(unsigned long parent) override;
  void PlatformCloseWindow() override;
  void PlatformResizeWindow(int pixelW, int pixelH) override;
  void PlatformPresent(const std::vector<IArea>& pixelAreas) override;
  void PlatformCapturePointer(bool capture) override;
  void PlatformHideCursor(bool hide) override;

private:
  // The root window's resources were rewritten: a new Xft.dpi changes the display factor.
  void OnResourcesChanged();
  void ApplyPendingDisplayFactor();
  // One pass over the pending events, ending with a round trip to the server.
  void ReadEvents();

  std::unique_ptr<XWindow> mWindow;
};

} // namespace iplug
