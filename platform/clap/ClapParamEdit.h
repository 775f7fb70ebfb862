// A fixed-size single-producer single-consumer queue of the editor's parameter gestures, on their way to the host.
#pragma once

#include "ClapTypes.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace iplug {

struct ClapParamEdit
{
  uint16_t type; // CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE or CLAP_EVENT_PARAM_GESTURE_END
  clap_id paramId;
  double value;
};

// The producer is the main thread; the consumer is whichever thread the host sends events from
// (process or flush), never two at once. An edit is taken off only once the host accepted it.
template <size_t Capacity>
class ClapParamEditQueue
{
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
  // Never blocks or allocates; an edit that finds the queue full is dropped.
  bool Push(const ClapParamEdit& edit)
  {
    const size_t head = mHead.load(std::memory_order_relaxed);
    if (head - mTail.load(std::memory_order_acquire) == Capacity)
      return false;
    mEdits[head % Capacity] = edit;
    mHead.store(head + 1, std::memory_order_release);
    return true;
  }

  // The oldest edit, left in the queue.
  const ClapParamEdit* Front() const
  {
    const size_t tail = mTail.load(std::memory_order_relaxed);
    return tail == mHead.load(std::memory_order_acquire) ? nullptr : &mEdits[tail % Capacity];
  }

  void PopFront() { mTail.store(mTail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
  std::array<ClapParamEdit, Capacity> mEdits{};
  std::atomic<size_t> mHead{0};
  std::atomic<size_t> mTail{0};
};

} // namespace iplug
