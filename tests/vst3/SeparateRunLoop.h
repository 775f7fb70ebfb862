// A host's run loop as a helper object of its own, apart from the frame that hands it out.
#pragma once

#include "HostFrame.h"
#include "vst3/IRunLoop.h"

// Modelled on Ardour's: one object for the whole host that answers no queryInterface at all (not
// even FUnknown, and it leaves the answer untouched) and counts no references. The registrations
// go to the frame's loop, which runs them; either kind can be refused, as by a host that cannot
// watch the descriptor or gives no timers.
class SeparateRunLoop final : public vst3::IRunLoop
{
public:
  explicit SeparateRunLoop(HostFrame& frame) : mLoop(frame) { frame.runLoopObject = this; }
  SeparateRunLoop(const SeparateRunLoop&) = delete;
  SeparateRunLoop& operator=(const SeparateRunLoop&) = delete;

  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  vst3::uint32 addRef() override { return 1; }
  vst3::uint32 release() override { return 1; }

  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override
  {
    return takesDescriptors ? mLoop.registerEventHandler(handler, fd) : vst3::kResultFalse;
  }
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override
  {
    return mLoop.unregisterEventHandler(handler);
  }
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override
  {
    return takesTimers ? mLoop.registerTimer(handler, milliseconds) : vst3::kResultFalse;
  }
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override { return mLoop.unregisterTimer(handler); }

  bool takesDescriptors = true;
  bool takesTimers = true;

private:
  vst3::IRunLoop& mLoop;
};
