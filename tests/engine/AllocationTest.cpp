// The audio thread allocates only when the rings are rebuilt: from the first block after an activation on, blocks, analyses, jumps and resets allocate nothing.
#include "CountingAllocator.h"
#include "ZendravelProbe.h"

#include <cmath>
#include <gtest/gtest.h>

using P = ZendravelProbe;

namespace {

// Stereo blocks of 64 frames through the platform's block call, with buffers made beforehand.
class StereoBlocks
{
public:
  explicit StereoBlocks(zendravel& plug) : mPlug(plug)
  {
    for (int c = 0; c < 2; ++c)
    {
      mIn[c].resize(kFrames);
      mOut[c].resize(kFrames);
      mInPtrs[c] = mIn[c].data();
      mOutPtrs[c] = mOut[c].data();
    }
  }

  void Run(int blocks)
  {
    for (int b = 0; b < blocks; ++b)
    {
      for (int i = 0; i < kFrames; ++i)
      {
        mIn[0][i] = std::sin(0.01 * static_cast<double>(mFrame + i));
        mIn[1][i] = std::cos(0.013 * static_cast<double>(mFrame + i));
      }
      mFrame += kFrames;
      mPlug.ProcessBuffers(mInPtrs, 2, mOutPtrs, 2, kFrames);
    }
  }

  static constexpr int kFrames = 64;

private:
  zendravel& mPlug;
  std::vector<double> mIn[2], mOut[2];
  const double* mInPtrs[2];
  double* mOutPtrs[2];
  int64_t mFrame = 0;
};

} // namespace

// Where the read head stands after each block: the lag behind the newest frame that the next frame
// starts from, sorted into the playback-rate stage's regions at 48 kHz (guard X = 480 frames, ring
// L = 240000 frames). Below 2X the next frame fades towards the older position, below X + 2 it
// jumps back; above L - 1 - X it fades towards the newer position, above L - 3 it jumps forward.
class HeadWatch
{
public:
  void Before(const zendravel& plug)
  {
    mPlaced = P::Primed(plug);
    mLag = Lag(plug);
  }

  void After(const zendravel& plug)
  {
    if (!P::Primed(plug))
      return;
    const double lag = Lag(plug);
    // A jump moves the head by nearly a whole ring within a block; a head placed anew is no jump.
    if (mPlaced && lag - mLag > kRing / 2)
      ++jumpsToOlder;
    if (mPlaced && mLag - lag > kRing / 2)
      ++jumpsToNewer;
    if (lag >= kGuard + 2 && lag < 2 * kGuard)
      ++fadesToOlder;
    if (lag > kRing - 1 - kGuard && lag <= kRing - 3)
      ++fadesToNewer;
  }

  int fadesToOlder = 0, jumpsToOlder = 0, fadesToNewer = 0, jumpsToNewer = 0;

private:
  static constexpr double kGuard = 480.0;
  static constexpr double kRing = 240000.0;
  static double Lag(const zendravel& plug) { return P::WriteCount(plug) - P::ReadPos(plug); }
  bool mPlaced = false;
  double mLag = 0.0;
};

TEST(Allocation, SteadyProcessingAllocatesNothing)
{
  EngineHarness host(48000.0, 64);
  zendravel& plug = host.Plugin();
  StereoBlocks blocks(plug);
  HeadWatch head;
  // Each publication hands the ready index a frame other than the one it named.
  int publications = 0;
  const auto run = [&](int count) {
    const int before = publications;
    for (int b = 0; b < count; ++b)
    {
      const int32_t ready = P::ReadyIndex(plug);
      head.Before(plug);
      blocks.Run(1);
      head.After(plug);
      publications += P::ReadyIndex(plug) != ready;
    }
    return publications - before;
  };
  host.Set(kB1Gain, 6.0);
  // Activated as a host does it, for stereo: from the first block on nothing allocates.
  plug.Activate(48000.0, StereoBlocks::kFrames, 2);

  const size_t before = AllocationCount();
  // Pass-through long enough to fill the rings, so that the stage starts L - X - 2 frames behind.
  const int passThrough = run(3800);
  // Slower: the head falls behind, fades towards the newer position and jumps forward.
  host.Set(kPlayrate, 0.3);
  host.Set(kB2Gain, -9.0);
  const int slower = run(600);
  const int jumpsForwardWhileSlower = head.jumpsToNewer;
  // Faster, without passing through 1: the head gains, fades towards the older position and jumps back.
  host.Set(kPlayrate, 2.0);
  host.Set(kRtaScale, 1.0);
  const int faster = run(1000);
  // The host's reset between blocks: the head is placed anew in the history that stays.
  plug.ResetEngine();
  run(10);
  const size_t during = AllocationCount() - before;

  EXPECT_EQ(during, 0u);
  EXPECT_GE(head.fadesToNewer, 2);
  EXPECT_EQ(jumpsForwardWhileSlower, 1);
  EXPECT_GE(head.fadesToOlder, 2);
  EXPECT_EQ(head.jumpsToOlder, 1);
  EXPECT_EQ(head.jumpsToNewer, 1);
  // An analysis on every path.
  EXPECT_GE(passThrough, 7);
  EXPECT_GE(slower, 1);
  EXPECT_GE(faster, 1);
}

TEST(Allocation, EditorSideReadsAllocateNothing)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  std::array<float, kDisplayPoints> frame{};
  std::array<float, kDisplayPoints> curve{};
  const size_t before = AllocationCount();
  plug.CopyDisplayFrame(frame);
  plug.ComputeEqCurve(curve.data(), kDisplayPoints);
  plug.PollAnalyzer();
  EXPECT_EQ(AllocationCount() - before, 0u);
}

TEST(Allocation, TheCounterSeesTheEnginesAllocations)
{
  EngineHarness host(48000.0, 64);
  const size_t before = AllocationCount();
  host.Plugin().Activate(96000.0, 64); // a new rate rebuilds the rings
  EXPECT_GT(AllocationCount() - before, 0u);
}
