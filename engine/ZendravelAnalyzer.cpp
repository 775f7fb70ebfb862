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

  const int frame = mDisplayWriteIndex.load(std::memory_order_relaxed);
  SpectrumToLevels(mFftBuffer.data(), DesignSampleRate(), IsLinearAxis(ParamValue(kRtaScale)),
                   mDisplayFrames[frame].data());
  // The reader copies the ready frame; the write index never points at it, so the frame is complete.
  mDisplayReadyIndex.store(frame, std::memory_order_release);
  mDisplayWriteIndex.store((frame + 1) % kDisplayFrameCount, std::memory_order_relaxed);
}

void zendravel::CopyDisplayFrame(std::array<float, kDisplayPoints>& frame) const
{
  frame = mDisplayFrames[mDisplayReadyIndex.load(std::memory_order_acquire)];
}

void zendravel::PollAnalyzer()
{
  const int32_t one = 1;
  SendControlMessage(kCtrlTagAnalyzer, kMsgRedraw, sizeof(one), &one);
}
