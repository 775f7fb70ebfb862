// A wrapper base without a host, for driving the plug-in class directly in tests and tools.
#pragma once

#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

namespace iplug {

// The headless wrapper receives nothing from a host.
struct HeadlessInstanceInfo
{
};

class IPlugHeadless : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugHeadless(const HeadlessInstanceInfo&, const PluginConfigRecord& config)
    : IPlugAPIBase(config)
    , IPlugProcessor(config)
  {
  }

  // What a host's set-up or activation does: store the rate and block size, then reset.
  void Activate(double sampleRate, int maxFrames)
  {
    SetSampleRate(sampleRate);
    SetBlockSize(maxFrames);
    ResetEngine();
  }
  // The same for a host whose configuration connects that many channels each way, announced
  // before the reset as the CLAP and VST3 wrappers announce them.
  void Activate(double sampleRate, int maxFrames, int channels)
  {
    AnnounceConnections(channels, channels);
    Activate(sampleRate, maxFrames);
  }

  using IPlugProcessor::ClearConnections;
  using IPlugProcessor::PassThroughBuffers;
  using IPlugProcessor::ProcessBuffers;
  using IPlugProcessor::SetBlockSize;
  using IPlugProcessor::SetSampleRate;

protected:
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int, double) override {}
  void EndInformHostOfParamChange(int) override {}
};

} // namespace iplug
