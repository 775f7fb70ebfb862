// Parameters, state, ports and processing of the CLAP wrapper.
#include "IPlugCLAP.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace iplug {

namespace {

// Copies text into a fixed CLAP character array, cut to fit with its terminating zero.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text)
{
  // For N = 256 and a 300-character text, length is 255: 255 bytes are copied and the zero goes at
  // index 255, so the array always ends terminated.
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

// An empty type stands for "unspecified", as a null one would; some hosts cannot take null.
const char* PortType(int channels)
{
  // Only 1 and 2 channels have a named CLAP port type. Every other count, 0 included, gets the
  // empty string, and AudioPortsConfigInfo tests that emptiness to choose a configuration's name.
  switch (channels)
  {
    case 1:
      return CLAP_PORT_MONO;
    case 2:
      return CLAP_PORT_STEREO;
    default:
      return "";
  }
}

int ChannelCount(const clap_audio_buffer* buffer)
{
  // The host's unsigned count is capped at INT_MAX so the cast can never turn negative; 0xFFFFFFFF
  // becomes INT_MAX rather than -1. The caller must already have checked buffer for null.
  return static_cast<int>(std::min<uint32_t>(buffer->channel_count, INT_MAX));
}

} // namespace

// The base gets only the raw descriptor pointer, while mDescriptor holds its own reference to the
// same descriptor.
IPlugCLAP::IPlugCLAP(const ClapInstanceInfo& info, const PluginConfigRecord& config)
  : IPlugAPIBase(config)
  , IPlugProcessor(config)
  , ClapPluginHelper(info.descriptor.get(), info.host)
  , mDescriptor(info.descriptor)
{
}

const IParam* IPlugCLAP::FindParam(clap_id id) const
{
  // A CLAP id is the parameter index itself. Any id at or above NParams(), CLAP_INVALID_ID among
  // them, gives null, and every caller below relies on that null as its only range check.
  return id < static_cast<clap_id>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr;
}

void IPlugCLAP::BeginInformHostOfParamChange(int paramIdx)
{
  // Gesture events carry no value; EmitOutputEvents never reads the 0.0 for them.
  QueueEditForHost(CLAP_EVENT_PARAM_GESTURE_BEGIN, paramIdx, 0.0);
}

void IPlugCLAP::InformHostOfParamChange(int paramIdx, double)
{
  // The passed value is dropped. The event carries the parameter's current value in the same form
  // ParamsValue reports through ClapValue.
  QueueEditForHost(CLAP_EVENT_PARAM_VALUE, paramIdx, ClapValue(*GetParam(paramIdx)));
}

void IPlugCLAP::EndInformHostOfParamChange(int paramIdx)
{
  QueueEditForHost(CLAP_EVENT_PARAM_GESTURE_END, paramIdx, 0.0);
}

void IPlugCLAP::QueueEditForHost(uint16_t type, int paramIdx, double value)
{
  // Edits wait in mEditsForHost in order until EmitOutputEvents drains them into a process block's
  // or a flush's output list.
  mEditsForHost.Push({type, static_cast<clap_id>(paramIdx), value});
  // While processing, the next block carries the edit to the host.
  if (!IsProcessing())
    HostProxy().RequestParamFlush();
}

bool IPlugCLAP::PluginInit()
{
  // Start in the configuration as wide as the host's track, else in stereo.
  size_t configIdx = FindConfig(HostProxy().TrackChannelCount());
  // A track width with no matching configuration falls back to stereo. With no stereo
  // configuration either, index 0 is used. Example: a 6-channel track with only mono and stereo
  // configurations starts in stereo.
  if (configIdx == kNoConfig)
    configIdx = FindConfig(2);
  mConfigIdx = configIdx == kNoConfig ? 0 : configIdx;
  StartIdleTimer();
  return true;
}

size_t IPlugCLAP::FindConfig(int channels) const
{
  // The first match in list order wins, so among duplicates the lowest index is chosen. A channel
  // count of 0 or less never matches.
  for (size_t idx = 0; idx < ChannelConfigs().size(); ++idx)
    if (channels > 0 && ConfigChannels(idx, kInput) == channels && ConfigChannels(idx, kOutput) == channels)
      return idx;
  return kNoConfig;
}

bool IPlugCLAP::PluginActivate(double sampleRate, uint32_t, uint32_t maxFrames)
{
  // NaN, infinite, zero and negative rates refuse activation before any engine state is touched.
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
    return false;
  SetSampleRate(sampleRate);
  // A maxFrames of 0 becomes 1, and anything above kMaxBlockFrames is capped. minFrames is not
  // used.
  SetBlockSize(static_cast<int>(std::clamp<uint32_t>(maxFrames, 1, kMaxBlockFrames)));
  // The selected configuration's ports are what the blocks will carry: the reset builds for them here.
  AnnounceConnections(ConfigChannels(mConfigIdx, kInput), ConfigChannels(mConfigIdx, kOutput));
  // The reset comes last, once the rate, block size and connections it builds for are all set.
  ResetEngine();
  return true;
}

void IPlugCLAP::PluginReset()
{
  ResetEngine();
}

clap_process_status IPlugCLAP::PluginProcess(const clap_process& process)
{
  // Events are applied before the audio, and their time offsets are not read. Every change
  // therefore holds for the whole block.
  ApplyInputEvents(process.in_events);
  ProcessAudio(process);
  EmitOutputEvents(process.out_events);
  return CLAP_PROCESS_CONTINUE;
}

void IPlugCLAP::ApplyInputEvents(const clap_input_events* in)
{
  // A list without size or get is treated as empty.
  if (!in || !in->size || !in->get)
    return;
  const uint32_t count = in->size(in);
  for (uint32_t i = 0; i < count; ++i)
  {
    const clap_event_header* header = in->get(in, i);
    // Skipping other spaces, other types and headers smaller than a param-value event means the
    // cast below never reads past what the host supplied.
    if (!header || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE ||
        header->size < sizeof(clap_event_param_value))
      continue;
    const auto& event = *reinterpret_cast<const clap_event_param_value*>(header);
    if (!FindParam(event.param_id))
      continue;
    const int paramIdx = static_cast<int>(event.param_id);
    IParam& param = *GetParam(paramIdx);
    // Continuous parameters travel normalized 0..1, matching the range ParamsInfo reports, and
    // stepped ones travel as plain values.
    if (IsContinuous(param))
      param.SetNormalized(event.value);
    else
      param.Set(event.value);
    QueueParamChangeForEditor(paramIdx, param.GetNormalized());
  }
}

void IPlugCLAP::ProcessAudio(const clap_process& process)
{
  // Only the first port on each side is read, matching the single port per direction that
  // AudioPortsCount announces.
  const clap_audio_buffer* in = process.audio_inputs_count > 0 ? process.audio_inputs : nullptr;
  const clap_audio_buffer* out = process.audio_outputs_count > 0 ? process.audio_outputs : nullptr;
  const int nFrames = static_cast<int>(std::min<uint32_t>(process.frames_count, INT_MAX));
  // The ports ask for one sample size on both sides; a side in the other size is taken as absent.
  const bool use64 = out ? out->data64 != nullptr : (in && in->data64);
  if (use64)
  {
    const bool hasIn = in && in->data64;
    const bool hasOut = out && out->data64;
    ProcessBuffers(hasIn ? in->data64 : nullptr, hasIn ? ChannelCount(in) : 0, hasOut ? out->data64 : nullptr,
                   hasOut ? ChannelCount(out) : 0, nFrames);
  }
  else
  {
    const bool hasIn = in && in->data32;
    const bool hasOut = out && out->data32;
    ProcessBuffers(hasIn ? in->data32 : nullptr, hasIn ? ChannelCount(in) : 0, hasOut ? out->data32 : nullptr,
                   hasOut ? ChannelCount(out) : 0, nFrames);
  }
}

void IPlugCLAP::EmitOutputEvents(const clap_output_events* out)
{
  if (!out || !out->try_push)
    return;
  // The loop ends when Front finds the queue empty, or when the host refuses an event.
  while (const ClapParamEdit* edit = mEditsForHost.Front())
  {
    bool pushed;
    if (edit->type == CLAP_EVENT_PARAM_VALUE)
    {
      clap_event_param_value event{};
      // Header fields in order: size, time 0 (block start), space, type, flags 0.
      event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, edit->type, 0};
      event.param_id = edit->paramId;
      event.cookie = nullptr;
      event.note_id = -1;
      // In CLAP, -1 here is the wildcard: the value applies to every note, port, channel and key.
      event.port_index = event.channel = event.key = -1;
      event.value = edit->value;
      pushed = out->try_push(out, &event.header);
    }
    else
    {
      clap_event_param_gesture event{};
      event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, edit->type, 0};
      event.param_id = edit->paramId;
      pushed = out->try_push(out, &event.header);
    }
    // A host list that is full takes the rest with a later block or flush.
    if (!pushed)
      return;
    mEditsForHost.PopFront();
  }
}

