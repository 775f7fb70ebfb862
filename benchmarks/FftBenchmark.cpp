// The analyzer's 32768-point FFT against FFTW's plan for the same in-place transform.
#include "ZendravelConstants.h"
#include "ZendravelFft.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <complex>
#include <cstring>
#include <fftw3.h>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::complex<double>> Signal()
{
  std::mt19937 gen(1);
  std::normal_distribution<double> dist(0.0, 1.0);
  std::vector<std::complex<double>> v(kFftSize);
  for (auto& x : v)
    x = {dist(gen), 0.0};
  return v;
}

// Both transforms run on fresh copies of one signal, alternately; only the transforms are timed.
// Reports the two times per transform and their ratio (ours / FFTW).
void BM_FftInPlaceVersusFftw(benchmark::State& state)
{
  const std::vector<std::complex<double>> signal = Signal();
  std::vector<std::complex<double>> ours(kFftSize);
  auto* theirs = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * kFftSize));
  const fftw_plan plan = fftw_plan_dft_1d(kFftSize, theirs, theirs, FFTW_FORWARD, FFTW_MEASURE);

  double oursSeconds = 0.0;
  double theirsSeconds = 0.0;
  for (auto _ : state)
  {
    ours = signal;
    auto start = Clock::now();
    FftInPlace(ours);
    auto end = Clock::now();
    benchmark::DoNotOptimize(ours.data());
    const double oneOurs = std::chrono::duration<double>(end - start).count();
    oursSeconds += oneOurs;

    std::memcpy(theirs, signal.data(), sizeof(fftw_complex) * kFftSize);
    start = Clock::now();
    fftw_execute(plan);
    end = Clock::now();
    benchmark::DoNotOptimize(theirs);
    theirsSeconds += std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(oneOurs);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = 1e6 * oursSeconds / n;
  state.counters["fftw_us"] = 1e6 * theirsSeconds / n;
  state.counters["ratio"] = oursSeconds / theirsSeconds;

  fftw_destroy_plan(plan);
  fftw_free(theirs);
}
BENCHMARK(BM_FftInPlaceVersusFftw)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
