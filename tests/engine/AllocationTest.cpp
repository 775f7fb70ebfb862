// The audio thread allocates only when the rings are rebuilt: steady blocks, analyses and resets allocate nothing.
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

TEST(Allocation, SteadyProcessingAllocatesNothing)
{
  EngineHarness host(48000.0, 64);
  zendravel& plug = host.Plugin();
  StereoBlocks blocks(plug);
  host.Set(kB1Gain, 6.0);
  blocks.Run(4); // the first stereo block rebuilds the rings for two channels

  const size_t before = AllocationCount();
  // Pass-through, then the playback-rate stage both ways, with an analysis on every path
  // (32768 frames are 512 blocks), parameter moves, and a host reset between blocks.
  int published[3];
  blocks.Run(600);
  published[0] = P::ReadyIndex(plug);
  plug.GetParam(kPlayrate)->Set(2.0);
  plug.GetParam(kB2Gain)->Set(-9.0);
  blocks.Run(600);
  published[1] = P::ReadyIndex(plug);
  plug.GetParam(kPlayrate)->Set(0.3);
  plug.GetParam(kRtaScale)->Set(1.0);
  blocks.Run(600);
  published[2] = P::ReadyIndex(plug);
  plug.ResetEngine();
  blocks.Run(10);
  const size_t during = AllocationCount() - before;

  EXPECT_EQ(during, 0u);
  // One analysis on each path.
  EXPECT_EQ(published[0], 1);
  EXPECT_EQ(published[1], 0);
  EXPECT_EQ(published[2], 1);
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