void IPlugCLAP::ParamsFlush(const clap_input_events* in, const clap_output_events* out)
{
  // This is the same order as a process block: the host's changes first, then the plug-in's own
  // edits.
  ApplyInputEvents(in);
  EmitOutputEvents(out);
}

bool IPlugCLAP::ParamsInfo(uint32_t index, clap_param_info& info) const
{
  const IParam* param = FindParam(index);
  if (!param)
    return false;
  // Zeroing first leaves the cookie and every field not set below at zero.
  info = {};
  info.id = index;
  info.flags = CLAP_PARAM_REQUIRES_PROCESS;
  if (param->CanAutomate())
    info.flags |= CLAP_PARAM_IS_AUTOMATABLE;
  CopyText(info.name, param->Name());
  CopyText(info.module, param->Group());
  // The host sees a continuous parameter as 0..1 with a normalized default. A stepped one is seen
  // in plain units and flagged as stepped.
  if (IsContinuous(*param))
  {
    info.min_value = 0.0;
    info.max_value = 1.0;
    info.default_value = param->GetDefaultNormalized();
  }
  else
  {
    info.flags |= CLAP_PARAM_IS_STEPPED;
    info.min_value = param->Min();
    info.max_value = param->Max();
    info.default_value = param->Default();
  }
  return true;
}

