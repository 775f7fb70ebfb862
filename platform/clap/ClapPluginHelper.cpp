// The host's C calls of a CLAP plug-in, turned into virtual calls with their exceptions caught.
#include "ClapPluginHelper.h"

#include <cstring>

namespace iplug {

// Every instance shares these tables: each entry finds its own object through plugin->plugin_data,
// and ClapGetExtension hands out their addresses.
const clap_plugin_params ClapPluginHelper::sParams = {
  ClapParamsCount, ClapParamsInfo, ClapParamsValue, ClapParamsValueToText, ClapParamsTextToValue, ClapParamsFlush};
const clap_plugin_state ClapPluginHelper::sState = {ClapStateSave, ClapStateLoad};
const clap_plugin_audio_ports ClapPluginHelper::sAudioPorts = {ClapAudioPortsCount, ClapAudioPortsInfo};
const clap_plugin_audio_ports_config ClapPluginHelper::sAudioPortsConfig = {
  ClapAudioPortsConfigCount, ClapAudioPortsConfigInfo, ClapAudioPortsConfigSelect};
const clap_plugin_latency ClapPluginHelper::sLatency = {ClapLatencyGet};
const clap_plugin_tail ClapPluginHelper::sTail = {ClapTailGet};
const clap_plugin_render ClapPluginHelper::sRender = {ClapRenderHasHardRealtimeRequirement, ClapRenderSet};
// Aggregate initialisation is positional, so these entries must follow the field order of
// clap_plugin_gui; at 15 entries they fill its 120 bytes.
const clap_plugin_gui ClapPluginHelper::sGui = {
  ClapGuiIsApiSupported, ClapGuiGetPreferredApi, ClapGuiCreate,    ClapGuiDestroy,         ClapGuiSetScale,
  ClapGuiGetSize,        ClapGuiCanResize,       ClapGuiGetResizeHints, ClapGuiAdjustSize, ClapGuiSetSize,
  ClapGuiSetParent,      ClapGuiSetTransient,    ClapGuiSuggestTitle, ClapGuiShow,         ClapGuiHide};
const clap_plugin_timer_support ClapPluginHelper::sTimerSupport = {ClapTimerOnTimer};
const clap_plugin_posix_fd_support ClapPluginHelper::sPosixFdSupport = {ClapPosixFdOnFd};

// plugin_data is set to this, which From reads back on every host call. The host proxy only stores
// the host here and asks it nothing until ClapInit calls FindExtensions.
ClapPluginHelper::ClapPluginHelper(const clap_plugin_descriptor* descriptor, const clap_host* host)
  : mPlugin{descriptor,
            this,
            ClapInit,
            ClapDestroy,
            ClapActivate,
            ClapDeactivate,
            ClapStartProcessing,
            ClapStopProcessing,
            ClapReset,
            ClapProcess,
            ClapGetExtension,
            ClapOnMainThread}
  , mHostProxy(host)
{
}

// A call through which the editor runs and may call into the host, which may destroy the plug-in
// from inside: the object then stays until the outermost such call returns.
class ClapPluginHelper::EditorCall
{
public:
  // Each editor call from the host raises mEditorCalls while it runs. A null plugin, or one
  // without an object, is not counted.
  explicit EditorCall(const clap_plugin* plugin) : mSelf(From(plugin))
  {
    if (mSelf)
      ++mSelf->mEditorCalls;
  }
  EditorCall(const EditorCall&) = delete;
  EditorCall& operator=(const EditorCall&) = delete;
  // The object is deleted only when the outermost editor call ends after ClapDestroy has set
  // mDestroyed. Since the call object is built before Guarded and destroyed after it returns, the
  // deletion comes after the guarded work no longer uses the object.
  ~EditorCall()
  {
    if (mSelf && --mSelf->mEditorCalls == 0 && mSelf->mDestroyed)
      delete mSelf; // destructors do not throw
  }

private:
  ClapPluginHelper* mSelf;
};

// A null plugin gives null; otherwise plugin_data is taken to be the helper that the constructor
// stored.
ClapPluginHelper* ClapPluginHelper::From(const clap_plugin* plugin)
{
  return plugin ? static_cast<ClapPluginHelper*>(plugin->plugin_data) : nullptr;
}

// A missing object or any thrown exception turns into failure, so no C++ exception goes back into
// the host's C caller.
template <typename Result, typename Call>
Result ClapPluginHelper::Guarded(const clap_plugin* plugin, Result failure, Call&& call)
{
  ClapPluginHelper* self = From(plugin);
  if (!self)
    return failure;
  try
  {
    return call(*self);
  }
  catch (...)
  {
    return failure;
  }
}

// The same for calls without a result: exceptions are swallowed.
template <typename Call>
void ClapPluginHelper::Guarded(const clap_plugin* plugin, Call&& call)
{
  ClapPluginHelper* self = From(plugin);
  if (!self)
    return;
  try
  {
    call(*self);
  }
  catch (...)
  {
  }
}

bool ClapPluginHelper::ClapInit(const clap_plugin* plugin)
{
  return Guarded(plugin, false, [](ClapPluginHelper& self) {
    // A second init after a successful one fails without looking the extensions up again; a failed
    // PluginInit leaves mInitialized false, so the host may call init again.
    if (self.mInitialized)
      return false;
    self.mHostProxy.FindExtensions();
    self.mInitialized = self.PluginInit();
    return self.mInitialized;
  });
}

void ClapPluginHelper::ClapDestroy(const clap_plugin* plugin)
{
  ClapPluginHelper* self = From(plugin);
  // A second destroy, for example from the host during the same outer editor call, returns here.
  if (!self || self->mDestroyed)
    return;
  // The editor goes first; a host that forgot to stop and deactivate still gets every step, in order.
  Guarded(plugin, [](ClapPluginHelper& helper) { helper.PluginDestroy(); });
  // Both calls do nothing when the plug-in is not processing or not active, and each is guarded
  // separately, so an exception in one step does not skip the next.
  ClapStopProcessing(plugin);
  ClapDeactivate(plugin);
  // An editor call is still on the stack and will use the object when it unwinds, so deletion is
  // left to its EditorCall, and the host is forgotten so that nothing done later reaches it.
  if (self->mEditorCalls > 0)
  {
    self->mDestroyed = true;
    self->mHostProxy.Forget();
    return;
  }
  delete self; // destructors do not throw
}

bool ClapPluginHelper::ClapActivate(const clap_plugin* plugin, double sampleRate, uint32_t minFrames,
                                    uint32_t maxFrames)
{
  return Guarded(plugin, false, [&](ClapPluginHelper& self) {
    // Activation needs a successful init and is refused while the plug-in is already active;
    // mActive then takes PluginActivate's result.
    if (!self.mInitialized || self.mActive)
      return false;
    self.mActive = self.PluginActivate(sampleRate, minFrames, maxFrames);
    return self.mActive;
  });
}

void ClapPluginHelper::ClapDeactivate(const clap_plugin* plugin)
{
  Guarded(plugin, [](ClapPluginHelper& self) {
    if (!self.mActive)
      return;
    // mActive is cleared before PluginDeactivate runs, so the plug-in counts as inactive even if
    // that call throws.
    self.mActive = false;
    self.PluginDeactivate();
  });
}

bool ClapPluginHelper::ClapStartProcessing(const clap_plugin* plugin)
{
  return Guarded(plugin, false, [](ClapPluginHelper& self) {
    // Only an active plug-in that is not already processing can start; the flag takes
    // PluginStartProcessing's result.
    if (!self.mActive || self.IsProcessing())
      return false;
    const bool started = self.PluginStartProcessing();
    // This is a release store, so any thread that loads the flag with acquire also sees what
    // PluginStartProcessing wrote.
    self.mProcessing.store(started, std::memory_order_release);
    return started;
  });
}

void ClapPluginHelper::ClapStopProcessing(const clap_plugin* plugin)
{
  Guarded(plugin, [](ClapPluginHelper& self) {
    if (!self.IsProcessing())
      return;
    // The flag is cleared before PluginStopProcessing runs, so it is already false even if that
    // call throws.
    self.mProcessing.store(false, std::memory_order_release);
    self.PluginStopProcessing();
  });
}

void ClapPluginHelper::ClapReset(const clap_plugin* plugin)
{
  Guarded(plugin, [](ClapPluginHelper& self) {
    // Before activation, and after deactivation, a reset does nothing.
    if (self.mActive)
      self.PluginReset();
  });
}

clap_process_status ClapPluginHelper::ClapProcess(const clap_plugin* plugin, const clap_process* process)
{
  return Guarded(plugin, clap_process_status(CLAP_PROCESS_ERROR), [&](ClapPluginHelper& self) {
    // A host that processes before activation, or passes a null process, gets CLAP_PROCESS_ERROR
    // and the subclass is not called.
    if (!self.mActive || !process)
      return clap_process_status(CLAP_PROCESS_ERROR);
    return self.PluginProcess(*process);
  });
}

const void* ClapPluginHelper::ClapGetExtension(const clap_plugin* plugin, const char* id)
{
  // A null id gives null. Otherwise a table is returned only when the id matches and the subclass
  // reports that it implements that extension, so a host never receives a table whose functions
  // the subclass does not back.
  return Guarded(plugin, static_cast<const void*>(nullptr), [&](ClapPluginHelper& self) -> const void* {
    if (!id)
      return nullptr;
    const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    if (is(CLAP_EXT_PARAMS) && self.ImplementsParams())
      return &sParams;
    if (is(CLAP_EXT_STATE) && self.ImplementsState())
      return &sState;
    if (is(CLAP_EXT_AUDIO_PORTS) && self.ImplementsAudioPorts())
      return &sAudioPorts;
    if (is(CLAP_EXT_AUDIO_PORTS_CONFIG) && self.ImplementsAudioPortsConfig())
      return &sAudioPortsConfig;
    if (is(CLAP_EXT_LATENCY) && self.ImplementsLatency())
      return &sLatency;
    if (is(CLAP_EXT_TAIL) && self.ImplementsTail())
      return &sTail;
    if (is(CLAP_EXT_RENDER) && self.ImplementsRender())
      return &sRender;
    if (is(CLAP_EXT_GUI) && self.ImplementsGui())
      return &sGui;
    if (is(CLAP_EXT_TIMER_SUPPORT) && self.ImplementsTimerSupport())
      return &sTimerSupport;
    if (is(CLAP_EXT_POSIX_FD_SUPPORT) && self.ImplementsPosixFdSupport())
      return &sPosixFdSupport;
    return nullptr;
  });
}

void ClapPluginHelper::ClapOnMainThread(const clap_plugin* plugin)
{
  // Exceptions thrown by the subclass's main-thread work stop at Guarded.
  Guarded(plugin, [](ClapPluginHelper& self) { self.PluginOnMainThread(); });
}

uint32_t ClapPluginHelper::ClapParamsCount(const clap_plugin* plugin)
{
  // On an exception the host sees zero parameters.
  return Guarded(plugin, uint32_t(0), [](ClapPluginHelper& self) { return self.ParamsCount(); });
}

bool ClapPluginHelper::ClapParamsInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info)
{
  // A null output pointer fails here, so the subclass always receives a reference it can write
  // through.
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return info && self.ParamsInfo(index, *info); });
}

