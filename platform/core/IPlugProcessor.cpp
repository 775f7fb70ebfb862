// Buffer attachment and conversion around the block hook.
#include "IPlugProcessor.h"

#include "DenormalGuard.h"

#include <algorithm>
#include <type_traits>

namespace iplug {

// Both pointer arrays are sized once, to the widest channel configuration, and stay null until a
// block attaches buffers.
IPlugProcessor::IPlugProcessor(const PluginConfigRecord& config)
  : mChannelIo(ParseChannelIo(config.channelIo ? config.channelIo : ""))
  , mLatency(config.latencySamples)
  , mPlugType(config.plugType)
  , mMidiIn(config.midiIn)
  , mMidiOut(config.midiOut)
  , mMPE(config.mpe)
  , mInputPtrs(mChannelIo.maxInputChannels, nullptr)
  , mOutputPtrs(mChannelIo.maxOutputChannels, nullptr)
{
}

int IPlugProcessor::CountConnectedChannels(int direction) const
{
  return (direction == kInput || direction == kOutput) ? mConnected[direction] : 0;
}

void IPlugProcessor::SetBlockSize(int maxFrames)
{
  // A negative size counts as 0. Conversion buffers hold one block per channel (block 512 with 2
  // inputs gives 1024 doubles); each scratch buffer holds one block shared by all unconnected
  // channels.
  mBlockSize = std::max(maxFrames, 0);
  const size_t frames = static_cast<size_t>(mBlockSize);
  mScratchInput.assign(frames, 0.0);
  mScratchOutput.assign(frames, 0.0);
  mInputConversion.assign(frames * mInputPtrs.size(), 0.0);
  mOutputConversion.assign(frames * mOutputPtrs.size(), 0.0);
}

int IPlugProcessor::MarkConnections(int direction, int hostChannels)
{
  const int available = direction == kInput ? static_cast<int>(mInputPtrs.size()) : static_cast<int>(mOutputPtrs.size());
  // Host counts beyond what the configuration offers are ignored: 8 host outputs against 2
  // available mark 2.
  mConnected[direction] = std::clamp(hostChannels, 0, available);
  return mConnected[direction];
}

void IPlugProcessor::ProcessBuffers(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs,
                                    int nFrames)
{
  // Double buffers need no copies, so without a set block size the whole block runs as one piece.
  // The do-while calls RenderBlock even for 0 frames; 1000 frames at block size 512 run as 512 at
  // offset 0, then 488 at offset 512.
  const int piece = mBlockSize > 0 ? mBlockSize : std::max(nFrames, 0);
  int offset = 0;
  do
  {
    const int frames = std::min(piece, nFrames - offset);
    ProcessPiece(inputs, nInputs, outputs, nOutputs, offset, std::max(frames, 0));
    offset += piece;
  } while (offset < nFrames);
}

void IPlugProcessor::ProcessBuffers(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs,
                                    int nFrames)
{
  if (mBlockSize <= 0)
  {
    // Never set up: there are no conversion buffers, so the block stays silent.
    PassThroughBuffers<float>(nullptr, 0, outputs, outputs ? nOutputs : 0, nFrames);
    return;
  }
  int offset = 0;
  do
  {
    const int frames = std::min(mBlockSize, nFrames - offset);
    ProcessPiece(inputs, nInputs, outputs, nOutputs, offset, std::max(frames, 0));
    offset += mBlockSize;
  } while (offset < nFrames);
}

template <typename T>
void IPlugProcessor::ProcessPiece(const T* const* inputs, int nInputs, T* const* outputs, int nOutputs, int offset,
                                  int nFrames)
{
  constexpr bool kConvert = !std::is_same_v<T, double>;
  // Null channel arrays count as zero connected channels.
  const int nIn = MarkConnections(kInput, inputs ? nInputs : 0);
  const int nOut = MarkConnections(kOutput, outputs ? nOutputs : 0);
  double* scratchIn = mScratchInput.empty() ? nullptr : mScratchInput.data();
  double* scratchOut = mScratchOutput.empty() ? nullptr : mScratchOutput.data();
  const size_t stride = static_cast<size_t>(mBlockSize);

  for (int c = 0; c < static_cast<int>(mInputPtrs.size()); ++c)
  {
    const T* host = c < nIn ? inputs[c] : nullptr;
    // Channels past the connected ones share one scratch buffer; connected float inputs are
    // converted into their own block-sized slice, a null host channel giving zeros.
    if (c >= nIn)
      mInputPtrs[c] = scratchIn;
    else if constexpr (kConvert)
    {
      double* converted = mInputConversion.data() + c * stride;
      for (int i = 0; i < nFrames; ++i)
        converted[i] = host ? static_cast<double>(host[offset + i]) : 0.0;
      mInputPtrs[c] = converted;
    }
    else
      mInputPtrs[c] = host ? const_cast<double*>(host + offset) : nullptr;
  }
  for (int c = 0; c < static_cast<int>(mOutputPtrs.size()); ++c)
  {
    T* host = c < nOut ? outputs[c] : nullptr;
    if (c >= nOut)
      mOutputPtrs[c] = scratchOut;
    else if constexpr (kConvert)
      mOutputPtrs[c] = host ? mOutputConversion.data() + c * stride : nullptr;
    else
      mOutputPtrs[c] = host ? host + offset : nullptr;
  }

  // The guard lives until the function returns, covering RenderBlock and the copy back.
  DenormalGuard guard;
  RenderBlock(mInputPtrs.empty() ? nullptr : mInputPtrs.data(), mOutputPtrs.empty() ? nullptr : mOutputPtrs.data(),
              nFrames);

  // Still under the guard: a result too small for a float becomes zero rather than a subnormal.
  if constexpr (kConvert)
  {
    // Only connected outputs are copied back; a null host channel got a null pointer and is
    // skipped.
    for (int c = 0; c < nOut; ++c)
    {
      if (T* host = outputs[c])
        for (int i = 0; i < nFrames; ++i)
          host[offset + i] = static_cast<T>(mOutputPtrs[c][i]);
    }
  }
}

} // namespace iplug
