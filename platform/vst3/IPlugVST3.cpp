// Host calls of the VST3 wrapper: processing, the component state, and parameter values between host, plug-in and editor.
#include "IPlugVST3.h"

#include "IBStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace iplug {

namespace {

// The size of each read when loading state; reads repeat, so state of any length is taken in.
constexpr vst3::int32 kStateReadSize = 128;

// A stream may take fewer bytes per call than offered; false once a call fails or takes none. A
// stream that does not say how many it took is taken to have taken all.
bool WriteAll(vst3::IBStream& stream, const uint8_t* bytes, size_t size)
{
  // write takes a 32-bit count, so each call offers at most INT32_MAX bytes; taken starts at
  // offered so a stream that leaves it untouched counts as having taken all, and the min ignores a
  // claim of more. A stream taking 128 per call stores 300 bytes as 128, 256, then 300.
  size_t written = 0;
  while (written < size)
  {
    const auto offered = static_cast<vst3::int32>(std::min<size_t>(size - written, INT32_MAX));
    vst3::int32 taken = offered;
    if (stream.write(const_cast<uint8_t*>(bytes + written), offered, &taken) != vst3::kResultOk || taken <= 0)
      return false;
    written += static_cast<size_t>(std::min(taken, offered));
  }
  return true;
}

} // namespace

IPlugVST3::IPlugVST3(const Vst3InstanceInfo&, const PluginConfigRecord& config)
  : IPlugAPIBase(config)
  , IPlugVST3ProcessorBase(config)
  , mIdleTimer(*static_cast<vst3::IComponent*>(this), [this] { OnIdleTick(); })
{
  // kEmpty gives no audio buses; otherwise input and output share the default arrangement.
  const vst3::SpeakerArrangement arrangement = DefaultArrangement();
  if (arrangement != vst3::kEmpty)
  {
    AddAudioBus(vst3::kInput, "Input", arrangement);
    AddAudioBus(vst3::kOutput, "Output", arrangement);
  }
}

// terminate tolerates a second call: it stops the timer, releases the run loop only while one is
// held and clears the pointer.
IPlugVST3::~IPlugVST3()
{
  // A host may release the object without terminating it: the timer and the run loop go here then.
  IPlugVST3::terminate();
}

vst3::tresult IPlugVST3::queryInterface(const vst3::TUID iid, void** obj)
{
  return SingleComponentEffect::queryInterface(iid, obj);
}

vst3::uint32 IPlugVST3::addRef()
{
  return SingleComponentEffect::addRef();
}

vst3::uint32 IPlugVST3::release()
{
  return SingleComponentEffect::release();
}

// Interfaces offered besides those SingleComponentEffect answers itself.
vst3::FUnknown* IPlugVST3::QueryExtraInterface(const vst3::TUID iid)
{
  if (vst3::IidEqual(iid, vst3::IMidiMapping::iid))
    return static_cast<vst3::IMidiMapping*>(this);
  if (vst3::IidEqual(iid, vst3::IInfoListener::iid))
    return static_cast<vst3::IInfoListener*>(this);
  return nullptr;
}

vst3::tresult IPlugVST3::initialize(vst3::FUnknown* context)
{
  const vst3::tresult result = SingleComponentEffect::initialize(context);
  if (result != vst3::kResultOk)
    return result;
  // The queried run loop carries a reference that terminate releases; after a failed query the
  // pointer is reset to null so nothing stray is released later.
  if (context &&
      context->queryInterface(vst3::IRunLoop::iid.data(), reinterpret_cast<void**>(&mContextRunLoop)) != vst3::kResultOk)
    mContextRunLoop = nullptr;
  mIdleTimer.Start(mContextRunLoop);
  // The parameter list is built only on the first initialize; one after terminate keeps it.
  if (!mParameters.Empty())
    return vst3::kResultOk;
  try
  {
    const std::vector<Unit> units = GroupUnits(*this);
    AddParameters(*this, !IsInstrument(), units, mParameters);
    // The root unit comes first so each group unit can name it as parent.
    AddUnit(vst3::kRootUnitId, vst3::kNoParentUnitId, "Root");
    for (const Unit& unit : units)
      AddUnit(unit.id, vst3::kRootUnitId, unit.name);
    return vst3::kResultOk;
  }
  catch (...)
  {
    // The host releases an object whose initialisation failed.
    terminate();
    return vst3::kOutOfMemory;
  }
}

vst3::tresult IPlugVST3::terminate()
{
  // The timer is stopped before the run loop it may have been started on is released.
  mIdleTimer.Stop();
  mIdleTimerOfView = false;
  if (mContextRunLoop)
    mContextRunLoop->release();
  mContextRunLoop = nullptr;
  return SingleComponentEffect::terminate();
}

vst3::IPlugView* IPlugVST3::CreateView(vst3::FIDString name)
{
  // Only the "editor" view exists, and only when the plug-in has an editor.
  if (!name || std::strcmp(name, "editor") != 0 || !HasEditor())
    return nullptr;
  return new IPlugVST3View(*this);
}

