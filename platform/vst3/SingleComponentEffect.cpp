// Reference counting, interface lookup, buses, parameter list and units of the single-component effect.
#include "SingleComponentEffect.h"

#include "SpeakerArrangement.h"
#include "Utf16String.h"

namespace vst3 {

SingleComponentEffect::~SingleComponentEffect()
{
  // When the last reference goes, this releases any component handler and host context the host
  // left set. terminate clears both pointers, so a host that already called it causes no second
  // release.
  terminate();
}

tresult SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  FUnknown* found = nullptr;
  // FUnknown and IPluginBase resolve through the IComponent base, so a query for any of the three
  // yields the same pointer. Each static_cast picks a base subobject whose address differs between
  // bases here, so the pointer handed out must be cast rather than being this itself.
  if (IidEqual(iid, vst3::FUnknown::iid) || IidEqual(iid, IPluginBase::iid) || IidEqual(iid, IComponent::iid))
    found = static_cast<IComponent*>(this);
  else if (IidEqual(iid, IAudioProcessor::iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (IidEqual(iid, IEditController::iid))
    found = static_cast<IEditController*>(this);
  else if (IidEqual(iid, IUnitInfo::iid))
    found = static_cast<IUnitInfo*>(this);
  else if (IidEqual(iid, IProcessContextRequirements::iid))
    found = static_cast<IProcessContextRequirements*>(this);
  else if (iid)
    found = QueryExtraInterface(iid);
  // A null iid never reaches QueryExtraInterface and ends here with kNoInterface, as does any
  // identifier that neither these bases nor the derived object offer.
  if (!found)
  {
    *obj = nullptr;
    return kNoInterface;
  }
  // The reference is taken for the caller, who gives it back through the returned pointer; every
  // interface shares the one mRefCount.
  addRef();
  *obj = found;
  return kResultOk;
}

uint32 SingleComponentEffect::addRef()
{
  return mRefCount.Add();
}

uint32 SingleComponentEffect::release()
{
  // remaining is a local copy, so returning it after delete reads no member of the freed object.
  const uint32 remaining = mRefCount.Drop();
  if (remaining == 0)
    delete this;
  return remaining;
}

FUnknown* SingleComponentEffect::QueryExtraInterface(const TUID)
{
  return nullptr;
}

tresult SingleComponentEffect::initialize(FUnknown* context)
{
  // A second initialize is refused and the first context is kept; a null context is accepted and
  // leaves nothing to release.
  if (mHostContext)
    return kResultFalse;
  mHostContext = context;
  if (mHostContext)
    mHostContext->addRef();
  return kResultOk;
}

tresult SingleComponentEffect::terminate()
{
  // Both pointers are cleared after their release, so calling terminate again, as the destructor
  // does, releases nothing twice.
  if (mComponentHandler)
    mComponentHandler->release();
  mComponentHandler = nullptr;
  if (mHostContext)
    mHostContext->release();
  mHostContext = nullptr;
  return kResultOk;
}

tresult SingleComponentEffect::getControllerClassId(TUID)
{
  // The controller is this object: there is no separate controller class.
  return kNotImplemented;
}

tresult SingleComponentEffect::setIoMode(IoMode)
{
  return kNotImplemented;
}

std::vector<SingleComponentEffect::AudioBus>* SingleComponentEffect::Buses(MediaType type, BusDirection dir)
{
  // Only audio buses are kept: event buses and any other media type count as none, and the index
  // checks of the callers reject them.
  if (type != kAudio || (dir != kInput && dir != kOutput))
    return nullptr;
  return &AudioBuses(dir);
}

void SingleComponentEffect::AddAudioBus(BusDirection dir, std::string name, SpeakerArrangement arrangement)
{
  AudioBuses(dir).push_back({std::move(name), arrangement, true});
}

int32 SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
  const auto* buses = Buses(type, dir);
  return buses ? static_cast<int32>(buses->size()) : 0;
}

tresult SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  const auto* buses = Buses(type, dir);
  if (!buses || index < 0 || index >= static_cast<int32>(buses->size()))
    return kInvalidArgument;
  const AudioBus& ours = (*buses)[index];
  bus = BusInfo{};
  bus.mediaType = type;
  bus.direction = dir;
  // The channel count is the number of set speaker bits: k51 gives 6 and kStereo gives 2.
  bus.channelCount = ChannelCount(ours.arrangement);
  CopyUtf8ToUtf16(ours.name, bus.name);
  // The first bus of each direction is reported as the main bus and every later one as auxiliary.
  bus.busType = index == 0 ? kMain : kAux;
  // This is reported as active by default whatever the stored active flag says; only activateBus
  // changes that flag.
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
  return kNotImplemented;
}

tresult SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  // Any nonzero state counts as on.
  auto* buses = Buses(type, dir);
  if (!buses || index < 0 || index >= static_cast<int32>(buses->size()))
    return kInvalidArgument;
  (*buses)[index].active = state != 0;
  return kResultOk;
}

tresult SingleComponentEffect::setActive(TBool)
{
  // Activation needs no work here, so every state is accepted.
  return kResultOk;
}

