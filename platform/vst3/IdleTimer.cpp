// Registration of the idle timer with the host's run loop.
#include "IdleTimer.h"

namespace iplug {

bool IdleTimer::Start(vst3::IRunLoop* runLoop)
{
  if (mRunLoop || !runLoop)
    return mRunLoop != nullptr;
  if (runLoop->registerTimer(this, kIntervalMs) != vst3::kResultOk)
    return false;
  runLoop->addRef();
  mRunLoop = runLoop;
  return true;
}

void IdleTimer::Stop()
{
  if (!mRunLoop)
    return;
  vst3::IRunLoop* runLoop = mRunLoop;
  mRunLoop = nullptr;
  runLoop->unregisterTimer(this);
  runLoop->release();
}

vst3::tresult IdleTimer::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj)
    return vst3::kInvalidArgument;
  if (vst3::IidEqual(iid, vst3::FUnknown::iid) || vst3::IidEqual(iid, vst3::ITimerHandler::iid))
  {
    addRef();
    *obj = static_cast<vst3::ITimerHandler*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

void IdleTimer::onTimer()
{
  try
  {
    mOnTick();
  }
  catch (...)
  {
    // A tick that failed is skipped; the next one comes 20 ms later.
  }
}

} // namespace iplug
