// The reference count of an object that hosts hold through its interfaces; it starts at one, for the creator.
#pragma once

#include "FUnknown.h"

#include <atomic>

namespace vst3 {

class RefCount
{
public:
  uint32 Add() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The references left; at 0 the owner deletes itself.
  uint32 Drop() { return mCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
  std::atomic<uint32> mCount{1};
};

} // namespace vst3