bool ClapPluginHelper::ClapParamsValue(const clap_plugin* plugin, clap_id id, double* value)
{
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return value && self.ParamsValue(id, *value); });
}

bool ClapPluginHelper::ClapParamsValueToText(const clap_plugin* plugin, clap_id id, double value, char* buffer,
                                             uint32_t capacity)
{
  return Guarded(plugin, false, [&](ClapPluginHelper& self) {
    // A zero capacity is refused, so the subclass always has room for at least a terminating
    // character.
    return buffer && capacity > 0 && self.ParamsValueToText(id, value, buffer, capacity);
  });
}

bool ClapPluginHelper::ClapParamsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value)
{
  // Both the text and the output pointer must be present before the subclass parses anything.
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return text && value && self.ParamsTextToValue(id, text, *value); });
}

void ClapPluginHelper::ClapParamsFlush(const clap_plugin* plugin, const clap_input_events* in,
                                       const clap_output_events* out)
{
  // in and out go to the subclass as they are; null checks are left to ParamsFlush.
  Guarded(plugin, [&](ClapPluginHelper& self) { self.ParamsFlush(in, out); });
}

bool ClapPluginHelper::ClapStateSave(const clap_plugin* plugin, const clap_ostream* stream)
{
  // A stream without write is refused, since StateSave could not write anything through it.
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return stream && stream->write && self.StateSave(*stream); });
}

