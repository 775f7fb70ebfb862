// The plug-in's 20 ms idle timer, run by the host's run loop on the main thread.
#pragma once

#include "IRunLoop.h"

#include <functional>

namespace iplug {

class IdleTimer final : public vst3::ITimerHandler
{
public:
  static constexpr vst3::TimerInterval kIntervalMs = 20;

  // The owner's references stand for the timer's: the run loop keeps the whole object alive.
  IdleTimer(vst3::FUnknown& owner, std::function<void()> onTick) : mOwner(owner), mOnTick(std::move(onTick)) {}
  IdleTimer(const IdleTimer&) = delete;
  IdleTimer& operator=(const IdleTimer&) = delete;

  // Registers with the host's run loop, which is used as it is: hosts' run-loop objects need
  // answer no queryInterface. Holds a reference to it while registered; false when it refuses.
  bool Start(vst3::IRunLoop* runLoop);
  // Unregisters and lets the run loop go.
  void Stop();
  bool Running() const { return mRunLoop != nullptr; }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return mOwner.addRef(); }
  vst3::uint32 release() override { return mOwner.release(); }
  void onTimer() override;

private:
  vst3::FUnknown& mOwner;
  std::function<void()> mOnTick;
  vst3::IRunLoop* mRunLoop = nullptr;
};

} // namespace iplug
