// The editor view's host calls: opening into the host's window, closing, sizing, and the run loop's callbacks.
#include "IPlugVST3View.h"

#include "IPlugVST3.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace iplug {

namespace {

vst3::int32 Saturated(int64_t value)
{
  return static_cast<vst3::int32>(std::clamp<int64_t>(value, std::numeric_limits<vst3::int32>::min(),
                                                      std::numeric_limits<vst3::int32>::max()));
}

// The host may release the view from inside a call that the editor makes into it (a close from
// inside resizeView or an edit): the view, and with it its owner, stays until the host's call into
// the view that set the editor running returns.
class KeepAlive
{
public:
  explicit KeepAlive(vst3::FUnknown& object) : mObject(object) { mObject.addRef(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;
  ~KeepAlive() { mObject.release(); }

private:
  vst3::FUnknown& mObject;
};

} // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3& owner) : mOwner(owner)
{
  mOwner.addRef();
  TakeRunLoop();
}

IPlugVST3View::~IPlugVST3View()
{
  if (mRunLoop)
    mRunLoop->release();
  mOwner.release();
}

vst3::tresult IPlugVST3View::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj)
    return vst3::kInvalidArgument;
  vst3::FUnknown* found = nullptr;
  if (vst3::IidEqual(iid, vst3::FUnknown::iid) || vst3::IidEqual(iid, vst3::IPlugView::iid))
    found = static_cast<vst3::IPlugView*>(this);
  else if (vst3::IidEqual(iid, vst3::IPlugViewContentScaleSupport::iid))
    found = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
  else if (vst3::IidEqual(iid, vst3::IEventHandler::iid))
    found = static_cast<vst3::IEventHandler*>(this);
  else if (vst3::IidEqual(iid, vst3::ITimerHandler::iid))
    found = static_cast<vst3::ITimerHandler*>(this);
  if (!found)
  {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  addRef();
  *obj = found;
  return vst3::kResultOk;
}

vst3::uint32 IPlugVST3View::addRef()
{
  return mRefCount.Add();
}

vst3::uint32 IPlugVST3View::release()
{
  const vst3::uint32 remaining = mRefCount.Drop();
  if (remaining == 0)
  {
    // The host's run loop may take and drop references while the editor is unregistered:
    // they must not bring the count to zero a second time.
    mRefCount.Add();
    Close();
    delete this;
  }
  return remaining;
}

vst3::tresult IPlugVST3View::isPlatformTypeSupported(vst3::FIDString type)
{
  return type && std::strcmp(type, vst3::kPlatformTypeX11EmbedWindowID) == 0 ? vst3::kResultTrue
                                                                              : vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::attached(void* parent, vst3::FIDString type)
{
  if (isPlatformTypeSupported(type) != vst3::kResultTrue)
    return vst3::kResultFalse;
  if (!parent)
    return vst3::kInvalidArgument;
  const KeepAlive keep(*static_cast<vst3::IPlugView*>(this));
  try
  {
    // Attached again without a removal: the old window goes first.
    Close();
    if (!mOwner.AttachView(*this))
      return vst3::kResultFalse;
    mAttached = true;
    if (mOwner.OpenEditorWindow(reinterpret_cast<uintptr_t>(parent)) == 0)
    {
      Close();
      return vst3::kResultFalse;
    }
    // Without a frame yet, the host's setFrame may still bring the run loop.
    if (!Register() && (mFrame || mRunLoop))
    {
      CloseUndriven();
      return vst3::kResultFalse;
    }
    return vst3::kResultOk;
  }
  catch (...)
  {
    Close();
    return vst3::kInternalError;
  }
}

vst3::tresult IPlugVST3View::removed()
{
  if (!mAttached)
    return vst3::kResultFalse;
  Close();
  return vst3::kResultOk;
}

void IPlugVST3View::Close()
{
  if (!mAttached)
    return;
  try
  {
    Unregister();
    mOwner.CloseEditorWindow();
  }
  catch (...)
  {
    // Closing deletes the graphics context in any case; nothing is left to undo.
  }
  mOwner.DetachView(*this);
  mAttached = false;
}

void IPlugVST3View::TakeRunLoop()
{
  if (mRunLoop)
    mRunLoop->release();
  mRunLoop = nullptr;
  if (mFrame &&
      mFrame->queryInterface(vst3::IRunLoop::iid.data(), reinterpret_cast<void**>(&mRunLoop)) != vst3::kResultOk)
    mRunLoop = nullptr;
  if (mRunLoop)
    return;
  mRunLoop = mOwner.ContextRunLoop();
  if (mRunLoop)
    mRunLoop->addRef();
}

bool IPlugVST3View::Register()
{
  if (!mAttached || !mRunLoop)
    return false;
  const int fd = mOwner.EditorEventFd();
  mEventsRegistered = fd >= 0 && mRunLoop->registerEventHandler(this, fd) == vst3::kResultOk;
  mTimerRegistered = mRunLoop->registerTimer(this, kDisplayTickMs) == vst3::kResultOk;
  return mOwner.RunIdleTimerOn(mRunLoop) && mTimerRegistered;
}

void IPlugVST3View::CloseUndriven()
{
  std::fputs("VST3 plug-in: no run loop of the host (IRunLoop, from the frame or the context) takes the "
             "editor's timers; the editor closes\n",
             stderr);
  Close();
}

void IPlugVST3View::Unregister()
{
  mOwner.StopIdleTimerOfView();
  if (mEventsRegistered)
    mRunLoop->unregisterEventHandler(this);
  if (mTimerRegistered)
    mRunLoop->unregisterTimer(this);
  mEventsRegistered = false;
  mTimerRegistered = false;
}

vst3::tresult IPlugVST3View::onWheel(float)
{
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::onKeyDown(vst3::char16, vst3::int16, vst3::int16)
{
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::onKeyUp(vst3::char16, vst3::int16, vst3::int16)
{
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::onFocus(vst3::TBool)
{
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::getSize(vst3::ViewRect* size)
{
  if (!size)
    return vst3::kInvalidArgument;
  *size = {0, 0, mOwner.EditorWidth(), mOwner.EditorHeight()};
  return vst3::kResultOk;
}

vst3::tresult IPlugVST3View::onSize(vst3::ViewRect* newSize)
{
  if (!newSize)
    return vst3::kResultFalse;
  try
  {
    const int width = Saturated(int64_t{newSize->right} - newSize->left);
    const int height = Saturated(int64_t{newSize->bottom} - newSize->top);
    return mOwner.SetEditorWindowSizeFromHost(width, height) ? vst3::kResultTrue : vst3::kResultFalse;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

vst3::tresult IPlugVST3View::canResize()
{
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3View::checkSizeConstraint(vst3::ViewRect* rect)
{
  if (!rect)
    return vst3::kInvalidArgument;
  // Edges come from the host: their differences and sums are taken without overflow.
  int width = Saturated(int64_t{rect->right} - rect->left);
  int height = Saturated(int64_t{rect->bottom} - rect->top);
  mOwner.ConstrainEditorSize(width, height);
  rect->right = Saturated(int64_t{rect->left} + width);
  rect->bottom = Saturated(int64_t{rect->top} + height);
  return vst3::kResultTrue;
}

vst3::tresult IPlugVST3View::setFrame(vst3::IPlugFrame* frame)
{
  if (frame == mFrame)
    return vst3::kResultOk;
  try
  {
    Unregister();
    mFrame = frame;
    TakeRunLoop();
    if (!Register() && mAttached && mFrame)
    {
      CloseUndriven();
      return vst3::kResultFalse;
    }
    return vst3::kResultOk;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

vst3::tresult IPlugVST3View::setContentScaleFactor(ScaleFactor factor)
{
  const KeepAlive keep(*static_cast<vst3::IPlugView*>(this));
  try
  {
    return mOwner.SetEditorDisplayFactor(factor) ? vst3::kResultTrue : vst3::kResultFalse;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

void IPlugVST3View::onFDIsSet(vst3::FileDescriptor)
{
  const KeepAlive keep(*static_cast<vst3::IPlugView*>(this));
  try
  {
    mOwner.ProcessEditorEvents();
  }
  catch (...)
  {
    // Events that failed are dropped; the connection signals again with the next ones.
  }
}

void IPlugVST3View::onTimer()
{
  const KeepAlive keep(*static_cast<vst3::IPlugView*>(this));
  try
  {
    if (!mEventsRegistered)
      mOwner.ProcessEditorEvents();
    mOwner.EditorDisplayTick();
  }
  catch (...)
  {
    // A tick that failed is skipped; the dirty controls are painted at the next one.
  }
}

// The host resizes its frame and then calls onSize, inside resizeView or later, which resizes the window.
bool IPlugVST3View::RequestResize(int width, int height)
{
  if (!mFrame)
    return false;
  vst3::ViewRect rect{0, 0, width, height};
  return mFrame->resizeView(this, &rect) == vst3::kResultTrue;
}

} // namespace iplug
