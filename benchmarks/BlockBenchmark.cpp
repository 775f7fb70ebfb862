// Cost of a stereo block of 64 frames at 48 kHz as a fraction of the time that block lasts.
#include "BlockTimer.h"
#include "zendravel.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kSampleRate = kBudgetSampleRate;
constexpr int kFrames = kBudgetFrames;
constexpr int kBlocksPerCapture = kFftSize / kFrames;

class StereoEngine
{
public:
  StereoEngine() : mPlug({})
  {
    mPlug.Activate(kSampleRate, kFrames);
    for (int c = 0; c < 2; ++c)
    {
      mIn[c].resize(kFrames);
      mOut[c].resize(kFrames);
      mInPtrs[c] = mIn[c].data();
      mOutPtrs[c] = mOut[c].data();
    }
    // Settings that make both bells work.
    mPlug.GetParam(kB1Gain)->Set(6.0);
    mPlug.GetParam(kB2Gain)->Set(-4.0);
  }

  zendravel& Plugin() { return mPlug; }

  // The next 64 frames of two tones into the input buffers.
  void NextInput()
  {
    for (int i = 0; i < kFrames; ++i)
    {
      mIn[0][i] = std::sin(0.01 * static_cast<double>(mFrame + i));
      mIn[1][i] = std::sin(0.017 * static_cast<double>(mFrame + i));
    }
    mFrame += kFrames;
  }

  void Process()
  {
    mPlug.ProcessBuffers(mInPtrs, 2, mOutPtrs, 2, kFrames);
    benchmark::DoNotOptimize(mOut[0].data());
    benchmark::DoNotOptimize(mOut[1].data());
  }

  void Block()
  {
    NextInput();
    Process();
  }

private:
  zendravel mPlug;
  std::vector<double> mIn[2], mOut[2];
  const double* mInPtrs[2];
  double* mOutPtrs[2];
  int64_t mFrame = 0;
};

// Steady blocks with the capture running; the reset before a capture fills keeps the analysis out.
void SteadyBlock(benchmark::State& state, double playrate)
{
  StereoEngine engine;
  engine.Plugin().GetParam(kPlayrate)->Set(playrate);
  for (int b = 0; b < 2 * kBlocksPerCapture; ++b)
    engine.Block(); // rings rebuilt for two channels, history recorded
  BlockTimer timer(state);
  int blocks = 0;
  for (auto _ : state)
  {
    if (++blocks == kBlocksPerCapture - 1)
    {
      engine.Plugin().ResetEngine();
      blocks = 0;
    }
    engine.NextInput();
    timer.Time([&] { engine.Process(); });
  }
}

void BM_SteadyBlockPassThrough(benchmark::State& state)
{
  SteadyBlock(state, 1.0);
}
BENCHMARK(BM_SteadyBlockPassThrough)->UseManualTime();

void BM_SteadyBlockVarispeed(benchmark::State& state)
{
  SteadyBlock(state, 1.5);
}
BENCHMARK(BM_SteadyBlockVarispeed)->UseManualTime();

// The block that completes a capture and runs the whole analysis; arg 1 selects the linear axis.
void BM_AnalysisBlock(benchmark::State& state)
{
  StereoEngine engine;
  engine.Plugin().GetParam(kRtaScale)->Set(static_cast<double>(state.range(0)));
  engine.Plugin().ResetEngine();
  BlockTimer timer(state);
  for (auto _ : state)
  {
    for (int b = 0; b < kBlocksPerCapture - 1; ++b)
      engine.Block();
    engine.NextInput();
    timer.Time([&] { engine.Process(); });
  }
}
BENCHMARK(BM_AnalysisBlock)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
