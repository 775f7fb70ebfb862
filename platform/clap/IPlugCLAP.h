// The CLAP wrapper: turns a CLAP host's calls into the plug-in's hooks, and presents its parameters, state and ports.
#pragma once

#include "ClapInstanceInfo.h"
#include "ClapParamEdit.h"
#include "ClapPluginHelper.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "ParamChangeQueue.h"

#include <memory>
#include <utility>
#include <vector>

namespace iplug {

class IPlugCLAP : public IPlugAPIBase, public IPlugProcessor, public ClapPluginHelper
{
public:
  IPlugCLAP(const ClapInstanceInfo& info, const PluginConfigRecord& config);

  // Periods of the two host timers: the plug-in's idle hook, and the editor's repaint of dirty controls.
  static constexpr uint32_t kIdleTimerMs = 20;
  static constexpr uint32_t kDisplayTickMs = 16;

  // How a CLAP host sees a parameter's value: continuous parameters normalised, the others plain.
  static bool IsContinuous(const IParam& param) { return param.Type() == IParam::kTypeDouble; }
  static double ClapValue(const IParam& param) { return IsContinuous(param) ? param.GetNormalized() : param.Value(); }

protected:
  // Edits made in the editor, on the main thread.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

  bool PluginInit() override;
  bool PluginActivate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) override;
  void PluginReset() override;
  clap_process_status PluginProcess(const clap_process& process) override;

  bool ImplementsParams() const override { return true; }
  uint32_t ParamsCount() const override { return static_cast<uint32_t>(NParams()); }
  bool ParamsInfo(uint32_t index, clap_param_info& info) const override;
  bool ParamsValue(clap_id id, double& value) const override;
  bool ParamsValueToText(clap_id id, double value, char* buffer, uint32_t capacity) const override;
  bool ParamsTextToValue(clap_id id, const char* text, double& value) const override;
  void ParamsFlush(const clap_input_events* in, const clap_output_events* out) override;

  bool ImplementsState() const override { return true; }
  bool StateSave(const clap_ostream& stream) override;
  bool StateLoad(const clap_istream& stream) override;

  bool ImplementsAudioPorts() const override { return true; }
  uint32_t AudioPortsCount(bool isInput) const override;
  bool AudioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info& info) const override;

  bool ImplementsAudioPortsConfig() const override { return true; }
  uint32_t AudioPortsConfigCount() const override { return static_cast<uint32_t>(ChannelConfigs().size()); }
  bool AudioPortsConfigInfo(uint32_t index, clap_audio_ports_config& config) const override;
  bool AudioPortsConfigSelect(clap_id configId) override;

  bool ImplementsLatency() const override { return true; }
  uint32_t LatencyGet() const override { return static_cast<uint32_t>(LatencySamples()); }

  bool ImplementsTail() const override { return true; }
  uint32_t TailGet() const override { return 0; }

  bool ImplementsRender() const override { return true; }
  bool RenderSet(clap_plugin_render_mode) override { return true; }

  // The editor as an X11 child window of the host's window, driven by the host's run loop.
  void PluginDestroy() override;
  bool ImplementsGui() const override { return HasEditor(); }
  bool GuiIsApiSupported(const char* api, bool isFloating) const override;
  bool GuiCreate(const char* api, bool isFloating) override;
  void GuiDestroy() override;
  bool GuiSetScale(double scale) override;
  bool GuiGetSize(uint32_t& width, uint32_t& height) const override;
  bool GuiCanResize() const override { return HostCanResize(); }
  bool GuiAdjustSize(uint32_t& width, uint32_t& height) const override;
  bool GuiSetSize(uint32_t width, uint32_t height) override;
  bool GuiSetParent(const clap_window& window) override;
  bool GuiShow() override;
  bool GuiHide() override;
  // A host that grants request_resize need not call set_size: the editor resizes its window itself.
  bool RequestHostResize(int width, int height) override;

  bool ImplementsTimerSupport() const override { return true; }
  void TimerOnTimer(clap_id timerId) override;
  bool ImplementsPosixFdSupport() const override { return true; }
  void PosixFdOnFd(int fd, clap_posix_fd_flags_t flags) override;

private:
  const IParam* FindParam(clap_id id) const;
  int ConfigChannels(size_t configIdx, ERoute direction) const;
  // The configuration with that many channels on both sides, or kNoConfig.
  size_t FindConfig(int channels) const;
  static constexpr size_t kNoConfig = SIZE_MAX;
  void ApplyInputEvents(const clap_input_events* in);
  void ProcessAudio(const clap_process& process);
  void EmitOutputEvents(const clap_output_events* out);
  void QueueEditForHost(uint16_t type, int paramIdx, double value);

  // The idle timer runs from init, or from the first open when the host gave none at init, until destroy.
  void StartIdleTimer();
  // Opens the editor into the parent and hands its descriptor and display tick to the host's run
  // loop; marks it shown. On any failure the editor is closed again and the answer is false.
  bool OpenDrivenEditor(unsigned long parent);
  // Registers the open editor's descriptor and display tick with the host; false (and a line in
  // the host's log) when the display tick or the idle timer is missing. A descriptor the host does
  // not watch is read at each display tick instead.
  bool DriveEditor();
  // Takes the descriptor and display tick back from the host; they must go before the window.
  void StopDrivingEditor();
  // Marks the editor not shown.
  void CloseDrivenEditor();

  std::shared_ptr<const clap_plugin_descriptor> mDescriptor;
  // The producer is the main thread; the consumer is whichever thread the host sends events from
  // (process or flush), never two at once. An edit is taken off only once the host accepted it.
  ParamChangeQueue<1024, ClapParamEdit> mEditsForHost;
  size_t mConfigIdx = 0;

  // Main thread only.
  clap_id mIdleTimer = CLAP_INVALID_ID;
  clap_id mDisplayTimer = CLAP_INVALID_ID;
  // The open editor's descriptor while the host watches it, else -1.
  int mEditorFd = -1;
  bool mGuiCreated = false;
  bool mGuiShown = false;
  unsigned long mGuiParent = 0;
  // The sizes asked of the host that it has still to answer with set_size, oldest first; the
  // oldest go beyond kMaxRequestedSizes, as from a host that never answers.
  static constexpr size_t kMaxRequestedSizes = 64;
  std::vector<std::pair<int, int>> mRequestedSizes;
};

} // namespace iplug