bool IPlugVST3::AttachView(IPlugVST3View& view)
{
  // One view is attached at a time; attaching the same view again succeeds.
  if (mAttachedView && mAttachedView != &view)
    return false;
  mAttachedView = &view;
  return true;
}

void IPlugVST3::DetachView(IPlugVST3View& view)
{
  if (mAttachedView == &view)
    mAttachedView = nullptr;
}

bool IPlugVST3::RequestHostResize(int width, int height)
{
  return mAttachedView && mAttachedView->RequestResize(width, height);
}

bool IPlugVST3::RunIdleTimerOn(vst3::IRunLoop* runLoop)
{
  // A timer already running, such as one started in initialize, is kept and counts as success;
  // mIdleTimerOfView marks only a timer the view started, so StopIdleTimerOfView leaves any other
  // running.
  if (mIdleTimer.Running())
    return true;
  mIdleTimerOfView = mIdleTimer.Start(runLoop);
  return mIdleTimerOfView;
}

void IPlugVST3::StopIdleTimerOfView()
{
  if (!mIdleTimerOfView)
    return;
  mIdleTimer.Stop();
  mIdleTimerOfView = false;
}

vst3::tresult IPlugVST3::setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                            vst3::SpeakerArrangement* outputs, vst3::int32 numOuts)
{
  // The first entry of each array is taken only after AcceptsArrangements has approved them; the
  // connections made for the old arrangement are dropped.
  if (!AcceptsArrangements(inputs, numIns, outputs, numOuts))
    return vst3::kResultFalse;
  AudioBuses(vst3::kInput).front().arrangement = inputs[0];
  AudioBuses(vst3::kOutput).front().arrangement = outputs[0];
  ClearConnections();
  return vst3::kResultTrue;
}

vst3::tresult IPlugVST3::canProcessSampleSize(vst3::int32 symbolicSampleSize)
{
  return symbolicSampleSize == vst3::kSample32 || symbolicSampleSize == vst3::kSample64 ? vst3::kResultTrue
                                                                                       : vst3::kResultFalse;
}

vst3::uint32 IPlugVST3::getLatencySamples()
{
  // A negative latency reports 0 rather than wrapping to a huge unsigned value.
  return static_cast<vst3::uint32>(std::max(LatencySamples(), 0));
}

vst3::uint32 IPlugVST3::getTailSamples()
{
  return vst3::kNoTail;
}

