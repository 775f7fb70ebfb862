// The VST3 processing side of a plug-in: bus arrangements, set-up, host parameter changes, bypass and the block call.
#pragma once

#include "IAudioProcessor.h"
#include "IParameterChanges.h"
#include "IPlugProcessor.h"
#include "SpeakerArrangement.h"

#include <atomic>
#include <vector>

namespace iplug {

class IPlugVST3ProcessorBase : public IPlugProcessor
{
public:
  // The id of the host's bypass parameter, which an effect offers besides its own parameters.
  static constexpr vst3::ParamID kBypassParamId = 0x10000;

  explicit IPlugVST3ProcessorBase(const PluginConfigRecord& config);

  // The standard arrangement of a channel count, or kEmpty when there is none.
  static vst3::SpeakerArrangement ArrangementForChannels(int channels);

  // Stereo when offered, else the first offered arrangement.
  vst3::SpeakerArrangement DefaultArrangement() const;
  // One input and one output bus, both of the same offered arrangement.
  bool AcceptsArrangements(const vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                           const vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) const;

  bool IsBypassed() const { return mBypassed.load(std::memory_order_relaxed); }

protected:
  // Main thread: stores rate and block size, announces the arranged buses' channels, then resets;
  // false for a sample size other than 32 or 64 bits.
  bool SetupProcessing(const vst3::ProcessSetup& setup, int nInputs, int nOutputs);
  // Main thread, as the host activates: an arrangement set after the set-up was not yet announced
  // to a reset, so it is announced now and the engine reset again; otherwise nothing happens.
  void ActivateArrangement(int nInputs, int nOutputs);
  // Switching processing off resets the engine; switching it on does nothing.
  void SetProcessingState(bool processing);
  // Audio thread: the last point of each queue; the bypass queue sets the bypass flag, every other
  // queue goes to OnParamChangeFromProcessor.
  void ProcessParameterChanges(vst3::IParameterChanges* changes);
  // Audio thread: one block of the host's main buses. A block of no frames only carries parameters;
  // before a set-up has reset the engine, the outputs are silenced and the engine is not called.
  void ProcessAudio(vst3::ProcessData& data);

private:
  virtual void OnParamChangeFromProcessor(vst3::ParamID id, double normalizedValue) = 0;

  template <typename T>
  void ProcessOrBypass(T** inputs, int nInputs, T** outputs, int nOutputs, int nFrames);

  // The arrangements of the configurations with one input and one output bus of equal width.
  std::vector<vst3::SpeakerArrangement> mOfferedArrangements;
  std::atomic<bool> mBypassed{false};
  // A set-up has stored rate and block size and reset the engine: its buffers are sized.
  std::atomic<bool> mReady{false};
};

} // namespace iplug
