// The CLAP wrapper: turns a CLAP host's calls into the plug-in's hooks, and presents its parameters, state and ports.
#pragma once

#include "ClapInstanceInfo.h"
#include "ClapParamEditQueue.h"
#include "ClapPluginHelper.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

#include <memory>

namespace iplug {

class IPlugCLAP : public IPlugAPIBase, public IPlugProcessor, public ClapPluginHelper
{
public:
  IPlugCLAP(const ClapInstanceInfo& info, const PluginConfigRecord& config);

  // The largest block the engine is handed at once; longer host blocks run in pieces.
  static constexpr uint32_t kMaxBlockFrames = 16384;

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

  std::shared_ptr<const clap_plugin_descriptor> mDescriptor;
  ClapParamEditQueue<1024> mEditsForHost;
  size_t mConfigIdx = 0;
};

} // namespace iplug
