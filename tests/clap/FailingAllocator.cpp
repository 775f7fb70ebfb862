// Plain operator new and delete over malloc, counted and armable to fail; the executable exports them to the module.
#include "FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> sFailCountdown{-1};
std::atomic<long> sLiveBlocks{0};
std::atomic<long> sAllocations{0};
} // namespace

long AllocationCount()
{
  return sAllocations.load();
}

long LiveBlocks()
{
  return sLiveBlocks.load();
}

void FailAllocation(long n)
{
  sFailCountdown.store(n);
}

void* operator new(std::size_t size)
{
  if (sFailCountdown.load(std::memory_order_relaxed) >= 0 && sFailCountdown.fetch_sub(1) == 0)
    throw std::bad_alloc();
  void* block = std::malloc(size ? size : 1);
  if (!block)
    throw std::bad_alloc();
  ++sLiveBlocks;
  ++sAllocations;
  return block;
}

void operator delete(void* block) noexcept
{
  if (!block)
    return;
  --sLiveBlocks;
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
  operator delete(block);
}
