// The equaliser's combined response on the analyzer's axis, for the editor's curve.
#include "zendravel.h"

#include "ZendravelDisplayAxis.h"

#include <algorithm>
#include <cmath>

void zendravel::ComputeEqCurve(float* values, int count) const
{
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kCurveRangeDb = 24.0;
  const double sampleRate = DesignSampleRate();
  const BandSettings band1 = ReadBand(kB1Freq);
  const BandSettings band2 = ReadBand(kB2Freq);
  const bool linear = IsLinearAxis(ParamValue(kRtaScale));
  if (count <= 0)
    return;

  // The same designs as the audio path's, evaluated on the unit circle.
  BiquadSection section1;
  BiquadSection section2;
  DesignPeakingBiquad(section1, sampleRate, band1.freqHz, band1.gainDb, band1.q);
  DesignPeakingBiquad(section2, sampleRate, band2.freqHz, band2.gainDb, band2.q);

  const double last = static_cast<double>(std::max(count - 1, 1));
  for (int i = 0; i < count; ++i)
  {
    const double w = (AxisFrequency(i / last, linear) * kTwoPi) / sampleRate;
    const double m = BiquadMagnitude(section1, w) * BiquadMagnitude(section2, w);
    const double p = m > 1e-12 ? m : 1e-12; // also catches a magnitude that is not a number
    const double level = (20.0 * std::log10(p) + kCurveRangeDb) / (2.0 * kCurveRangeDb);
    values[i] = static_cast<float>(std::clamp(level, 0.0, 1.0));
  }
}
