// The analysis window and the reduction of a transformed capture block to display levels.
#include "ZendravelSpectrum.h"

#include "ZendravelConstants.h"
#include "ZendravelDisplayAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Fills the vector with the symmetric four-term Blackman-Harris window. The first and last entries
// both come to 0.00006, and when the size is odd the centre entry reaches 1.0.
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

void SpectrumToLevels(const std::complex<double>* bins, double sampleRate, bool linearAxis, float* levels)
{
  constexpr int kLastBin = kFftSize / 2 - 1; // below Nyquist
  for (int i = 0; i < kDisplayPoints; ++i)
  {
    const double x0 = static_cast<double>(i) / kDisplayPoints;
    const double x1 = static_cast<double>(i + 1) / kDisplayPoints;
    // sampleRate >= 1 keeps both products below 2^31.
    const auto kLo = static_cast<int32_t>(std::floor(AxisFrequency(x0, linearAxis) * kFftSize / sampleRate));
    const auto kHi = static_cast<int32_t>(std::ceil(AxisFrequency(x1, linearAxis) * kFftSize / sampleRate));
    // Bin 0 (DC) is skipped and the range stops below Nyquist. end stays at least start + 1, so a
    // point narrower than a bin still reads one bin: kLo = kHi = 5 reads bin 5 alone.
    const int start = std::max(1, std::min<int>(kLo, kLastBin));
    const int end = std::max(start + 1, std::min<int>(kHi, kLastBin + 1));

    double peak = 0.0;
    for (int k = start; k < end; ++k)
    {
      const double v = std::hypot(bins[k].real(), bins[k].imag()) / kFullScaleMagnitude;
      if (v > peak) // a NaN magnitude is passed over
        peak = v;
    }
    // The floor keeps the logarithm finite, so an all-zero or all-NaN range reads as -240 dB,
    // which the clamp turns into level 0.
    const double p = peak > 1e-12 ? peak : 1e-12;
    const double level = (20.0 * std::log10(p) - kSpectrumFloorDb) / (kSpectrumCeilingDb - kSpectrumFloorDb);
    levels[i] = static_cast<float>(std::clamp(level, 0.0, 1.0));
  }
}