bool IPlugCLAP::ParamsValue(clap_id id, double& value) const
{
  const IParam* param = FindParam(id);
  if (!param)
    return false;
  value = ClapValue(*param);
  return true;
}

bool IPlugCLAP::ParamsValueToText(clap_id id, double value, char* buffer, uint32_t capacity) const
{
  const IParam* param = FindParam(id);
  if (!param || std::isnan(value)) // a value that is not a number has no text
    return false;
  std::string text;
  if (IsContinuous(*param))
    param->FormatParamValue(value, true, text, true);
  else // a stepped value between two steps reads as the step it will be stored as
    param->FormatParamValue(param->SnapAndClamp(value), false, text, true);
  if (const char* unit = param->ParamUnitText(); *unit)
    text.append(" ").append(unit);
  // The text is never cut: "12.5 dB" needs a capacity of 8, and a capacity of 7 or 0 fails the
  // call.
  if (text.size() + 1 > capacity)
    return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool IPlugCLAP::ParamsTextToValue(clap_id id, const char* text, double& value) const
{
  const IParam* param = FindParam(id);
  if (!param)
    return false;
  const double plain = param->ParseParamText(text);
  // Continuous parameters answer in the 0..1 form that ParamsInfo advertises.
  value = IsContinuous(*param) ? param->ToNormalized(plain) : plain;
  return true;
}

bool IPlugCLAP::StateSave(const clap_ostream& stream)
{
  std::vector<uint8_t> chunk;
  if (!SerializeParams(chunk))
    return false;
  // A host may take fewer bytes per call than offered.
  size_t written = 0;
  while (written < chunk.size())
  {
    const int64_t count = stream.write(&stream, chunk.data() + written, chunk.size() - written);
    if (count <= 0)
      return false;
    // The min stops a host that reports more bytes than were offered from pushing written past the
    // chunk's end. Example: a 1000-byte chunk written as 400, then 600, ends the loop.
    written += std::min<uint64_t>(static_cast<uint64_t>(count), chunk.size() - written);
  }
  return true;
}

bool IPlugCLAP::StateLoad(const clap_istream& stream)
{
  std::vector<uint8_t> chunk;
  uint8_t buffer[256];
  for (;;)
  {
    const int64_t count = stream.read(&stream, buffer, sizeof(buffer));
    if (count == 0)
      break;
    // An error, or a host claiming more bytes than there was room for.
    if (count < 0 || count > static_cast<int64_t>(sizeof(buffer)))
      return false;
    // The loop stops only on a read of 0 bytes, so the whole stream is collected before anything
    // is parsed.
    chunk.insert(chunk.end(), buffer, buffer + count);
  }
  // The chunk is parsed from offset 0, and a negative result means the load failed.
  if (UnserializeParams(chunk, 0) < 0)
    return false;
  // After a load, every parameter's value goes to the editor; the host is not told.
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
    SendParameterValueFromDelegate(paramIdx, GetParam(paramIdx)->GetNormalized());
  return true;
}

int IPlugCLAP::ConfigChannels(size_t configIdx, ERoute direction) const
{
  const auto& configs = ChannelConfigs();
  // An index out of range gives 0 channels, so that side reports no port.
  return configIdx < configs.size() ? configs[configIdx].TotalChannels(direction) : 0;
}

// Each configuration is presented as one main port per direction that has channels.
uint32_t IPlugCLAP::AudioPortsCount(bool isInput) const
{
  return ConfigChannels(mConfigIdx, isInput ? kInput : kOutput) > 0 ? 1 : 0;
}

bool IPlugCLAP::AudioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info& info) const
{
  if (index >= AudioPortsCount(isInput))
    return false;
  const int channels = ConfigChannels(mConfigIdx, isInput ? kInput : kOutput);
  info = {};
  info.id = 0;
  CopyText(info.name, isInput ? "Input" : "Output");
  info.flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_PREFERS_64BITS |
               CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  info.channel_count = static_cast<uint32_t>(channels);
  info.port_type = PortType(channels);
  // Both main ports have id 0, so each pairs in place with the other side's port whenever that
  // side exists.
  info.in_place_pair = AudioPortsCount(!isInput) > 0 ? 0 : CLAP_INVALID_ID;
  return true;
}

