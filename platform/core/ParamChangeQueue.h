// A fixed-size single-producer single-consumer queue of parameter changes between two threads:
// values from the audio thread to the editor, and the CLAP editor's gestures to the host.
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

template <size_t Capacity, typename Item = ParamChange>
class ParamChangeQueue
{
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
  // Producer side; never blocks or allocates. An item that finds the queue full is dropped and
  // the answer is false.
  bool Push(const Item& item)
  {
    const size_t head = mHead.load(std::memory_order_relaxed);
    if (head - mTail.load(std::memory_order_acquire) == Capacity)
      return false;
    mItems[head & (Capacity - 1)] = item;
    mHead.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: the oldest item, left in the queue until PopFront, or null when empty.
  const Item* Front() const
  {
    const size_t tail = mTail.load(std::memory_order_relaxed);
    return tail == mHead.load(std::memory_order_acquire) ? nullptr : &mItems[tail & (Capacity - 1)];
  }

  // Consumer side: takes off the item Front answered.
  void PopFront() { mTail.store(mTail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  // Consumer side: takes off the oldest item into item; false when empty.
  bool Pop(Item& item)
  {
    const Item* front = Front();
    if (!front)
      return false;
    item = *front;
    PopFront();
    return true;
  }

private:
  std::array<Item, Capacity> mItems{};
  std::atomic<size_t> mHead{0};
  std::atomic<size_t> mTail{0};
};

} // namespace iplug
