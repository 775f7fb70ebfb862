// The test host's frame and run loop: registrations, and one poll round at a time.
#include "HostFrame.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <utility>

using Clock = std::chrono::steady_clock;

namespace {

// Drops the handler's entry and the reference it held.
template <typename Entry, typename Handler>
vst3::tresult Unregister(std::vector<Entry>& entries, Handler* handler)
{
  // Only the first entry with this handler is dropped, so a handler registered twice keeps its
  // second entry and its second reference until it is unregistered again.
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.handler == handler; });
  // An unknown handler is answered with kInvalidArgument and is not released, so its count stays
  // as it was.
  if (it == entries.end())
    return vst3::kInvalidArgument;
  entries.erase(it);
  // The entry is erased before release, so whatever release triggers no longer finds the handler
  // among the entries.
  handler->release();
  return vst3::kResultOk;
}

} // namespace

vst3::tresult HostFrame::queryInterface(const vst3::TUID iid, void** obj)
{
  // FUnknown and IPlugFrame both answer the IPlugFrame base, so the two ids give the same pointer;
  // Unknown hands out that same one.
  if (vst3::IidEqual(iid, vst3::FUnknown::iid) || vst3::IidEqual(iid, vst3::IPlugFrame::iid))
    *obj = static_cast<vst3::IPlugFrame*>(this);
  else if (vst3::IidEqual(iid, vst3::IRunLoop::iid) && runLoopObject)
  {
    *obj = runLoopObject;
    // Returns before the addRef below: the caller gets no reference on the substitute, and the
    // frame's count is left alone.
    return vst3::kResultOk;
  }
  else if (vst3::IidEqual(iid, vst3::IRunLoop::iid))
    *obj = static_cast<vst3::IRunLoop*>(this);
  else
  {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Only the frame's own interfaces are counted, so refs shows how many references the plug-in
  // still holds on the frame.
  addRef();
  return vst3::kResultOk;
}

vst3::tresult HostFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize)
{
  if (!view || !newSize)
    return vst3::kInvalidArgument;
  // The request is recorded before the size query, so resizeRequests and sizesDuringRequests stay
  // index for index.
  resizeRequests.push_back(*newSize);
  vst3::ViewRect current{};
  view->getSize(&current);
  sizesDuringRequests.push_back(current);
  // Inside calls onSize within this call; Later takes a reference so the view outlives the call
  // until RunOnce; Never does neither.
  if (sizing == Sizing::Inside)
    Resize(view, *newSize);
  else if (sizing == Sizing::Later)
  {
    view->addRef();
    mLaterResizes.emplace_back(view, *newSize);
  }
  // The callback runs after any onSize, and the call answers kResultTrue whatever onSize answered.
  if (duringResize)
    duringResize(view);
  return vst3::kResultTrue;
}

void HostFrame::Resize(vst3::IPlugView* view, vst3::ViewRect size)
{
  onSizeAnswers.push_back(view->onSize(&size));
}

vst3::tresult HostFrame::registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd)
{
  // Descriptor 0 is accepted; only negative descriptors and a null handler are refused.
  if (!handler || fd < 0)
    return vst3::kInvalidArgument;
  handler->addRef();
  watches.push_back({handler, fd});
  return vst3::kResultOk;
}

vst3::tresult HostFrame::unregisterEventHandler(vst3::IEventHandler* handler)
{
  // Checked before Unregister: F_GETFD fails with -1 when the descriptor is no longer open, and
  // each such matching watch is counted.
  for (const Watch& w : watches)
    if (w.handler == handler && fcntl(w.fd, F_GETFD) == -1)
      ++closedWhenUnregistered;
  return Unregister(watches, handler);
}

vst3::tresult HostFrame::registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds)
{
  // A zero interval is refused: its deadline would never advance, and it would fire on every
  // round.
  if (!handler || milliseconds == 0)
    return vst3::kInvalidArgument;
  handler->addRef();
  // The first deadline is one interval after registration, not at once.
  timers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  return vst3::kResultOk;
}

vst3::tresult HostFrame::unregisterTimer(vst3::ITimerHandler* handler)
{
  return Unregister(timers, handler);
}

std::vector<vst3::TimerInterval> HostFrame::TimerIntervals() const
{
  std::vector<vst3::TimerInterval> intervals;
  for (const Timer& t : timers)
    intervals.push_back(t.interval);
  return intervals;
}

void HostFrame::RunOnce(int maxWaitMs)
{
  // The queue is swapped out first, so an onSize that asks for another resize queues it for the
  // next round instead of growing the list being walked; release balances resizeView's addRef.
  for (auto& [view, size] : std::exchange(mLaterResizes, {}))
  {
    Resize(view, size);
    view->release();
  }
  const Clock::time_point now = Clock::now();
  // Waits until the earliest timer deadline or maxWaitMs, whichever comes first: with 16 and a
  // timer due in 5 ms, the wait is 5; an overdue timer gives a negative wait, clamped to 0.
  Clock::time_point wake = now + std::chrono::milliseconds(maxWaitMs);
  for (const Timer& t : timers)
    wake = std::min(wake, t.due);
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();

  std::vector<pollfd> fds;
  for (const Watch& w : watches)
    fds.push_back({w.fd, POLLIN, 0});
  poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0)));

  // A handler may unregister itself or others: each is looked up again before it is called.
  for (const pollfd& p : fds)
  {
    // Hang-up and error wake the handler too, since poll reports them whether or not they were
    // asked for.
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
      continue;
    const auto it = std::find_if(watches.begin(), watches.end(), [&](const Watch& w) { return w.fd == p.fd; });
    if (it != watches.end())
      it->handler->onFDIsSet(p.fd);
  }
  std::vector<vst3::ITimerHandler*> due;
  // Due handlers are collected first, so a handler that registers a timer cannot disturb this walk
  // over timers. A deadline moves on by one interval from the old deadline, not from now: with
  // interval 10, due at 0 and now 35, it fires and becomes due at 10, so it fires again on the
  // next round.
  for (Timer& t : timers)
    if (t.due <= Clock::now())
    {
      due.push_back(t.handler);
      t.due += std::chrono::milliseconds(t.interval);
    }
  // A handler that an earlier onTimer of this round unregistered is skipped.
  for (vst3::ITimerHandler* handler : due)
    if (std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }))
      handler->onTimer();
}

bool HostFrame::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
  // The deadline is fixed once; with timeoutMs of 0 or less no round runs and the answer is false.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end)
  {
    RunOnce(16);
    if (done())
      return true;
  }
  return false;
}

void HostFrame::RunFor(int milliseconds)
{
  // done never answers true, so this always runs until the time is up.
  RunUntil([] { return false; }, milliseconds);
}
