// The VST3 audio processor interface with its set-up and block records, and the process-context requirements.
#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

#include <cstddef>

namespace vst3 {

// ProcessData holds these only as pointers, so declarations suffice.
class IEventList;
class IParameterChanges;
struct ProcessContext;

inline constexpr const char8* kVstAudioEffectClass = "Audio Module Class";

enum ComponentFlags : uint32 { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch, kOffline };

inline constexpr uint32 kNoTail = 0;

// The assertions pin the layout to the binary interface: three 32-bit fields take 12 bytes, four
// bytes of padding put the 8-byte sample rate at 16, for 24 in all.
struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

// numChannels is followed by four bytes of padding so silenceFlags lies at 8; the union member in
// use is the one the block's symbolicSampleSize names, kSample32 for channelBuffers32.
struct AudioBusBuffers
{
  int32 numChannels;
  uint64 silenceFlags;
  union
  {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

// Five 32-bit fields take 20 bytes, padded to 24 for the first pointer; seven pointers of 8 bytes
// each then give 80, so these assertions hold only where pointers are 8 bytes wide.
struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24);

class IAudioProcessor : public FUnknown
{
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;

  // Written with MakeIid, so the bytes follow the word order described in FUnknown.h.
  static constexpr Iid iid = MakeIid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

class IProcessContextRequirements : public FUnknown
{
public:
  virtual uint32 getProcessContextRequirements() = 0;

  static constexpr Iid iid = MakeIid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
};

} // namespace vst3
