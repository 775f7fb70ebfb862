// Registration of the idle timer with the host's run loop.
#include "IdleTimer.h"

namespace iplug {

void IdleTimer::Start(vst3::FUnknown* host)
{
  if (mRunLoop || !host)
    return;
  vst3::IRunLoop* runLoop = nullptr;
  if (host->queryInterface(vst3::IRunLoop::iid.data(), reinterpret_cast<void**>(&runLoop)) != vst3::kResultOk ||
      !runLoop)
    return;
  if (runLoop->registerTimer(this, kIntervalMs) != vst3::kResultOk)
  {
    runLoop->release();
    return;
  }
  mRunLoop = runLoop;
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
