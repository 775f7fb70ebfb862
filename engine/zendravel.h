// The plug-in class: configuration, parameters, and the engine's buffers and hooks.
#pragma once

#include "PluginApi.h"
#include "ZendravelBiquad.h"
#include "ZendravelConstants.h"

#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

class zendravel : public iplug::PluginApi
{
public:
  explicit zendravel(const iplug::InstanceInfo& info);
  ~zendravel() override = default;

  void RenderBlock(double** inputs, double** outputs, int nFrames) override;
  void ResetEngine() override;
  // Idle hook: asks the analyzer display to redraw.
  void PollAnalyzer() override;

  // Editor thread: the combined response of both bells at count evenly spaced positions of the
  // analyzer's axis, as levels 0..1 for -24..+24 dB.
  void ComputeEqCurve(float* values, int count) const;
  // Editor thread: copies the newest complete display frame.
  void CopyDisplayFrame(std::array<float, kDisplayPoints>& frame);
  // A band's centre frequency before the design's sample-rate limit: the parameter, times the
  // Playrate value when the EQ follows it, held within 20 Hz..20 kHz.
  double EffectiveBandFrequency(int paramIdx) const;

private:
  friend struct ZendravelProbe; // the engine tests' view of the state below

  // The design inputs of one bell, read from its parameters.
  struct BandSettings
  {
    double freqHz;
    double gainDb;
    double q;
  };
  BandSettings ReadBand(int freqIdx) const;
  // The sample rate the designs and the analysis use: at least 1 Hz, and 1 Hz when not a number.
  double DesignSampleRate() const;

  // Sample frame of an input entry; a missing array or entry reads as silence.
  static double InputSample(double** inputs, int channel, int frame)
  {
    return inputs && inputs[channel] ? inputs[channel][frame] : 0.0;
  }
  // What a ring records of that sample: a sample that is not finite is kept as silence, so that it
  // is not played again when the read head passes it later, on every loop of the ring.
  static double RecordedSample(double** inputs, int channel, int frame)
  {
    const double sample = InputSample(inputs, channel, frame);
    return std::isfinite(sample) ? sample : 0.0;
  }

  void PrepareHistory(int channels);
  void UpdateEqualizer(int channels);
  void RenderPassThrough(double** inputs, double** outputs, int nFrames, int nIn, int nOut);
  void RenderVarispeed(double** inputs, double** outputs, int nFrames, int nIn, int nOut, double rate);
  void ResetAnalyzer();
  void CaptureAnalyzerSample(double frameSum, int outputChannels);
  void AnalyzeSpectrum();
  // Audio thread: the frame at mDisplayWriteIndex, now complete, becomes the newest.
  void PublishDisplayFrame();
  // Editor thread: the newest complete frame, which stays the reader's, and whole, until the next call.
  const std::array<float, kDisplayPoints>& TakeNewestDisplayFrame();

  // One more frame recorded. At the int32 limit the count and the read position move back together
  // by whole ring lengths: slots, lags and the warm-up and placement rules see no difference.
  void AdvanceWriteCount()
  {
    if (mWriteCount == std::numeric_limits<int32_t>::max())
    {
      const int32_t shift = (mWriteCount / mHistoryLength - 1) * mHistoryLength;
      mWriteCount -= shift;
      mReadPos -= shift;
    }
    ++mWriteCount;
  }

  std::vector<std::vector<double>> mHistory;
  std::vector<EqChannelState> mEqStates;
  int32_t mHistoryLength = 0;
  int32_t mWriteCount = 0;
  double mReadPos = 0.0;
  double mSmoothedRate = 1.0;
  bool mReadPosPrimed = false;
  std::vector<double> mAnalyzerSamples;
  std::vector<double> mAnalyzerWindow;
  std::vector<std::complex<double>> mFftBuffer;
  int32_t mAnalyzerPos = 0;
  // The display frames pass between the audio thread and the editor without a lock: each frame
  // belongs to one side at a time. The writer fills mDisplayWriteIndex, the reader holds
  // mDisplayReadIndex, and mDisplayReadyIndex names the third, the newest complete frame, with
  // kDisplayFrameFresh while the reader has not taken it. Each side trades its frame for the ready
  // one in a single exchange, so the three indices always name three different frames.
  static constexpr int32_t kDisplayFrameFresh = 4;
  static constexpr int32_t kDisplayFrameMask = 3;
  std::array<std::array<float, kDisplayPoints>, kDisplayFrameCount> mDisplayFrames{};
  std::atomic<int32_t> mDisplayReadyIndex{0};
  std::atomic<int32_t> mDisplayWriteIndex{1};
  int32_t mDisplayReadIndex = 2;
};
