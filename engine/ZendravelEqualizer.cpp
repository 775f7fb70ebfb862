// The two-band equaliser: band settings from the parameters, and the per-channel sections they design.
#include "zendravel.h"

#include "ZendravelRedesign.h"

#include <algorithm>

zendravel::BandSettings zendravel::ReadBand(int freqIdx) const
{
  const int gainIdx = freqIdx + 1;
  const int qIdx = freqIdx + 2;
  const int invertIdx = freqIdx + 3;
  const double gain = ParamValue(gainIdx);
  return {EffectiveBandFrequency(freqIdx), ParamValue(invertIdx) >= 0.5 ? -gain : gain, ParamValue(qIdx)};
}

double zendravel::EffectiveBandFrequency(int paramIdx) const
{
  // The Playrate target, not the smoothed rate: the bells move at once while the tape glides.
  const double factor = ParamValue(kEqFollowPlayrate) >= 0.5 ? ParamValue(kPlayrate) : 1.0;
  return std::min(20000.0, std::max(20.0, ParamValue(paramIdx) * factor));
}

void zendravel::UpdateEqualizer(int channels)
{
  // A new channel count starts every channel from identity sections (allocating only when it grows
  // past what the vector held before).
  if (mEqStates.size() != static_cast<size_t>(channels))
    mEqStates.assign(channels, EqChannelState{});

  const double sampleRate = DesignSampleRate();
  const BandSettings band1 = ReadBand(kB1Freq);
  const BandSettings band2 = ReadBand(kB2Freq);
  BiquadSection design1;
  BiquadSection design2;
  DesignPeakingBiquad(design1, sampleRate, band1.freqHz, band1.gainDb, band1.q);
  DesignPeakingBiquad(design2, sampleRate, band2.freqHz, band2.gainDb, band2.q);

  RedesignBand(mEqStates, &EqChannelState::band1, design1, sampleRate);
  RedesignBand(mEqStates, &EqChannelState::band2, design2, sampleRate);
}