tresult SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  const auto* buses = Buses(kAudio, dir);
  if (!buses || index < 0 || index >= static_cast<int32>(buses->size()))
    return kInvalidArgument;
  arr = (*buses)[index].arrangement;
  return kResultOk;
}

tresult SingleComponentEffect::setComponentState(IBStream*)
{
  // The controller and the component are one object: the component's state is the controller's.
  return kResultOk;
}

int32 SingleComponentEffect::getParameterCount()
{
  return mParameters.Count();
}

tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  const Parameter* parameter = mParameters.AtIndex(paramIndex);
  // An index outside 0..Count()-1 finds no parameter, and the call fails without touching info.
  if (!parameter)
    return kResultFalse;
  info = parameter->Info();
  return kResultOk;
}

tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !string)
    return kResultFalse;
  // Exceptions from the parameter's text conversion are caught so that none crosses the interface
  // into the host; the host sees kInternalError instead.
  try
  {
    parameter->ToString(valueNormalized, string);
    return kResultOk;
  }
  catch (...)
  {
    return kInternalError;
  }
}

tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !string)
    return kResultFalse;
  try
  {
    // The host's text is read up to its terminating zero or 128 code units, whichever comes first,
    // and is handed to the parameter as UTF-8.
    return parameter->FromString(Utf16ToUtf8(string, 128), valueNormalized) ? kResultOk : kResultFalse;
  }
  catch (...)
  {
    return kInternalError;
  }
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  const Parameter* parameter = mParameters.Find(id);
  // An unknown id passes the value through unchanged, so 0.25 stays 0.25.
  return parameter ? parameter->ToPlain(valueNormalized) : valueNormalized;
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  const Parameter* parameter = mParameters.Find(id);
  return parameter ? parameter->ToNormalized(plainValue) : plainValue;
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id)
{
  const Parameter* parameter = mParameters.Find(id);
  // An unknown id reads as 0.0.
  return parameter ? parameter->Normalized() : 0.0;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
  Parameter* parameter = mParameters.Find(id);
  if (!parameter)
    return kResultFalse;
  // Only NaN compares unequal to itself, and it is refused after the id check. Finite values
  // outside 0..1 are clamped by SetNormalized, so 1.5 is stored as 1.0.
  if (value != value)
    return kInvalidArgument;
  parameter->SetNormalized(value);
  return kResultOk;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
  // Setting the held handler again must not release it first, because that could drop its last
  // reference before it is taken again.
  if (handler == mComponentHandler)
    return kResultOk;
  if (mComponentHandler)
    mComponentHandler->release();
  mComponentHandler = handler;
  // A null handler simply leaves none held.
  if (mComponentHandler)
    mComponentHandler->addRef();
  return kResultOk;
}

IPlugView* SingleComponentEffect::createView(FIDString name)
{
  try
  {
    // A derived CreateView that throws gives the host no view rather than an exception.
    return CreateView(name);
  }
  catch (...)
  {
    return nullptr;
  }
}

IPlugView* SingleComponentEffect::CreateView(FIDString)
{
  return nullptr;
}

void SingleComponentEffect::AddUnit(UnitID id, UnitID parentId, std::string_view name)
{
  UnitInfo unit{};
  unit.id = id;
  unit.parentUnitId = parentId;
  CopyUtf8ToUtf16(name, unit.name);
  // Units carry no program list, in line with getProgramListCount reporting none.
  unit.programListId = kNoProgramListId;
  mUnits.push_back(unit);
}

int32 SingleComponentEffect::getUnitCount()
{
  return static_cast<int32>(mUnits.size());
}

tresult SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
  if (unitIndex < 0 || unitIndex >= static_cast<int32>(mUnits.size()))
    return kResultFalse;
  // Units are reported in the order AddUnit added them.
  info = mUnits[unitIndex];
  return kResultOk;
}

int32 SingleComponentEffect::getProgramListCount()
{
  // No program lists exist, so each program query below fails.
  return 0;
}

tresult SingleComponentEffect::getProgramListInfo(int32, ProgramListInfo&)
{
  return kResultFalse;
}

tresult SingleComponentEffect::getProgramName(ProgramListID, int32, String128)
{
  return kResultFalse;
}

tresult SingleComponentEffect::getProgramInfo(ProgramListID, int32, CString, String128)
{
  return kResultFalse;
}

tresult SingleComponentEffect::hasProgramPitchNames(ProgramListID, int32)
{
  return kResultFalse;
}

tresult SingleComponentEffect::getProgramPitchName(ProgramListID, int32, int16, String128)
{
  return kResultFalse;
}

UnitID SingleComponentEffect::getSelectedUnit()
{
  return mSelectedUnit;
}

tresult SingleComponentEffect::selectUnit(UnitID unitId)
{
  // Any id is stored, whether or not AddUnit added a unit with it.
  mSelectedUnit = unitId;
  return kResultOk;
}

tresult SingleComponentEffect::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&)
{
  // No bus is tied to a unit.
  return kResultFalse;
}

tresult SingleComponentEffect::setUnitProgramData(int32, int32, IBStream*)
{
  return kNotImplemented;
}

} // namespace vst3
