// create_plugin when an allocation fails part-way: it answers null, frees what it made and releases its lock.
#include "ClapTestHost.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// The test process's allocator, which the module uses too (the executable exports it): it counts
// live blocks and can be armed to fail the n-th allocation from now on.
namespace {
std::atomic<long> sFailCountdown{-1};
std::atomic<long> sLiveBlocks{0};
} // namespace

void* operator new(std::size_t size)
{
  if (sFailCountdown.load(std::memory_order_relaxed) >= 0 && sFailCountdown.fetch_sub(1) == 0)
    throw std::bad_alloc();
  void* block = std::malloc(size ? size : 1);
  if (!block)
    throw std::bad_alloc();
  ++sLiveBlocks;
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

using namespace clap_test;

TEST(ClapCreateFailure, EveryFailingAllocationLeavesNothingBehind)
{
  ModuleInit init;
  TestHost host;
  const auto create = [&] { return Factory().create_plugin(&Factory(), host.Host(), kPluginId); };
  const clap_plugin* warmUp = create(); // one-time set-up of the module out of the count
  ASSERT_NE(warmUp, nullptr);
  warmUp->destroy(warmUp);

  int failures = 0;
  for (long n = 0;; ++n)
  {
    const long liveBefore = sLiveBlocks.load();
    sFailCountdown.store(n);
    const clap_plugin* plugin = create();
    sFailCountdown.store(-1);
    if (plugin)
    {
      plugin->destroy(plugin);
      break;
    }
    ++failures;
    EXPECT_EQ(sLiveBlocks.load(), liveBefore) << "allocation " << n << " failed and left blocks behind";
    // The lock was released: the next creation goes through.
    const clap_plugin* next = create();
    ASSERT_NE(next, nullptr) << "after failing allocation " << n;
    next->destroy(next);
  }
  EXPECT_GT(failures, 12) << "the object and each of its parameters allocate";
}
