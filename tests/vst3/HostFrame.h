// The host's window frame around a plug-in view, with the run loop a Linux host offers through it.
#pragma once

#include "vst3/IPlugView.h"
#include "vst3/IRunLoop.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// Lives on the test's stack: references are counted, nothing deletes itself. The run loop is a
// poll over the registered descriptors with the timers' deadlines as its timeouts; handlers run
// on the calling thread, as on a host's main thread.
class HostFrame final : public vst3::IPlugFrame, public vst3::IRunLoop
{
public:
  struct Timer
  {
    vst3::ITimerHandler* handler;
    vst3::TimerInterval interval;
    std::chrono::steady_clock::time_point due;
  };
  struct Watch
  {
    vst3::IEventHandler* handler;
    int fd;
  };

  // The frame as the one object a host hands over, for instance as the context of initialize.
  vst3::FUnknown* Unknown() { return static_cast<vst3::IPlugFrame*>(this); }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return static_cast<vst3::uint32>(++refs); }
  vst3::uint32 release() override { return static_cast<vst3::uint32>(--refs); }

  // Records the request and grants it, as a host that resizes its window does: the host then
  // resizes the view with onSize, inside this call or from its run loop's next round.
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

  // Runs the loop until done answers true (checked after every round) or the time is up.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 3000);
  void RunFor(int milliseconds);

  // The intervals of the registered timers, in registration order.
  std::vector<vst3::TimerInterval> TimerIntervals() const;

  enum class Sizing
  {
    Inside,
    Later,
    // Only what duringResize does.
    Never
  };
  Sizing sizing = Sizing::Inside;
  // What the host does last from inside resizeView, as hosts that answer at once do: close the
  // view, say. It must not touch the view after releasing it.
  std::function<void(vst3::IPlugView*)> duringResize;

  int refs = 1;
  // The object the frame hands out for IRunLoop, without a reference; the frame itself when null.
  vst3::IRunLoop* runLoopObject = nullptr;
  // The registered handlers, each holding one reference.
  std::vector<Timer> timers;
  std::vector<Watch> watches;
  std::vector<vst3::ViewRect> resizeRequests;
  // What the view answered to each onSize, and its size query inside resizeView, before onSize.
  std::vector<vst3::tresult> onSizeAnswers;
  std::vector<vst3::ViewRect> sizesDuringRequests;
  // Descriptors that were closed already when their handler was unregistered: the host
  // would have polled a closed descriptor, or one that a new file has taken over.
  int closedWhenUnregistered = 0;

private:
  void RunOnce(int maxWaitMs);
  // onSize, as the host does once its frame has the size.
  void Resize(vst3::IPlugView* view, vst3::ViewRect size);

  // Resizes that the run loop's next round carries out, each holding a reference to its view.
  std::vector<std::pair<vst3::IPlugView*, vst3::ViewRect>> mLaterResizes;
};