bool IPlugCLAP::AudioPortsConfigInfo(uint32_t index, clap_audio_ports_config& config) const
{
  if (index >= AudioPortsConfigCount())
    return false;
  const int inputs = ConfigChannels(index, kInput);
  const int outputs = ConfigChannels(index, kOutput);
  config = {};
  config.id = index;
  // Example names: 1/1 gives "Mono", 2/2 gives "Stereo", 6/6 gives "6 channels", and 1/2 gives "1
  // in, 2 out".
  if (inputs == outputs && *PortType(inputs))
    CopyText(config.name, inputs == 1 ? "Mono" : "Stereo");
  else if (inputs == outputs)
    std::snprintf(config.name, sizeof(config.name), "%d channels", inputs);
  else
    std::snprintf(config.name, sizeof(config.name), "%d in, %d out", inputs, outputs);
  config.input_port_count = inputs > 0 ? 1 : 0;
  config.output_port_count = outputs > 0 ? 1 : 0;
  config.has_main_input = inputs > 0;
  config.main_input_channel_count = static_cast<uint32_t>(inputs);
  config.main_input_port_type = PortType(inputs);
  config.has_main_output = outputs > 0;
  config.main_output_channel_count = static_cast<uint32_t>(outputs);
  config.main_output_port_type = PortType(outputs);
  return true;
}

bool IPlugCLAP::AudioPortsConfigSelect(clap_id configId)
{
  if (configId >= AudioPortsConfigCount())
    return false;
  mConfigIdx = configId;
  // Dropping the connections leaves the next activation to announce the newly selected
  // configuration's channels.
  ClearConnections();
  return true;
}

} // namespace iplug
