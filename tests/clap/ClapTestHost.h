// A small CLAP host for the tests: loads the built module and offers the plug-in a host record, streams and event lists.
#pragma once

#include "ParamBlockBytes.h"
#include "clap/ClapAudioPorts.h"
#include "clap/ClapAudioPortsConfig.h"
#include "clap/ClapEntry.h"
#include "clap/ClapGui.h"
#include "clap/ClapLatency.h"
#include "clap/ClapLog.h"
#include "clap/ClapParams.h"
#include "clap/ClapPluginFactory.h"
#include "clap/ClapPosixFdSupport.h"
#include "clap/ClapRender.h"
#include "clap/ClapState.h"
#include "clap/ClapTail.h"
#include "clap/ClapThreadCheck.h"
#include "clap/ClapTimerSupport.h"
#include "clap/ClapTrackInfo.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace clap_test {

inline constexpr char kPluginId[] = "com.holmwetter.zendravel";

// The module's exported entry, from the module loaded once per test process.
const clap_plugin_entry& Entry();
// The factory, through get_factory as hosts reach it.
const clap_plugin_factory& Factory();
// The file the tests load.
const char* ModulePath();

// init on construction, deinit on destruction.
struct ModuleInit
{
  ModuleInit() { ok = Entry().init(ModulePath()); }
  ~ModuleInit() { Entry().deinit(); }
  bool ok;
};

// Which host extensions the test host offers, and how completely.
struct HostOptions
{
  bool log = true;
  bool threadCheck = true;
  bool params = true;
  bool latency = true;
  bool tail = true;
  bool incompleteLatency = false;
  bool incompleteTail = false;
  bool incompleteTrackInfo = false;
  // The id under which track-info is offered (null: not offered) and the channel count it reports.
  const char* trackInfoId = nullptr;
  int trackChannels = 0;
  // The run loop's timers and descriptor watch, and the gui extension with its resize requests.
  bool timerSupport = false;
  bool posixFdSupport = false;
  bool gui = false;
  // Both run-loop extensions without their unregister functions.
  bool incompleteRunLoop = false;
};

// The host's main-thread run loop: the timers and descriptors a plug-in registers, fired from poll().
class RunLoop
{
public:
  struct Timer
  {
    uint32_t periodMs;
    std::chrono::steady_clock::time_point due;
  };

  // Polls the descriptors until the next timer is due and hands what fired to the plug-in, until
  // done() answers true (then true) or timeoutMs have passed (then false).
  bool RunUntil(const clap_plugin* plugin, const std::function<bool()>& done, int timeoutMs = 3000);
  void Run(const clap_plugin* plugin, int ms)
  {
    RunUntil(plugin, [] { return false; }, ms);
  }
  // The id of the one registered timer of that period, or CLAP_INVALID_ID.
  clap_id TimerWithPeriod(uint32_t periodMs) const;

  std::map<clap_id, Timer> timers;
  std::map<int, clap_posix_fd_flags_t> fds;
  // Timers that RunUntil leaves alone, to show what only they do.
  std::set<clap_id> held;
  // Registrations still to refuse, counting from the next one.
  int timerRefusals = 0;
  int timerRegistrations = 0;
  int fdRegistrations = 0;
  clap_id nextTimerId = 100;
};

class TestHost
{
public:
  explicit TestHost(HostOptions options = {});
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  const clap_host* Host() const { return &mHost; }

  HostOptions options;
  std::vector<std::pair<clap_log_severity, std::string>> logs;
  std::atomic<int> flushRequests{0};
  bool onAudioThread = false;
  RunLoop runLoop;
  std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
  // What the host does from inside request_resize (after recording it) and request_flush, as hosts
  // that answer at once do: set the size, flush, close the editor or destroy the plug-in.
  std::function<void(uint32_t, uint32_t)> duringResizeRequest;
  std::function<void()> duringFlushRequest;

private:
  static TestHost& From(const clap_host* host) { return *static_cast<TestHost*>(host->host_data); }
  static const void* GetExtension(const clap_host* host, const char* id);

  clap_host mHost;
};

// One plug-in instance, created and initialised through the factory, destroyed at the end.
class Plugin
{
public:
  explicit Plugin(const clap_host* host);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const clap_plugin* operator->() const { return mPlugin; }
  const clap_plugin* Get() const { return mPlugin; }
  // destroy now, as a host may from inside a call of the plug-in's; the destructor then does nothing.
  void Destroy();

  template <typename Extension>
  const Extension& Ext(const char* id) const
  {
    return *static_cast<const Extension*>(mPlugin->get_extension(mPlugin, id));
  }
  const clap_plugin_params& Params() const { return Ext<clap_plugin_params>(CLAP_EXT_PARAMS); }
  const clap_plugin_state& State() const { return Ext<clap_plugin_state>(CLAP_EXT_STATE); }
  const clap_plugin_audio_ports& AudioPorts() const { return Ext<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS); }
  const clap_plugin_gui& Gui() const { return Ext<clap_plugin_gui>(CLAP_EXT_GUI); }

  double Value(clap_id id) const;
  void SetValue(clap_id id, double clapValue); // through a flush, as a host does while not processing
  std::string Text(clap_id id, double value) const;
  int PortChannels(bool isInput) const;

private:
  const clap_plugin* mPlugin;
};

// A host's output stream: keeps what is written, at most maxPerWrite bytes per call; the call
// with the number failAtCall (counting from 0) answers failValue instead.
struct OutputStream
{
  OutputStream();
  std::vector<uint8_t> data;
  size_t maxPerWrite = std::numeric_limits<size_t>::max();
  int failAtCall = -1;
  int64_t failValue = -1;
  int calls = 0;
  clap_ostream stream;
};

// A host's input stream over data: at most maxPerRead bytes per call; at the end it answers
// endValue (0, or negative for an error at the end).
struct InputStream
{
  explicit InputStream(std::vector<uint8_t> bytes);
  std::vector<uint8_t> data;
  size_t position = 0;
  size_t maxPerRead = std::numeric_limits<size_t>::max();
  int64_t endValue = 0;
  clap_istream stream;
};

// An input event list of arbitrary events, each kept as its own bytes.
struct InputEvents
{
  InputEvents();
  void AddParamValue(clap_id id, double value, uint16_t space = CLAP_CORE_EVENT_SPACE_ID);
  void AddRaw(const void* event, size_t size);
  std::vector<std::vector<uint8_t>> events;
  clap_input_events list;
};

// An output event list that records what the plug-in pushes and refuses once it holds capacity events.
struct OutputEvents
{
  OutputEvents();
  struct Event
  {
    uint16_t type;
    clap_id paramId;
    double value;
  };
  std::vector<Event> events;
  size_t capacity = std::numeric_limits<size_t>::max();
  clap_output_events list;
};

// The state block of twelve values as the module stores it.
using test_support::ParamBlockBytes;
using test_support::ParamBlockValues;

} // namespace clap_test
