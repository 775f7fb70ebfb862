// The base of a CLAP plug-in object: it holds the clap_plugin record and turns the host's C calls into virtuals.
#pragma once

#include "ClapAudioPorts.h"
#include "ClapAudioPortsConfig.h"
#include "ClapGui.h"
#include "ClapHostProxy.h"
#include "ClapLatency.h"
#include "ClapParams.h"
#include "ClapPlugin.h"
#include "ClapPosixFdSupport.h"
#include "ClapRender.h"
#include "ClapState.h"
#include "ClapTail.h"
#include "ClapTimerSupport.h"

#include <atomic>

namespace iplug {

// Every call from the host goes through a static function here that finds the object, checks
// the order of lifecycle calls and the host's pointers, and catches every exception: a failing
// call answers false, null, 0 or CLAP_PROCESS_ERROR and does nothing else. destroy first lets
// the plug-in let go of its editor and host timers, deactivates an active plug-in and then
// deletes the whole object through the virtual destructor; from inside a gui, timer or descriptor
// call (the host answering the editor's call into it) the deletion waits until that call returns.
class ClapPluginHelper
{
public:
  ClapPluginHelper(const clap_plugin_descriptor* descriptor, const clap_host* host);
  virtual ~ClapPluginHelper() = default;
  ClapPluginHelper(const ClapPluginHelper&) = delete;
  ClapPluginHelper& operator=(const ClapPluginHelper&) = delete;

  const clap_plugin* ClapPlugin() const { return &mPlugin; }

protected:
  // Written on the audio thread, read by the main thread.
  bool IsProcessing() const { return mProcessing.load(std::memory_order_acquire); }
  const ClapHostProxy& HostProxy() const { return mHostProxy; }

  // Lifecycle, each called only in the state the host must be in for it.
  virtual bool PluginInit() { return true; }
  virtual bool PluginActivate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) = 0;
  virtual void PluginDeactivate() {}
  virtual bool PluginStartProcessing() { return true; }
  virtual void PluginStopProcessing() {}
  virtual void PluginReset() {}
  virtual clap_process_status PluginProcess(const clap_process& process) = 0;
  virtual void PluginOnMainThread() {}
  // The first step of destroy: the editor and everything registered with the host go.
  virtual void PluginDestroy() {}

  // Extensions: each is offered to the host when its Implements... answers true. Pointers the
  // host passes have been checked for null before these run.
  virtual bool ImplementsParams() const { return false; }
  virtual uint32_t ParamsCount() const { return 0; }
  virtual bool ParamsInfo(uint32_t /*index*/, clap_param_info& /*info*/) const { return false; }
  virtual bool ParamsValue(clap_id /*id*/, double& /*value*/) const { return false; }
  virtual bool ParamsValueToText(clap_id /*id*/, double /*value*/, char* /*buffer*/, uint32_t /*capacity*/) const
  {
    return false;
  }
  virtual bool ParamsTextToValue(clap_id /*id*/, const char* /*text*/, double& /*value*/) const { return false; }
  // Either list may be null.
  virtual void ParamsFlush(const clap_input_events* /*in*/, const clap_output_events* /*out*/) {}

  virtual bool ImplementsState() const { return false; }
  virtual bool StateSave(const clap_ostream& /*stream*/) { return false; }
  virtual bool StateLoad(const clap_istream& /*stream*/) { return false; }

  virtual bool ImplementsAudioPorts() const { return false; }
  virtual uint32_t AudioPortsCount(bool /*isInput*/) const { return 0; }
  virtual bool AudioPortsInfo(uint32_t /*index*/, bool /*isInput*/, clap_audio_port_info& /*info*/) const
  {
    return false;
  }

  virtual bool ImplementsAudioPortsConfig() const { return false; }
  virtual uint32_t AudioPortsConfigCount() const { return 0; }
  virtual bool AudioPortsConfigInfo(uint32_t /*index*/, clap_audio_ports_config& /*config*/) const { return false; }
  // Called only while deactivated.
  virtual bool AudioPortsConfigSelect(clap_id /*configId*/) { return false; }

  virtual bool ImplementsLatency() const { return false; }
  virtual uint32_t LatencyGet() const { return 0; }

  virtual bool ImplementsTail() const { return false; }
  virtual uint32_t TailGet() const { return 0; }

  virtual bool ImplementsRender() const { return false; }
  virtual bool RenderHasHardRealtimeRequirement() const { return false; }
  // Called only with one of the two modes CLAP defines.
  virtual bool RenderSet(clap_plugin_render_mode /*mode*/) { return false; }

  // The editor, embedded only: no preferred api, no transient window, no title. api may be null.
  virtual bool ImplementsGui() const { return false; }
  virtual bool GuiIsApiSupported(const char* /*api*/, bool /*isFloating*/) const { return false; }
  virtual bool GuiCreate(const char* /*api*/, bool /*isFloating*/) { return false; }
  virtual void GuiDestroy() {}
  virtual bool GuiSetScale(double /*scale*/) { return false; }
  virtual bool GuiGetSize(uint32_t& /*width*/, uint32_t& /*height*/) const { return false; }
  virtual bool GuiCanResize() const { return false; }
  virtual bool GuiGetResizeHints(clap_gui_resize_hints& /*hints*/) const { return false; }
  virtual bool GuiAdjustSize(uint32_t& /*width*/, uint32_t& /*height*/) const { return false; }
  virtual bool GuiSetSize(uint32_t /*width*/, uint32_t /*height*/) { return false; }
  virtual bool GuiSetParent(const clap_window& /*window*/) { return false; }
  virtual bool GuiShow() { return false; }
  virtual bool GuiHide() { return false; }

