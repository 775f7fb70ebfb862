// The spectrum analyzer: capture of the output's mean, the analysis of each full block, and the display frames.
#include "zendravel.h"

#include "ZendravelDisplayAxis.h"
#include "ZendravelFft.h"
#include "ZendravelAnalysisStages.h"

void zendravel::ResetAnalyzer()
{
  // The capture is sized last: a capture block that exists means the window and FFT buffer do too.
  // The window never changes, so only the first reset (at set-up or activation, on the main
  // thread) computes it; a host's reset on the audio thread then clears the capture alone.
  if (mAnalyzerWindow.size() != static_cast<size_t>(kFftSize))
  {
    mAnalyzerWindow.resize(kFftSize);
    FillBlackmanHarrisWindow(mAnalyzerWindow);
  }
  mFftBuffer.resize(kFftSize);
  mAnalyzerSamples.assign(kFftSize, 0.0);
  mAnalyzerPos = 0;
}

void zendravel::CaptureAnalyzerSample(double frameSum, int outputChannels)
{
  if (!(ParamValue(kAnalyzer) >= 0.5))
    return;
  // Frames that arrive before the first reset find no capture block and are not stored.
  if (mAnalyzerSamples.size() != static_cast<size_t>(kFftSize))
    return;
  mAnalyzerSamples[mAnalyzerPos] = frameSum / outputChannels;
  if (++mAnalyzerPos == kFftSize)
  {
    AnalyzeSpectrum();
    mAnalyzerPos = 0;
  }
}

void zendravel::AnalyzeSpectrum()
{
  for (int i = 0; i < kFftSize; ++i)
    mFftBuffer[i] = {mAnalyzerWindow[i] * mAnalyzerSamples[i], 0.0};
  FftInPlace(mFftBuffer);

  SpectrumToLevels(mFftBuffer.data(), DesignSampleRate(), IsLinearAxis(ParamValue(kRtaScale)),
                   mDisplayFrames[mDisplayWriteIndex.load(std::memory_order_relaxed)].data());
  PublishDisplayFrame();
}

void zendravel::PublishDisplayFrame()
{
  // Release: a reader that takes this frame sees all of it. Acquire: the frame handed back in
  // exchange, which the reader may have held before, is read to the end before it is written again.
  const int32_t written = mDisplayWriteIndex.load(std::memory_order_relaxed);
  const int32_t replaced = mDisplayReadyIndex.exchange(written | kDisplayFrameFresh, std::memory_order_acq_rel);
  mDisplayWriteIndex.store(replaced & kDisplayFrameMask, std::memory_order_relaxed);
}

const std::array<float, kDisplayPoints>& zendravel::TakeNewestDisplayFrame()
{
  // Only the reader clears the fresh mark, so a frame seen fresh is still there for the exchange.
  if (mDisplayReadyIndex.load(std::memory_order_relaxed) & kDisplayFrameFresh)
    mDisplayReadIndex = mDisplayReadyIndex.exchange(mDisplayReadIndex, std::memory_order_acq_rel) & kDisplayFrameMask;
  return mDisplayFrames[mDisplayReadIndex];
}

void zendravel::CopyDisplayFrame(std::array<float, kDisplayPoints>& frame)
{
  frame = TakeNewestDisplayFrame();
}

void zendravel::PollAnalyzer()
{
  const int32_t one = 1;
  SendControlMessage(kCtrlTagAnalyzer, kMsgRedraw, sizeof(one), &one);
}
