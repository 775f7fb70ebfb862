// The playback-rate stage: a read head that glides through the history rings at the Playrate.
#include "ZendravelVarispeed.h"

#include "zendravel.h"

#include <cmath>

// A NaN, zero or negative rate fails this test and gets one frame; 48000 Hz gives 240000 frames.
int32_t HistoryLength(double sampleRate)
{
  const double frames = std::ceil(kHistorySeconds * sampleRate);
  if (!(frames >= 1.0))
    return 1;
  if (frames >= kMaxHistoryLength)
    return kMaxHistoryLength;
  return static_cast<int32_t>(frames);
}

double GlideCoefficient(double sampleRate)
{
  // The 20 ms time constant in samples, kept at least 1 so the exponent stays finite: 48000 Hz
  // gives exp(-1/960), about 0.99896.
  return std::exp(-1.0 / std::max(sampleRate * 0.02, 1.0));
}

namespace {

int32_t GuardFrames(double sampleRate)
{
  // Ten milliseconds of frames, at least 16, which also covers a NaN rate; 48000 Hz gives 480.
  const double frames = std::trunc(sampleRate * 0.01);
  if (!(frames > 16.0))
    return 16;
  return frames < kMaxHistoryLength ? static_cast<int32_t>(frames) : kMaxHistoryLength;
}

} // namespace

// jump is declared after guard, so it reads guard already set. At 48000 Hz, L = 240000 and X = 480
// give J = 238557.
VarispeedLoop::VarispeedLoop(double sampleRate, int32_t ringLength)
  : guard(GuardFrames(sampleRate))
  , length(ringLength)
  , jump(ringLength - 3 - 3 * guard)
{
}

void zendravel::RenderVarispeed(double** inputs, double** outputs, int nFrames, int nIn, int nOut, double rate)
{
  const double sampleRate = CurrentSampleRate();
  const double coef = GlideCoefficient(sampleRate);
  const VarispeedLoop loop(sampleRate, mHistoryLength);
  const int rings = static_cast<int>(mHistory.size());

  // The head is placed once on entering the stage. Pass-through clears the flag, so each return
  // here starts StartLag frames behind the write count.
  if (!mReadPosPrimed)
  {
    mReadPos = static_cast<double>(mWriteCount - loop.StartLag(mWriteCount));
    mReadPosPrimed = true;
  }

  for (int i = 0; i < nFrames; ++i)
  {
    mSmoothedRate = (mSmoothedRate - rate) * coef + rate;
    // The input is written before any read, so the newest frame the head measures its lag from is
    // this block's sample i.
    const int32_t slot = mWriteCount % mHistoryLength;
    for (int j = 0; j < rings; ++j)
      mHistory[j][slot] = RecordedSample(inputs, j % nIn, i);

    const double newest = static_cast<double>(mWriteCount);
    if (mWriteCount < 2 * loop.guard || !loop.Fits())
    {
      // Warm-up: the head waits until the rings hold enough to crossfade in.
      for (int k = 0; k < nOut; ++k)
        if (outputs && outputs[k])
          outputs[k][i] = InputSample(inputs, k % nIn, i);
    }
    else
    {
      if (loop.TooClose(newest - mReadPos))
        mReadPos -= loop.jump;
      else if (loop.TooFar(newest - mReadPos))
        mReadPos += loop.jump;

      const double lag = newest - mReadPos;
      for (int k = 0; k < nOut; ++k)
      {
        const double* ring = mHistory[k % rings].data();
        const double s = ReadRing(ring, mHistoryLength, mReadPos);
        double out = s;
        if (loop.FadingTowardsOlder(lag))
        {
          const double weight = loop.NearWeight(lag);
          out = ReadRing(ring, mHistoryLength, mReadPos - loop.jump) * (1.0 - weight) + weight * s;
        }
        else if (loop.FadingTowardsNewer(lag))
        {
          const double weight = loop.FarWeight(lag);
          out = ReadRing(ring, mHistoryLength, mReadPos + loop.jump) * (1.0 - weight) + weight * s;
        }
        if (outputs && outputs[k])
          outputs[k][i] = out;
      }
      // The newest frame moves on by one per frame, so a rate above 1 shrinks the lag and one
      // below 1 grows it, until a jump.
      mReadPos += mSmoothedRate;
    }
    AdvanceWriteCount();
  }
}
