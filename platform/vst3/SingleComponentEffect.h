// One object that is a VST3 component, audio processor and edit controller at once, with its buses, parameters and units.
#pragma once

#include "IAudioProcessor.h"
#include "IComponent.h"
#include "IEditController.h"
#include "IUnitInfo.h"
#include "ParameterContainer.h"
#include "RefCount.h"

#include <string>
#include <vector>

namespace vst3 {

// IComponent and IEditController both name their state calls setState and getState; these two
// bases give each interface's pair its own name, so that the component and the controller can
// answer differently.
class ComponentStateCalls : public IComponent
{
public:
  tresult setState(IBStream* state) final { return LoadComponentState(state); }
  tresult getState(IBStream* state) final { return SaveComponentState(state); }

protected:
  virtual tresult LoadComponentState(IBStream* state) = 0;
  virtual tresult SaveComponentState(IBStream* state) = 0;
};

class ControllerStateCalls : public IEditController
{
public:
  tresult setState(IBStream* state) final { return LoadControllerState(state); }
  tresult getState(IBStream* state) final { return SaveControllerState(state); }

protected:
  virtual tresult LoadControllerState(IBStream* state) = 0;
  virtual tresult SaveControllerState(IBStream* state) = 0;
};

class SingleComponentEffect : public ComponentStateCalls,
                              public IAudioProcessor,
                              public ControllerStateCalls,
                              public IUnitInfo,
                              public IProcessContextRequirements
{
public:
  SingleComponentEffect() = default;
  SingleComponentEffect(const SingleComponentEffect&) = delete;
  SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

  // FUnknown. The last release deletes the whole object.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // IPluginBase, shared by the component and the controller.
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  // IComponent
  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(IoMode mode) override;
  int32 getBusCount(MediaType type, BusDirection dir) override;
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;

  // IAudioProcessor: the rest is the derived processor's.
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;

  // IEditController
  tresult setComponentState(IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  // IUnitInfo
  int32 getUnitCount() override;
  tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 getProgramListCount() override;
  tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
  tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                         String128 attributeValue) override;
  tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) override;
  UnitID getSelectedUnit() override;
  tresult selectUnit(UnitID unitId) override;
  tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) override;
  tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  // IProcessContextRequirements: the effect reads nothing of the host's transport.
  uint32 getProcessContextRequirements() override { return 0; }

protected:
  struct AudioBus
  {
    std::string name;
    SpeakerArrangement arrangement;
    bool active;
  };

  virtual ~SingleComponentEffect();

  // Interfaces a derived object offers beyond these; null when it offers none of that identifier.
  virtual FUnknown* QueryExtraInterface(const TUID iid);
  // The editor view; none unless a derived object makes one.
  virtual IPlugView* CreateView(FIDString name);

  void AddAudioBus(BusDirection dir, std::string name, SpeakerArrangement arrangement);
  std::vector<AudioBus>& AudioBuses(BusDirection dir) { return dir == kInput ? mInputBuses : mOutputBuses; }
  void AddUnit(UnitID id, UnitID parentId, std::string_view name);
  IComponentHandler* ComponentHandler() const { return mComponentHandler; }

  ParameterContainer mParameters;

private:
  std::vector<AudioBus>* Buses(MediaType type, BusDirection dir);

  RefCount mRefCount;
  FUnknown* mHostContext = nullptr;
  IComponentHandler* mComponentHandler = nullptr;
  std::vector<AudioBus> mInputBuses;
  std::vector<AudioBus> mOutputBuses;
  std::vector<UnitInfo> mUnits;
  UnitID mSelectedUnit = kRootUnitId;
};

} // namespace vst3
