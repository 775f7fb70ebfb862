// The display frames between a writing audio thread and a reading editor thread: the reader never sees a frame being written.
#include "ZendravelProbe.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using P = ZendravelProbe;

namespace {

using Frame = std::array<float, kDisplayPoints>;

// The writer fills every value of its n-th frame with n, one value at a time, so a frame that
// holds two numbers was read while it was written.
bool IsWhole(const Frame& frame)
{
  return std::all_of(frame.begin(), frame.end(), [&](float level) { return level == frame[0]; });
}

} // namespace

TEST(DisplayFrameExchange, TheReaderNeverSeesAFrameWhileItIsWritten)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  std::atomic<int> published{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int n = 1; !stop.load(std::memory_order_relaxed); ++n)
    {
      Frame& frame = P::FrameToWrite(plug);
      for (float& level : frame)
        level = static_cast<float>(n);
      P::Publish(plug);
      published.store(n, std::memory_order_release);
    }
  });

  int torn = 0, backwards = 0, changedWhileHeld = 0;
  float newest = 0.0f;
  constexpr int kHolds = 200;
  for (int hold = 0; hold < kHolds; ++hold)
  {
    // Quick reads, each copied as the editor copies: whole, and never older than the last.
    for (int read = 0; read < 50; ++read)
    {
      const Frame copy = P::TakeNewest(plug);
      torn += !IsWhole(copy);
      backwards += copy[0] < newest;
      newest = copy[0];
    }
    // Then a frame held in place while the writer publishes three more: the third of them would
    // reuse a frame that is merely the last one published.
    const Frame& held = P::TakeNewest(plug);
    const Frame taken = held;
    const int number = static_cast<int>(taken[0]);
    while (published.load(std::memory_order_acquire) < number + 3)
      std::this_thread::yield();
    changedWhileHeld += held != taken;
    newest = taken[0];
  }
  stop.store(true, std::memory_order_relaxed);
  writer.join();

  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(changedWhileHeld, 0);
  // Once the writer has stopped, the reader gets its last frame.
  EXPECT_EQ(P::TakeNewest(plug)[0], static_cast<float>(published.load()));
}
