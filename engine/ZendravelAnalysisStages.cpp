// The analysis window and the reduction of a transformed capture block to display levels.
#include "ZendravelAnalysisStages.h"

#include "ZendravelConstants.h"
#include "ZendravelDisplayAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void FillBlackmanHarrisWindow(std::vector<double>& window)
{
  constexpr double kTwoPi = 6.283185307179586;
  const double denominator = static_cast<double>(window.size()) - 1.0;
  for (size_t i = 0; i < window.size(); ++i)
  {
    const double x = (static_cast<double>(i) * kTwoPi) / denominator;
    window[i] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
  }
}

namespace {

// The loudest bin of [start, end) relative to full scale: the largest hypot(re, im) / kFullScaleMagnitude,
// not-a-number magnitudes passed over. hypot is costly, so it is taken only where it can decide the
// result: a rounded squared magnitude lies within a few units in the last place of the true one, so
// every bin whose hypot can be the largest has a square within 1e-12 of the largest square, and so
// within 1e-12 of the largest square before it as well. Squares that are not numbers are taken as
// they come (an infinite part beside a NaN is still an infinite magnitude), and bins of exact zeros
// can never raise the peak above 0.
double PeakOfBins(const std::complex<double>* bins, int start, int end)
{
  double largestSquare = 0.0;
  double peak = 0.0;
  for (int k = start; k < end; ++k)
  {
    const double re = bins[k].real();
    const double im = bins[k].imag();
    const double square = re * re + im * im;
    if (square < largestSquare * (1.0 - 1e-12) || (re == 0.0 && im == 0.0))
      continue;
    if (square > largestSquare)
      largestSquare = square;
    const double v = std::hypot(re, im) / kFullScaleMagnitude;
    if (v > peak) // a NaN magnitude is passed over
      peak = v;
  }
  return peak;
}

} // namespace

void SpectrumToLevels(const std::complex<double>* bins, double sampleRate, bool linearAxis, float* levels)
{
  constexpr int kLastBin = kFftSize / 2 - 1; // below Nyquist
  // Each point's upper edge is the next one's lower edge.
  double upperHz = AxisFrequency(0.0, linearAxis);
  for (int i = 0; i < kDisplayPoints; ++i)
  {
    const double lowerHz = upperHz;
    upperHz = AxisFrequency(static_cast<double>(i + 1) / kDisplayPoints, linearAxis);
    // sampleRate >= 1 keeps both products below 2^31.
    const auto kLo = static_cast<int32_t>(std::floor(lowerHz * kFftSize / sampleRate));
    const auto kHi = static_cast<int32_t>(std::ceil(upperHz * kFftSize / sampleRate));
    const int start = std::max(1, std::min<int>(kLo, kLastBin));
    const int end = std::max(start + 1, std::min<int>(kHi, kLastBin + 1));

    const double peak = PeakOfBins(bins, start, end);
    const double p = peak > 1e-12 ? peak : 1e-12;
    const double level = (20.0 * std::log10(p) - kSpectrumFloorDb) / (kSpectrumCeilingDb - kSpectrumFloorDb);
    levels[i] = static_cast<float>(std::clamp(level, 0.0, 1.0));
  }
}
