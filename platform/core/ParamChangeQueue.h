// A fixed-size single-producer single-consumer queue of parameter values, from the audio thread to the editor.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace iplug {

struct ParamChange
{
  int paramIdx;
  double value;
};

template <size_t Capacity>
class ParamChangeQueue
{
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
  // Producer side; never blocks or allocates. A change that finds the queue full is dropped:
  // the editor then shows the value the next time the parameter moves.
  bool Push(const ParamChange& change)
  {
    const size_t head = mHead.load(std::memory_order_relaxed);
    if (head - mTail.load(std::memory_order_acquire) == Capacity)
      return false;
    mItems[head & (Capacity - 1)] = change;
    mHead.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool Pop(ParamChange& change)
  {
    const size_t tail = mTail.load(std::memory_order_relaxed);
    if (tail == mHead.load(std::memory_order_acquire))
      return false;
    change = mItems[tail & (Capacity - 1)];
    mTail.store(tail + 1, std::memory_order_release);
    return true;
  }

private:
  std::array<ParamChange, Capacity> mItems{};
  std::atomic<size_t> mHead{0};
  std::atomic<size_t> mTail{0};
};

} // namespace iplug
