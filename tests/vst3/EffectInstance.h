// One effect created through the loaded module's factory and driven the way a host drives it.
#pragma once

#include "HostObjects.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IUnitInfo.h"
#include "vst3/SpeakerArrangement.h"

#include <vector>

template <typename T>
using Channels = std::vector<std::vector<T>>;

// The class id the module registers (the factory's first class).
vst3::Iid EffectClassId();

class EffectInstance
{
public:
  // Created and initialised with the given context, or with a host application.
  explicit EffectInstance(vst3::FUnknown* context = nullptr);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  // Arrangement, set-up at that rate and block size with the sample size, activation, processing on.
  void Start(vst3::SpeakerArrangement arrangement, double sampleRate, int maxFrames, vst3::int32 sampleSize);

  // One block of the main buses; changes may be null. Answers the process call's result.
  template <typename T>
  vst3::tresult Process(Channels<T>& in, Channels<T>& out, int frames, vst3::IParameterChanges* changes = nullptr);
  // A block of no frames and no buses, carrying only parameter changes.
  vst3::tresult Flush(vst3::IParameterChanges* changes);

  // The component state as the host saves it.
  std::vector<uint8_t> SaveState();

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  vst3::IUnitInfo* units = nullptr;
  HostApplication host;

private:
  bool mProcessing = false;
};

extern template vst3::tresult EffectInstance::Process<float>(Channels<float>&, Channels<float>&, int,
                                                             vst3::IParameterChanges*);
extern template vst3::tresult EffectInstance::Process<double>(Channels<double>&, Channels<double>&, int,
                                                              vst3::IParameterChanges*);