bool ClapPluginHelper::ClapStateLoad(const clap_plugin* plugin, const clap_istream* stream)
{
  // Loading needs the stream's read function in the same way.
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return stream && stream->read && self.StateLoad(*stream); });
}

uint32_t ClapPluginHelper::ClapAudioPortsCount(const clap_plugin* plugin, bool isInput)
{
  return Guarded(plugin, uint32_t(0), [&](ClapPluginHelper& self) { return self.AudioPortsCount(isInput); });
}

bool ClapPluginHelper::ClapAudioPortsInfo(const clap_plugin* plugin, uint32_t index, bool isInput,
                                          clap_audio_port_info* info)
{
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return info && self.AudioPortsInfo(index, isInput, *info); });
}

uint32_t ClapPluginHelper::ClapAudioPortsConfigCount(const clap_plugin* plugin)
{
  return Guarded(plugin, uint32_t(0), [](ClapPluginHelper& self) { return self.AudioPortsConfigCount(); });
}

bool ClapPluginHelper::ClapAudioPortsConfigInfo(const clap_plugin* plugin, uint32_t index,
                                                clap_audio_ports_config* config)
{
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return config && self.AudioPortsConfigInfo(index, *config); });
}

bool ClapPluginHelper::ClapAudioPortsConfigSelect(const clap_plugin* plugin, clap_id configId)
{
  // Selecting a port configuration is refused while active, whatever the subclass would answer.
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return !self.mActive && self.AudioPortsConfigSelect(configId); });
}

