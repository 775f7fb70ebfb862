// The processing side of a plug-in: sample rate, connected channels, and the block call with its buffers.
#pragma once

#include "ChannelIo.h"
#include "PluginConfigRecord.h"

#include <atomic>
#include <vector>

namespace iplug {

class IPlugProcessor
{
public:
  explicit IPlugProcessor(const PluginConfigRecord& config);
  virtual ~IPlugProcessor() = default;

  // The largest block the engine is handed at once; longer host blocks run in pieces, so a host
  // that announces huge blocks costs no huge buffers.
  static constexpr int kMaxBlockFrames = 16384;

  // The block hook, on the audio thread. Arrays hold one entry per channel of the widest
  // configuration; the first CountConnectedChannels entries carry the host's audio.
  virtual void RenderBlock(double** inputs, double** outputs, int nFrames) = 0;
  // The reset hook: processing set up, switched off, activated, or reset by the host.
  virtual void ResetEngine() {}

  // 48000 until the host sets a rate; any thread may read it.
  double CurrentSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int MaxBlockSize() const { return mBlockSize; }
  int CountConnectedChannels(int direction) const;
  int MaxChannels(ERoute direction) const { return mChannelIo.MaxChannels(direction); }
  const std::vector<ChannelIoConfig>& ChannelConfigs() const { return mChannelIo.configs; }
  int LatencySamples() const { return mLatency; }
  bool IsInstrument() const { return mPlugType == kInstrument; }
  bool DoesMidiIn() const { return mMidiIn; }
  bool DoesMidiOut() const { return mMidiOut; }
  bool DoesMPE() const { return mMPE; }

protected:
  // Main thread, outside processing: sizes the scratch and conversion buffers.
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  void SetBlockSize(int maxFrames);
  // A new bus arrangement: no channel is connected until the next block.
  void ClearConnections() { mConnected[kInput] = mConnected[kOutput] = 0; }
  // Main thread, outside processing: marks the channels that the host's configuration connects, so
  // that a reset before the first block prepares the engine for that block on this thread. Blocks
  // mark the channels they carry all the same.
  void AnnounceConnections(int nInputs, int nOutputs)
  {
    MarkConnections(kInput, nInputs);
    MarkConnections(kOutput, nOutputs);
  }

  // Audio thread: marks the first nInputs/nOutputs channels connected, attaches the host's
  // buffers and calls RenderBlock with denormals flushed to zero. 32-bit buffers pass through
  // double copies. A block longer than the set block size runs in pieces of that size, so no
  // buffer of ours is ever overrun; null host buffers read as silence and are not written.
  void ProcessBuffers(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int nFrames);
  void ProcessBuffers(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames);

  // Bypass: each input is copied to the output of the same number; outputs without input are silenced.
  template <typename T>
  static void PassThroughBuffers(const T* const* inputs, int nInputs, T* const* outputs, int nOutputs, int nFrames);

private:
  template <typename T>
  void ProcessPiece(const T* const* inputs, int nInputs, T* const* outputs, int nOutputs, int offset, int nFrames);
  int MarkConnections(int direction, int hostChannels);

  ChannelIoLayout mChannelIo;
  std::atomic<double> mSampleRate{48000.0};
  int mBlockSize = 0;
  int mLatency;
  int mPlugType;
  bool mMidiIn;
  bool mMidiOut;
  bool mMPE;
  int mConnected[2] = {0, 0};
  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;
  std::vector<double> mScratchInput;  // silence for unconnected inputs
  std::vector<double> mScratchOutput; // a sink for unconnected outputs
  std::vector<double> mInputConversion;
  std::vector<double> mOutputConversion;
};

template <typename T>
void IPlugProcessor::PassThroughBuffers(const T* const* inputs, int nInputs, T* const* outputs, int nOutputs,
                                        int nFrames)
{
  if (!outputs || nFrames <= 0)
    return;
  for (int c = 0; c < nOutputs; ++c)
  {
    T* out = outputs[c];
    if (!out)
      continue;
    const T* in = (inputs && c < nInputs) ? inputs[c] : nullptr;
    for (int i = 0; i < nFrames; ++i)
      out[i] = in ? in[i] : T(0);
  }
}

} // namespace iplug