vst3::tresult IPlugVST3::setupProcessing(vst3::ProcessSetup& setup)
{
  try
  {
    // Exceptions become kInternalError here and in the other host calls, so none crosses the
    // interface.
    return SetupProcessing(setup, ArrangedChannels(vst3::kInput), ArrangedChannels(vst3::kOutput)) ? vst3::kResultOk
                                                                                                  : vst3::kResultFalse;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

vst3::tresult IPlugVST3::setActive(vst3::TBool state)
{
  try
  {
    // Activation applies the first buses' channel counts before the base activates; deactivation
    // only passes through.
    if (state)
      ActivateArrangement(ArrangedChannels(vst3::kInput), ArrangedChannels(vst3::kOutput));
    return SingleComponentEffect::setActive(state);
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

int IPlugVST3::ArrangedChannels(vst3::BusDirection dir)
{
  const std::vector<AudioBus>& buses = AudioBuses(dir);
  // 0 channels when a direction has no bus or its first bus is inactive.
  return !buses.empty() && buses.front().active ? vst3::ChannelCount(buses.front().arrangement) : 0;
}

vst3::tresult IPlugVST3::setProcessing(vst3::TBool state)
{
  try
  {
    SetProcessingState(state != 0);
    return vst3::kResultOk;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

vst3::tresult IPlugVST3::process(vst3::ProcessData& data)
{
  try
  {
    // Parameter changes go in before the audio, so this block already uses them.
    ProcessParameterChanges(data.inputParameterChanges);
    ProcessAudio(data);
    return vst3::kResultOk;
  }
  catch (...)
  {
    return vst3::kInternalError;
  }
}

IParam* IPlugVST3::ParamOfId(vst3::ParamID id)
{
  // Parameter IDs are the parameter indexes; an ID of NParams or above gives null.
  return id < static_cast<vst3::ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr;
}

void IPlugVST3::OnParamChangeFromProcessor(vst3::ParamID id, double normalizedValue)
{
  if (IParam* param = ParamOfId(id))
  {
    param->SetNormalized(normalizedValue);
    // The editor gets the value the parameter holds after setting, not the raw one sent.
    QueueParamChangeForEditor(static_cast<int>(id), param->GetNormalized());
  }
}

vst3::tresult IPlugVST3::setParamNormalized(vst3::ParamID id, vst3::ParamValue value)
{
  // Clamped once, so that the controller and the parameter hold the same value (a NaN stays NaN and is refused).
  const vst3::ParamValue clamped = std::clamp(value, 0.0, 1.0);
  const vst3::tresult result = SingleComponentEffect::setParamNormalized(id, clamped);
  if (result != vst3::kResultOk)
    return result;
  if (IParam* param = ParamOfId(id))
  {
    param->SetNormalized(clamped);
    // The delegate gets the controller's value read back, so both agree.
    SendParameterValueFromDelegate(static_cast<int>(id), getParamNormalized(id));
  }
  return vst3::kResultOk;
}

vst3::tresult IPlugVST3::SaveComponentState(vst3::IBStream* state)
{
  if (!state)
    return vst3::kResultFalse;
  try
  {
    std::vector<uint8_t> chunk;
    if (!SerializeParams(chunk))
      return vst3::kResultFalse;
    // The state is the parameter chunk followed by four bytes of bypass flag, low byte first: 1,
    // 0, 0, 0 when bypassed.
    const uint8_t flag[4] = {static_cast<uint8_t>(IsBypassed() ? 1 : 0), 0, 0, 0};
    return WriteAll(*state, chunk.data(), chunk.size()) && WriteAll(*state, flag, sizeof(flag)) ? vst3::kResultOk
                                                                                                 : vst3::kResultFalse;
  }
  catch (...)
  {
    return vst3::kResultFalse;
  }
}

vst3::tresult IPlugVST3::LoadComponentState(vst3::IBStream* state)
{
  if (!state)
    return vst3::kResultFalse;
  try
  {
    std::vector<uint8_t> chunk;
    uint8_t buffer[kStateReadSize];
    for (;;)
    {
      vst3::int32 delivered = 0;
      // The whole remaining stream is gathered until a read fails or delivers nothing.
      if (state->read(buffer, kStateReadSize, &delivered) != vst3::kResultOk || delivered <= 0)
        break;
      chunk.insert(chunk.end(), buffer, buffer + std::min(delivered, kStateReadSize));
    }
    // A negative result means the chunk could not be read; otherwise it is where the parameter
    // block ends.
    const int end = UnserializeParams(chunk, 0);
    if (end < 0)
      return vst3::kResultFalse;

    // The flag is read where the parameter block ends, from the start of the host's stream.
    state->seek(end, vst3::IBStream::kIBSeekSet, nullptr);
    uint8_t flag[4] = {0, 0, 0, 0};
    if (state->read(flag, sizeof(flag), nullptr) != vst3::kResultOk)
      return vst3::kResultFalse;
    // Bytes 1, 0, 0, 0 give 1; the clamp below turns any positive value into 1.0 and zero or
    // negative into 0.0.
    const int32_t bypass = static_cast<int32_t>(static_cast<uint32_t>(flag[0]) | static_cast<uint32_t>(flag[1]) << 8 |
                                                static_cast<uint32_t>(flag[2]) << 16 |
                                                static_cast<uint32_t>(flag[3]) << 24);

    // The controller's copies take the restored values, the bypass parameter its flag, and then
    // each parameter goes to the delegate.
    MirrorParamValues(*this, mParameters);
    if (vst3::Parameter* bypassParam = mParameters.Find(kBypassParamId))
      bypassParam->SetNormalized(std::clamp(static_cast<double>(bypass), 0.0, 1.0));
    for (int i = 0; i < NParams(); ++i)
      SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized());
    return vst3::kResultOk;
  }
  catch (...)
  {
    return vst3::kResultFalse;
  }
}

// All state lives in the component state, so the controller reads and writes none.
vst3::tresult IPlugVST3::LoadControllerState(vst3::IBStream*)
{
  return vst3::kResultOk;
}

vst3::tresult IPlugVST3::SaveControllerState(vst3::IBStream*)
{
  return vst3::kResultOk;
}

vst3::tresult IPlugVST3::getMidiControllerAssignment(vst3::int32, vst3::int16, vst3::CtrlNumber, vst3::ParamID&)
{
  // No MIDI controller is mapped to a parameter.
  return vst3::kResultFalse;
}

vst3::tresult IPlugVST3::setChannelContextInfos(vst3::IAttributeList*)
{
  return vst3::kResultOk;
}

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx)
{
  if (vst3::IComponentHandler* handler = ComponentHandler())
    handler->beginEdit(static_cast<vst3::ParamID>(paramIdx));
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  // The controller's copy is updated first, so getParamNormalized agrees with what the host is
  // told; without a component handler only that copy changes.
  if (vst3::Parameter* parameter = mParameters.Find(static_cast<vst3::ParamID>(paramIdx)))
    parameter->SetNormalized(normalizedValue);
  if (vst3::IComponentHandler* handler = ComponentHandler())
    handler->performEdit(static_cast<vst3::ParamID>(paramIdx), normalizedValue);
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx)
{
  if (vst3::IComponentHandler* handler = ComponentHandler())
    handler->endEdit(static_cast<vst3::ParamID>(paramIdx));
}

} // namespace iplug
