// The VST3 wrapper base of a plug-in class: one object that is the host's component, processor and edit controller.
#pragma once

#include "IEditController.h"
#include "IInfoListener.h"
#include "IPlugAPIBase.h"
#include "IPlugVST3ControllerBase.h"
#include "IPlugVST3ProcessorBase.h"
#include "IPlugVST3View.h"
#include "IdleTimer.h"
#include "SingleComponentEffect.h"

namespace iplug {

// A VST3 host hands nothing to the plug-in's constructor.
struct Vst3InstanceInfo
{
};

class IPlugVST3 : public IPlugAPIBase,
                  public IPlugVST3ProcessorBase,
                  public IPlugVST3ControllerBase,
                  public vst3::SingleComponentEffect,
                  public vst3::IMidiMapping,
                  public vst3::IInfoListener
{
public:
  IPlugVST3(const Vst3InstanceInfo& info, const PluginConfigRecord& config);

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  vst3::uint32 release() override;

  // Builds the controller's parameter list and units (the plug-in has defined its parameters by now)
  // and starts the idle timer on the run loop of the host's context, when it offers one (asked
  // once: the run loop is kept until terminate).
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  // Set-up and activation prepare the engine for the arranged buses' channels on the main thread.
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult setActive(vst3::TBool state) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override;

  // Also sets the plug-in's parameter at once and shows it in the editor.
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;

  // No MIDI input: no controller is mapped to a parameter.
  vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                            vst3::CtrlNumber midiControllerNumber, vst3::ParamID& id) override;
  // The track's name and colour are of no use to the plug-in.
  vst3::tresult setChannelContextInfos(vst3::IAttributeList* list) override;

  // The editor has one window: at most one view is attached at a time. AttachView answers
  // false while another view is attached.
  bool AttachView(IPlugVST3View& view);
  void DetachView(IPlugVST3View& view);
  // The run loop of the host's context, null when it offers none; valid until terminate.
  vst3::IRunLoop* ContextRunLoop() const { return mContextRunLoop; }
  // For hosts whose context offers no run loop: the idle timer runs on the run loop of the
  // attached view until the view lets it go. Answers whether the idle timer runs, on either.
  bool RunIdleTimerOn(vst3::IRunLoop* runLoop);
  void StopIdleTimerOfView();

protected:
  ~IPlugVST3() override;

  // The component state: the parameter block, then the 4-byte bypass flag.
  vst3::tresult LoadComponentState(vst3::IBStream* state) override;
  vst3::tresult SaveComponentState(vst3::IBStream* state) override;
  // The controller keeps no state of its own.
  vst3::tresult LoadControllerState(vst3::IBStream* state) override;
  vst3::tresult SaveControllerState(vst3::IBStream* state) override;

  vst3::FUnknown* QueryExtraInterface(const vst3::TUID iid) override;
  // A view for the name "editor" when the plug-in has an editor.
  vst3::IPlugView* CreateView(vst3::FIDString name) override;
  // Through the frame of the attached view.
  bool RequestHostResize(int width, int height) override;

  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

private:
  void OnParamChangeFromProcessor(vst3::ParamID id, double normalizedValue) override;
  IParam* ParamOfId(vst3::ParamID id);
  // The channels the main bus of that direction carries: its arrangement's while it is active, else none.
  int ArrangedChannels(vst3::BusDirection dir);

  vst3::IRunLoop* mContextRunLoop = nullptr;
  IdleTimer mIdleTimer;
  bool mIdleTimerOfView = false;
  IPlugVST3View* mAttachedView = nullptr;
};

} // namespace iplug