  // Timers and descriptors that the plug-in registered with the host's run loop.
  virtual bool ImplementsTimerSupport() const { return false; }
  virtual void TimerOnTimer(clap_id /*timerId*/) {}
  virtual bool ImplementsPosixFdSupport() const { return false; }
  virtual void PosixFdOnFd(int /*fd*/, clap_posix_fd_flags_t /*flags*/) {}

private:
  class EditorCall;

  static ClapPluginHelper* From(const clap_plugin* plugin);
  template <typename Result, typename Call>
  static Result Guarded(const clap_plugin* plugin, Result failure, Call&& call);
  template <typename Call>
  static void Guarded(const clap_plugin* plugin, Call&& call);

  static bool ClapInit(const clap_plugin* plugin);
  static void ClapDestroy(const clap_plugin* plugin);
  static bool ClapActivate(const clap_plugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
  static void ClapDeactivate(const clap_plugin* plugin);
  static bool ClapStartProcessing(const clap_plugin* plugin);
  static void ClapStopProcessing(const clap_plugin* plugin);
  static void ClapReset(const clap_plugin* plugin);
  static clap_process_status ClapProcess(const clap_plugin* plugin, const clap_process* process);
  static const void* ClapGetExtension(const clap_plugin* plugin, const char* id);
  static void ClapOnMainThread(const clap_plugin* plugin);

  static uint32_t ClapParamsCount(const clap_plugin* plugin);
  static bool ClapParamsInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info);
  static bool ClapParamsValue(const clap_plugin* plugin, clap_id id, double* value);
  static bool ClapParamsValueToText(const clap_plugin* plugin, clap_id id, double value, char* buffer,
                                    uint32_t capacity);
  static bool ClapParamsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value);
  static void ClapParamsFlush(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
  static bool ClapStateSave(const clap_plugin* plugin, const clap_ostream* stream);
  static bool ClapStateLoad(const clap_plugin* plugin, const clap_istream* stream);
  static uint32_t ClapAudioPortsCount(const clap_plugin* plugin, bool isInput);
  static bool ClapAudioPortsInfo(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info);
  static uint32_t ClapAudioPortsConfigCount(const clap_plugin* plugin);
  static bool ClapAudioPortsConfigInfo(const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config);
  static bool ClapAudioPortsConfigSelect(const clap_plugin* plugin, clap_id configId);
  static uint32_t ClapLatencyGet(const clap_plugin* plugin);
  static uint32_t ClapTailGet(const clap_plugin* plugin);
  static bool ClapRenderHasHardRealtimeRequirement(const clap_plugin* plugin);
  static bool ClapRenderSet(const clap_plugin* plugin, clap_plugin_render_mode mode);
  static bool ClapGuiIsApiSupported(const clap_plugin* plugin, const char* api, bool isFloating);
  static bool ClapGuiGetPreferredApi(const clap_plugin* plugin, const char** api, bool* isFloating);
  static bool ClapGuiCreate(const clap_plugin* plugin, const char* api, bool isFloating);
  static void ClapGuiDestroy(const clap_plugin* plugin);
  static bool ClapGuiSetScale(const clap_plugin* plugin, double scale);
  static bool ClapGuiGetSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  static bool ClapGuiCanResize(const clap_plugin* plugin);
  static bool ClapGuiGetResizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints);
  static bool ClapGuiAdjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  static bool ClapGuiSetSize(const clap_plugin* plugin, uint32_t width, uint32_t height);
  static bool ClapGuiSetParent(const clap_plugin* plugin, const clap_window* window);
  static bool ClapGuiSetTransient(const clap_plugin* plugin, const clap_window* window);
  static void ClapGuiSuggestTitle(const clap_plugin* plugin, const char* title);
  static bool ClapGuiShow(const clap_plugin* plugin);
  static bool ClapGuiHide(const clap_plugin* plugin);
  static void ClapTimerOnTimer(const clap_plugin* plugin, clap_id timerId);
  static void ClapPosixFdOnFd(const clap_plugin* plugin, int fd, clap_posix_fd_flags_t flags);

  static const clap_plugin_params sParams;
  static const clap_plugin_state sState;
  static const clap_plugin_audio_ports sAudioPorts;
  static const clap_plugin_audio_ports_config sAudioPortsConfig;
  static const clap_plugin_latency sLatency;
  static const clap_plugin_tail sTail;
  static const clap_plugin_render sRender;
  static const clap_plugin_gui sGui;
  static const clap_plugin_timer_support sTimerSupport;
  static const clap_plugin_posix_fd_support sPosixFdSupport;

  clap_plugin mPlugin;
  ClapHostProxy mHostProxy;
  bool mInitialized = false;
  bool mActive = false;
  // Main thread: the gui, timer and descriptor calls on the stack, and a destroy that waits for them.
  int mEditorCalls = 0;
  bool mDestroyed = false;
  std::atomic<bool> mProcessing{false};
};

} // namespace iplug
