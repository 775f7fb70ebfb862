// The engine tests' harness: a plug-in object driven like a host drives it, with a view of its state.
#pragma once

#include "zendravel.h"

#include <array>
#include <cstdint>
#include <vector>

// Reads and sets the engine state that the tests check; a friend of the plug-in class.
struct ZendravelProbe
{
  static const std::vector<std::vector<double>>& History(const zendravel& p) { return p.mHistory; }
  static const std::vector<EqChannelState>& EqStates(const zendravel& p) { return p.mEqStates; }
  static int32_t HistoryLength(const zendravel& p) { return p.mHistoryLength; }
  static int32_t WriteCount(const zendravel& p) { return p.mWriteCount; }
  static double ReadPos(const zendravel& p) { return p.mReadPos; }
  static double SmoothedRate(const zendravel& p) { return p.mSmoothedRate; }
  static bool Primed(const zendravel& p) { return p.mReadPosPrimed; }
  static const std::vector<double>& Samples(const zendravel& p) { return p.mAnalyzerSamples; }
  static const std::vector<double>& Window(const zendravel& p) { return p.mAnalyzerWindow; }
  static size_t FftBufferSize(const zendravel& p) { return p.mFftBuffer.size(); }
  static int32_t AnalyzerPos(const zendravel& p) { return p.mAnalyzerPos; }
  static int32_t ReadyIndex(const zendravel& p) { return p.mDisplayReadyIndex.load() & zendravel::kDisplayFrameMask; }
  static bool ReadyIsFresh(const zendravel& p) { return p.mDisplayReadyIndex.load() & zendravel::kDisplayFrameFresh; }
  static int32_t WriteIndex(const zendravel& p) { return p.mDisplayWriteIndex.load(); }
  static int32_t ReadIndex(const zendravel& p) { return p.mDisplayReadIndex; }
  static const float* DisplayFrame(const zendravel& p, int index) { return p.mDisplayFrames[index].data(); }

  // The display-frame exchange on its own: the writer's side as the analysis uses it, fill then
  // publish, and the reader's side as the editor uses it.
  static std::array<float, kDisplayPoints>& FrameToWrite(zendravel& p)
  {
    return p.mDisplayFrames[p.mDisplayWriteIndex.load(std::memory_order_relaxed)];
  }
  static void Publish(zendravel& p) { p.PublishDisplayFrame(); }
  static const std::array<float, kDisplayPoints>& TakeNewest(zendravel& p) { return p.TakeNewestDisplayFrame(); }

  // Puts the write count and the read head where a long run, or a given lag, would have them.
  static void SetHead(zendravel& p, int32_t writeCount, double readPos, bool primed)
  {
    p.mWriteCount = writeCount;
    p.mReadPos = readPos;
    p.mReadPosPrimed = primed;
  }
};

// A plug-in object with a host's view: set up at a rate, then blocks of planar double buffers.
class EngineHarness
{
public:
  explicit EngineHarness(double sampleRate = 48000.0, int maxFrames = 4096) : mPlugin({})
  {
    mPlugin.Activate(sampleRate, maxFrames);
  }

  zendravel& Plugin() { return mPlugin; }
  const zendravel& Plugin() const { return mPlugin; }
  void Set(int paramIdx, double value) { mPlugin.GetParam(paramIdx)->Set(value); }

  // Runs one block; inputs[c] and outputs[c] are the channels, all of the same length.
  void Process(const std::vector<std::vector<double>>& inputs, std::vector<std::vector<double>>& outputs)
  {
    std::vector<const double*> in;
    std::vector<double*> out;
    for (const auto& channel : inputs)
      in.push_back(channel.data());
    for (auto& channel : outputs)
      out.push_back(channel.data());
    const int frames = static_cast<int>(!inputs.empty() ? inputs[0].size() : outputs[0].size());
    mPlugin.ProcessBuffers(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()), frames);
  }

  // Mono in, mono out, one block.
  std::vector<double> ProcessMono(const std::vector<double>& input)
  {
    std::vector<std::vector<double>> outputs(1, std::vector<double>(input.size()));
    Process({input}, outputs);
    return outputs[0];
  }

private:
  zendravel mPlugin;
};
