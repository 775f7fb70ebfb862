// Bus arrangements, processing set-up and the block call of the VST3 wrapper.
#include "IPlugVST3ProcessorBase.h"

#include <algorithm>

namespace iplug {

// Only configurations with one input and one output bus of equal width are kept. For example,
// 2-in/2-out gives stereo, while 1-in/2-out is skipped. A 3-in/3-out configuration is dropped too,
// because ArrangementForChannels(3) is kEmpty.
IPlugVST3ProcessorBase::IPlugVST3ProcessorBase(const PluginConfigRecord& config) : IPlugProcessor(config)
{
  for (const ChannelIoConfig& io : ChannelConfigs())
  {
    if (io.inputBuses.size() != 1 || io.outputBuses.size() != 1 || io.inputBuses[0] != io.outputBuses[0])
      continue;
    const vst3::SpeakerArrangement arrangement = ArrangementForChannels(io.inputBuses[0]);
    if (arrangement != vst3::kEmpty)
      mOfferedArrangements.push_back(arrangement);
  }
}

vst3::SpeakerArrangement IPlugVST3ProcessorBase::ArrangementForChannels(int channels)
{
  switch (channels)
  {
    case 1: return vst3::kMono;
    case 2: return vst3::kStereo;
    case 4: return vst3::k40Music;
    case 6: return vst3::k51;
    case 8: return vst3::k71Music;
    // Any count not listed, such as 3 or 5, has no standard arrangement.
    default: return vst3::kEmpty;
  }
}

vst3::SpeakerArrangement IPlugVST3ProcessorBase::DefaultArrangement() const
{
  if (std::find(mOfferedArrangements.begin(), mOfferedArrangements.end(), vst3::kStereo) != mOfferedArrangements.end())
    return vst3::kStereo;
  // Offered {mono, 5.1} gives mono, and nothing offered gives kEmpty.
  return mOfferedArrangements.empty() ? vst3::kEmpty : mOfferedArrangements.front();
}

bool IPlugVST3ProcessorBase::AcceptsArrangements(const vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                 const vst3::SpeakerArrangement* outputs,
                                                 vst3::int32 numOuts) const
{
  // Side-chains, extra buses and mismatched widths are refused. The null checks come before
  // inputs[0] is read.
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs || inputs[0] != outputs[0])
    return false;
  return std::find(mOfferedArrangements.begin(), mOfferedArrangements.end(), inputs[0]) != mOfferedArrangements.end();
}

bool IPlugVST3ProcessorBase::SetupProcessing(const vst3::ProcessSetup& setup, int nInputs, int nOutputs)
{
  // The sample size is checked before any state changes, so a refused set-up leaves mReady and the
  // engine as they were.
  if (setup.symbolicSampleSize != vst3::kSample32 && setup.symbolicSampleSize != vst3::kSample64)
    return false;
  // While the engine is resized, the audio thread sees mReady false and only silences its outputs.
  // The release store at the end pairs with the acquire in ProcessOrBypass, so the new sizes are
  // visible before the engine is called.
  mReady.store(false, std::memory_order_relaxed);
  SetSampleRate(setup.sampleRate);
  // A host maximum of 0 becomes 1, and anything above kMaxBlockFrames is cut to it.
  SetBlockSize(std::clamp(setup.maxSamplesPerBlock, 1, kMaxBlockFrames));
  AnnounceConnections(nInputs, nOutputs);
  ResetEngine();
  mReady.store(true, std::memory_order_release);
  return true;
}

void IPlugVST3ProcessorBase::ActivateArrangement(int nInputs, int nOutputs)
{
  // Before a set-up the engine is not called, and the set-up announces the arrangement itself.
  if (!mReady.load(std::memory_order_relaxed) ||
      (CountConnectedChannels(kInput) == nInputs && CountConnectedChannels(kOutput) == nOutputs))
    return;
  AnnounceConnections(nInputs, nOutputs);
  ResetEngine();
}

void IPlugVST3ProcessorBase::SetProcessingState(bool processing)
{
  if (!processing)
    ResetEngine();
}

void IPlugVST3ProcessorBase::ProcessParameterChanges(vst3::IParameterChanges* changes)
{
  if (!changes)
    return;
  const vst3::int32 count = changes->getParameterCount();
  for (vst3::int32 i = 0; i < count; ++i)
  {
    vst3::IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue)
      continue;
    // Only the block's last point is applied. Points 0.2 at offset 0 and 0.8 at offset 100 set 0.8
    // for the whole block.
    const vst3::int32 points = queue->getPointCount();
    vst3::int32 offset = 0;
    vst3::ParamValue value = 0.0;
    // An empty queue, or one whose last point cannot be read, is skipped.
    if (points <= 0 || queue->getPoint(points - 1, offset, value) != vst3::kResultOk)
      continue;
    const vst3::ParamID id = queue->getParameterId();
    // A value above 0.5 turns bypass on. For an instrument, this id goes to
    // OnParamChangeFromProcessor like any other.
    if (id == kBypassParamId && !IsInstrument())
      mBypassed.store(value > 0.5, std::memory_order_relaxed);
    else
      OnParamChangeFromProcessor(id, value);
  }
}

template <typename T>
void IPlugVST3ProcessorBase::ProcessOrBypass(T** inputs, int nInputs, T** outputs, int nOutputs, int nFrames)
{
  if (!mReady.load(std::memory_order_acquire))
    PassThroughBuffers<T>(nullptr, 0, outputs, nOutputs, nFrames);
  else if (IsBypassed())
    PassThroughBuffers<T>(inputs, nInputs, outputs, nOutputs, nFrames);
  else
    ProcessBuffers(inputs, nInputs, outputs, nOutputs, nFrames);
}

void IPlugVST3ProcessorBase::ProcessAudio(vst3::ProcessData& data)
{
  if (data.numSamples <= 0)
    return;
  vst3::AudioBusBuffers* in = data.numInputs > 0 ? data.inputs : nullptr;
  vst3::AudioBusBuffers* out = data.numOutputs > 0 ? data.outputs : nullptr;
  // A negative channel count from the host is treated as 0 channels.
  const int nIn = in ? std::max(in->numChannels, 0) : 0;
  const int nOut = out ? std::max(out->numChannels, 0) : 0;
  // Zero marks no output channel as silent.
  if (out)
    out->silenceFlags = 0;
  // The sample size picks which of the bus's buffer arrays goes to the engine. These are the only
  // two sizes SetupProcessing accepts.
  if (data.symbolicSampleSize == vst3::kSample64)
    ProcessOrBypass(in ? in->channelBuffers64 : nullptr, nIn, out ? out->channelBuffers64 : nullptr, nOut,
                    data.numSamples);
  else if (data.symbolicSampleSize == vst3::kSample32)
    ProcessOrBypass(in ? in->channelBuffers32 : nullptr, nIn, out ? out->channelBuffers32 : nullptr, nOut,
                    data.numSamples);
}

} // namespace iplug
