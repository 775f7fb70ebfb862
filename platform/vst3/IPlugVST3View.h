// The VST3 editor view: opens the editor in the host's X11 window and feeds it from the host's run loop.
#pragma once

#include "IPlugView.h"
#include "IRunLoop.h"
#include "RefCount.h"

namespace iplug {

class IPlugVST3;

// Everything runs on the host's main thread. The editor has no thread of its own: while the
// view is attached, the host's run loop calls it when the editor's X connection has events and
// every 16 ms for the display tick. The run loop is the one the frame answers for IRunLoop, else
// the one of the host's context; it is asked for once per frame and used as it is.
class IPlugVST3View final : public vst3::IPlugView,
                            public vst3::IPlugViewContentScaleSupport,
                            public vst3::IEventHandler,
                            public vst3::ITimerHandler
{
public:
  static constexpr vst3::TimerInterval kDisplayTickMs = 16;

  // The view holds a reference to its owner for its whole life.
  explicit IPlugVST3View(IPlugVST3& owner);
  IPlugVST3View(const IPlugVST3View&) = delete;
  IPlugVST3View& operator=(const IPlugVST3View&) = delete;

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  // The last release closes an editor the host left open, then lets the owner go.
  vst3::uint32 release() override;

  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  vst3::tresult removed() override;
  vst3::tresult onWheel(float distance) override;
  vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult getSize(vst3::ViewRect* size) override;
  // The host may not size the editor: only the scale set with the corner handle or the display
  // factor does. The window takes the size that the editor asked the frame for here; the size
  // it has already is answered true as well, any other is refused (and the window takes the size
  // asked for all the same).
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  vst3::tresult onFocus(vst3::TBool state) override;
  vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult canResize() override;
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

  vst3::tresult setContentScaleFactor(ScaleFactor factor) override;

  // The editor's X connection has events.
  void onFDIsSet(vst3::FileDescriptor fd) override;
  // The display tick.
  void onTimer() override;

  // Asks the host's frame to resize the view to the pixel size; answers whether the host agreed,
  // and so will call onSize with it.
  bool RequestResize(int width, int height);

private:
  ~IPlugVST3View();

  // Takes the run loop of the frame, else the context's.
  void TakeRunLoop();
  // Registers the open editor with the run loop; false when there is none or it refuses the
  // display tick or the idle timer. A refused descriptor is read at every display tick instead.
  bool Register();
  void Unregister();
  // An editor that no run loop drives would show a frozen picture: it closes instead, and says why.
  void CloseUndriven();
  // Unregisters, closes the editor and frees the owner's editor for another view.
  void Close();

  IPlugVST3& mOwner;
  vst3::RefCount mRefCount;
  vst3::IPlugFrame* mFrame = nullptr;
  vst3::IRunLoop* mRunLoop = nullptr;
  bool mAttached = false;
  bool mEventsRegistered = false;
  bool mTimerRegistered = false;
};

} // namespace iplug
