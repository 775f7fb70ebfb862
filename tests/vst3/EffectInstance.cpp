// Creation, set-up, block calls and tear-down of an effect in the test host.
#include "EffectInstance.h"

#include "LoadedModule.h"

#include <stdexcept>
#include <type_traits>

vst3::Iid EffectClassId()
{
  // The effect is taken to be the factory's first class. The result of getClassInfo is not
  // checked, and the factory reference is released before returning.
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  vst3::PClassInfo info{};
  factory->getClassInfo(0, &info);
  factory->release();
  vst3::Iid id{};
  std::memcpy(id.data(), info.cid, id.size());
  return id;
}

EffectInstance::EffectInstance(vst3::FUnknown* context)
{
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  const vst3::Iid cid = EffectClassId();
  void* obj = nullptr;
  // The result is not checked: a failed creation leaves obj null, and the check below throws.
  factory->createInstance(cid.data(), vst3::IComponent::iid.data(), &obj);
  factory->release();
  component = static_cast<vst3::IComponent*>(obj);
  if (!component)
    throw std::runtime_error("no component");
  // The processor, controller and unit interfaces all come from the one component object. Each
  // queryInterface adds a reference, which the destructor releases.
  component->queryInterface(vst3::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
  component->queryInterface(vst3::IEditController::iid.data(), reinterpret_cast<void**>(&controller));
  component->queryInterface(vst3::IUnitInfo::iid.data(), reinterpret_cast<void**>(&units));
  // Without a context, the component is initialised with the built-in host object.
  if (!processor || !controller || !units || component->initialize(context ? context : &host) != vst3::kResultOk)
    throw std::runtime_error("incomplete effect");
}

EffectInstance::~EffectInstance()
{
  // Only Start switches processing on, and it is switched off here in the reverse order of Start,
  // before terminate.
  if (mProcessing)
  {
    processor->setProcessing(0);
    component->setActive(0);
  }
  component->terminate();
  units->release();
  controller->release();
  processor->release();
  // The component is released last, after the interfaces queried from it.
  component->release();
}

void EffectInstance::Start(vst3::SpeakerArrangement arrangement, double sampleRate, int maxFrames,
                           vst3::int32 sampleSize)
{
  // The same arrangement is used for input and output, and its result is not checked; only a
  // refused setupProcessing throws.
  processor->setBusArrangements(&arrangement, 1, &arrangement, 1);
  vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxFrames, sampleRate};
  if (processor->setupProcessing(setup) != vst3::kResultOk)
    throw std::runtime_error("set-up refused");
  component->setActive(1);
  processor->setProcessing(1);
  mProcessing = true;
}

template <typename T>
vst3::tresult EffectInstance::Process(Channels<T>& in, Channels<T>& out, int frames, vst3::IParameterChanges* changes)
{
  std::vector<T*> inPtrs, outPtrs;
  for (auto& channel : in)
    inPtrs.push_back(channel.data());
  for (auto& channel : out)
    outPtrs.push_back(channel.data());
  vst3::AudioBusBuffers inBus{}, outBus{};
  inBus.numChannels = static_cast<vst3::int32>(in.size());
  outBus.numChannels = static_cast<vst3::int32>(out.size());
  // Every silence bit starts set, so an engine that does not clear them makes Process throw, even
  // when the result is OK.
  outBus.silenceFlags = ~0ull;
  if constexpr (std::is_same_v<T, float>)
  {
    inBus.channelBuffers32 = inPtrs.data();
    outBus.channelBuffers32 = outPtrs.data();
  }
  else
  {
    inBus.channelBuffers64 = inPtrs.data();
    outBus.channelBuffers64 = outPtrs.data();
  }
  vst3::ProcessData data{};
  data.processMode = vst3::kRealtime;
  // The declared sample size follows T, which keeps it consistent with the 32-bit or 64-bit buffer
  // pointers set above.
  data.symbolicSampleSize = std::is_same_v<T, float> ? vst3::kSample32 : vst3::kSample64;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  const vst3::tresult result = processor->process(data);
  if (outBus.silenceFlags != 0)
    throw std::runtime_error("output marked silent");
  return result;
}

// The template is defined in this file, so its float and double forms are instantiated here for
// the tests that use them.
template vst3::tresult EffectInstance::Process<float>(Channels<float>&, Channels<float>&, int, vst3::IParameterChanges*);
template vst3::tresult EffectInstance::Process<double>(Channels<double>&, Channels<double>&, int,
                                                       vst3::IParameterChanges*);

vst3::tresult EffectInstance::Flush(vst3::IParameterChanges* changes)
{
  vst3::ProcessData data{};
  // A block of zero samples and no buses that carries only parameter changes.
  data.symbolicSampleSize = vst3::kSample32;
  data.inputParameterChanges = changes;
  return processor->process(data);
}

std::vector<uint8_t> EffectInstance::SaveState()
{
  // Returns exactly the bytes getState wrote, and throws when getState fails.
  MemoryStream stream;
  if (component->getState(&stream) != vst3::kResultOk)
    throw std::runtime_error("getState failed");
  return stream.data;
}
