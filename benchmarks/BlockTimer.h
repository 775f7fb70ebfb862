// The budget of the engine benchmarks: a block's time against the time that 64 frames last at 48 kHz.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

inline constexpr double kBudgetSampleRate = 48000.0;
inline constexpr int kBudgetFrames = 64;
inline constexpr double kBudgetSeconds = kBudgetFrames / kBudgetSampleRate;

// Times one timed step per iteration: the iteration's time, and its share of the budget as the
// counter budget_fraction.
class BlockTimer
{
public:
  explicit BlockTimer(benchmark::State& state) : mState(state) {}
  ~BlockTimer()
  {
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(mState.iterations(), 1));
    mState.counters["budget_fraction"] = mSeconds / iterations / kBudgetSeconds;
  }

  template <typename F>
  void Time(F&& step)
  {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    mSeconds += seconds;
    mState.SetIterationTime(seconds);
  }

private:
  benchmark::State& mState;
  double mSeconds = 0.0;
};