uint32_t ClapPluginHelper::ClapLatencyGet(const clap_plugin* plugin)
{
  // Zero is the answer both when the subclass reports it and when it throws.
  return Guarded(plugin, uint32_t(0), [](ClapPluginHelper& self) { return self.LatencyGet(); });
}

uint32_t ClapPluginHelper::ClapTailGet(const clap_plugin* plugin)
{
  return Guarded(plugin, uint32_t(0), [](ClapPluginHelper& self) { return self.TailGet(); });
}

bool ClapPluginHelper::ClapRenderHasHardRealtimeRequirement(const clap_plugin* plugin)
{
  // An exception here reads as no hard real-time requirement.
  return Guarded(plugin, false, [](ClapPluginHelper& self) { return self.RenderHasHardRealtimeRequirement(); });
}

bool ClapPluginHelper::ClapRenderSet(const clap_plugin* plugin, clap_plugin_render_mode mode)
{
  return Guarded(plugin, false, [&](ClapPluginHelper& self) {
    // Only the two modes handled here reach the subclass; any other value is reported as a host
    // fault and refused.
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
    {
      self.mHostProxy.ReportHostMisbehaving("the host set a render mode that CLAP does not define");
      return false;
    }
    return self.RenderSet(mode);
  });
}

bool ClapPluginHelper::ClapGuiIsApiSupported(const clap_plugin* plugin, const char* api, bool isFloating)
{
  // The EditorCall comes before Guarded, so a host that destroys the plug-in during this call
  // leaves the object alive until the call returns.
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return self.GuiIsApiSupported(api, isFloating); });
}

// No preferred window API is offered; this never touches the object, so it needs no EditorCall.
bool ClapPluginHelper::ClapGuiGetPreferredApi(const clap_plugin*, const char**, bool*)
{
  return false;
}

bool ClapPluginHelper::ClapGuiCreate(const clap_plugin* plugin, const char* api, bool isFloating)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return self.GuiCreate(api, isFloating); });
}

// Destroying the editor is still an editor call: it can call into the host, and the host may
// destroy the plug-in from inside it.
void ClapPluginHelper::ClapGuiDestroy(const clap_plugin* plugin)
{
  const EditorCall call(plugin);
  Guarded(plugin, [](ClapPluginHelper& self) { self.GuiDestroy(); });
}

bool ClapPluginHelper::ClapGuiSetScale(const clap_plugin* plugin, double scale)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return self.GuiSetScale(scale); });
}

bool ClapPluginHelper::ClapGuiGetSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return width && height && self.GuiGetSize(*width, *height); });
}

// Asking about resizing is guarded like every other editor call.
bool ClapPluginHelper::ClapGuiCanResize(const clap_plugin* plugin)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [](ClapPluginHelper& self) { return self.GuiCanResize(); });
}

bool ClapPluginHelper::ClapGuiGetResizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return hints && self.GuiGetResizeHints(*hints); });
}

bool ClapPluginHelper::ClapGuiAdjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false,
                 [&](ClapPluginHelper& self) { return width && height && self.GuiAdjustSize(*width, *height); });
}

bool ClapPluginHelper::ClapGuiSetSize(const clap_plugin* plugin, uint32_t width, uint32_t height)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return self.GuiSetSize(width, height); });
}

bool ClapPluginHelper::ClapGuiSetParent(const clap_plugin* plugin, const clap_window* window)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [&](ClapPluginHelper& self) { return window && self.GuiSetParent(*window); });
}

// Transient windows are not supported, and the answer needs no object.
bool ClapPluginHelper::ClapGuiSetTransient(const clap_plugin*, const clap_window*)
{
  return false;
}

// The suggested title is ignored.
void ClapPluginHelper::ClapGuiSuggestTitle(const clap_plugin*, const char*) {}

bool ClapPluginHelper::ClapGuiShow(const clap_plugin* plugin)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [](ClapPluginHelper& self) { return self.GuiShow(); });
}

bool ClapPluginHelper::ClapGuiHide(const clap_plugin* plugin)
{
  const EditorCall call(plugin);
  return Guarded(plugin, false, [](ClapPluginHelper& self) { return self.GuiHide(); });
}

// Timer ticks drive the editor and can call into the host, so they count as editor calls too.
void ClapPluginHelper::ClapTimerOnTimer(const clap_plugin* plugin, clap_id timerId)
{
  const EditorCall call(plugin);
  Guarded(plugin, [&](ClapPluginHelper& self) { self.TimerOnTimer(timerId); });
}

// Descriptor events are handled the same way as timer ticks.
void ClapPluginHelper::ClapPosixFdOnFd(const clap_plugin* plugin, int fd, clap_posix_fd_flags_t flags)
{
  const EditorCall call(plugin);
  Guarded(plugin, [&](ClapPluginHelper& self) { self.PosixFdOnFd(fd, flags); });
}

} // namespace iplug
