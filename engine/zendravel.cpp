// The plug-in class: construction, the block and reset hooks, and the history rings' sizing.
#include "zendravel.h"

#include "ZendravelConfig.h"
#include "ZendravelEditorGraphics.h"
#include "ZendravelParams.h"
#include "ZendravelVarispeed.h"

#include <algorithm>
#include <cmath>
#include <utility>

zendravel::zendravel(const iplug::InstanceInfo& info) : iplug::PluginApi(info, ZendravelConfig())
{
  DefineZendravelParams(*this);
  mCreateGraphicsCallback = CreateGraphicsLambda{this};
  mLayoutCallback = LayoutLambda{this};
}

double zendravel::DesignSampleRate() const
{
  const double sampleRate = CurrentSampleRate();
  return sampleRate > 1.0 ? sampleRate : 1.0;
}

void zendravel::RenderBlock(double** inputs, double** outputs, int nFrames)
{
  const int nIn = std::max(1, CountConnectedChannels(iplug::kInput));
  const int nOut = std::max(1, CountConnectedChannels(iplug::kOutput));
  PrepareHistory(std::max(nIn, nOut));
  UpdateEqualizer(nOut);

  const double rate = ParamValue(kPlayrate);
  if (std::abs(rate - 1.0) < kPassThroughTolerance)
    RenderPassThrough(inputs, outputs, nFrames, nIn, nOut);
  else
    RenderVarispeed(inputs, outputs, nFrames, nIn, nOut, rate);

  // The level of each first bell's input, which bounds its memory when its design changes.
  for (int k = 0; k < nOut; ++k)
    if (const double* out = outputs ? outputs[k] : nullptr)
    {
      double peak = mEqStates[k].band1.inputPeak;
      for (int i = 0; i < nFrames; ++i)
        peak = std::max(peak, std::abs(out[i]));
      mEqStates[k].band1.inputPeak = peak;
    }

  for (int i = 0; i < nFrames; ++i)
  {
    double sum = 0.0;
    for (int k = 0; k < nOut; ++k)
    {
      double* out = outputs ? outputs[k] : nullptr;
      EqChannelState& eq = mEqStates[k];
      // A channel without a buffer still runs its sections, on silence, and counts in the mean.
      const double y1 = ProcessBiquad(eq.band1, out ? out[i] : 0.0);
      const double y = ProcessBiquad(eq.band2, y1);
      // The second bell's input level, likewise (no branch).
      eq.band2.inputPeak = std::max(eq.band2.inputPeak, std::abs(y1));
      if (out)
        out[i] = y;
      sum += y;
    }
    CaptureAnalyzerSample(sum, nOut);
  }
  for (EqChannelState& eq : mEqStates)
  {
    eq.band1.heldFrames += nFrames;
    eq.band2.heldFrames += nFrames;
  }
}

void zendravel::RenderPassThrough(double** inputs, double** outputs, int nFrames, int nIn, int nOut)
{
  mReadPosPrimed = false;
  mSmoothedRate = 1.0;
  const int rings = static_cast<int>(mHistory.size());
  for (int i = 0; i < nFrames; ++i)
  {
    // The rings record here too, so that the playback-rate stage finds history when it starts.
    const int32_t slot = mWriteCount % mHistoryLength;
    for (int j = 0; j < rings; ++j)
      mHistory[j][slot] = RecordedSample(inputs, j % nIn, i);
    for (int k = 0; k < nOut; ++k)
      if (outputs && outputs[k])
        outputs[k][i] = InputSample(inputs, k % nIn, i);
    AdvanceWriteCount();
  }
}

void zendravel::PrepareHistory(int channels)
{
  const int32_t length = HistoryLength(CurrentSampleRate());
  const size_t count = static_cast<size_t>(channels);
  if (length == mHistoryLength && mHistory.size() == count)
    return;

  // The one place the audio thread allocates: the sample rate or the channel count changed. Every
  // allocation comes before the first change of a member, so that a failed one leaves the rings,
  // their count and the recorded length as they were, and the next call rebuilds again.
  std::vector<std::vector<double>> rings(count);
  for (size_t j = 0; j < count; ++j)
    if (j >= mHistory.size() || mHistory[j].capacity() < static_cast<size_t>(length))
      rings[j].assign(length, 0.0);
  std::vector<EqChannelState> eqStates(count);

  for (size_t j = 0; j < count; ++j)
    if (rings[j].empty()) // a ring with room enough is kept and refilled, which allocates nothing
    {
      rings[j] = std::move(mHistory[j]);
      rings[j].assign(length, 0.0);
    }
  mHistory = std::move(rings);
  mHistoryLength = length;
  mEqStates = std::move(eqStates);
  mWriteCount = 0;
  mReadPos = 0.0;
}

void zendravel::ResetEngine()
{
  const int channels =
    std::max({1, CountConnectedChannels(iplug::kInput), CountConnectedChannels(iplug::kOutput)});
  PrepareHistory(channels);
  UpdateEqualizer(channels);
  ResetAnalyzer();
  mSmoothedRate = 1.0;
  mReadPosPrimed = false;
}
