// The test host's module loading, host record, streams and event lists.
#include "ClapTestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>

namespace clap_test {

const char* ModulePath()
{
  // The path is fixed at compile time by this macro.
  return ZENDRAVEL_CLAP_MODULE;
}

const clap_plugin_entry& Entry()
{
  // The static lambda runs once per process, and the module is kept open for the rest of it, so
  // the returned entry stays valid. RTLD_NOW resolves every symbol at load time, so an unresolved
  // symbol aborts here rather than at its first call.
  static const clap_plugin_entry* entry = [] {
    void* module = dlopen(ModulePath(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
      std::fprintf(stderr, "cannot load %s: %s\n", ModulePath(), dlerror());
      std::abort();
    }
    return static_cast<const clap_plugin_entry*>(dlsym(module, "clap_entry"));
  }();
  return *entry;
}

const clap_plugin_factory& Factory()
{
  // The factory is looked up through get_factory on every call, the way a host reaches it.
  return *static_cast<const clap_plugin_factory*>(Entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
}

namespace {

// Every host callback recovers its TestHost from host_data, which the constructor sets to this.
void Log(const clap_host* host, clap_log_severity severity, const char* message)
{
  static_cast<TestHost*>(host->host_data)->logs.emplace_back(severity, message);
}

bool IsMainThread(const clap_host* host)
{
  // The thread checks report the onAudioThread flag rather than the real thread, so tests can pose
  // as the audio thread by setting it.
  return !static_cast<TestHost*>(host->host_data)->onAudioThread;
}

bool IsAudioThread(const clap_host* host)
{
  return static_cast<TestHost*>(host->host_data)->onAudioThread;
}

void Rescan(const clap_host*, clap_param_rescan_flags) {}
void Clear(const clap_host*, clap_id, clap_param_clear_flags) {}
// Counts the request first, then runs the test's hook inside the call, so a test can flush
// re-entrantly the way an eager host does.
void RequestFlush(const clap_host* host)
{
  TestHost& self = *static_cast<TestHost*>(host->host_data);
  ++self.flushRequests;
  if (self.duringFlushRequest)
    self.duringFlushRequest();
}

void Changed(const clap_host*) {}

bool GetTrackInfo(const clap_host* host, clap_track_info* info)
{
  const HostOptions& options = static_cast<TestHost*>(host->host_data)->options;
  *info = {};
  // With no channel count configured, the record stays zeroed with no flags, yet the call still
  // reports success.
  if (options.trackChannels > 0)
  {
    info->flags = CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL;
    info->audio_channel_count = options.trackChannels;
  }
  return true;
}

RunLoop& LoopOf(const clap_host* host)
{
  return static_cast<TestHost*>(host->host_data)->runLoop;
}

// Every attempt is counted, refused ones included. Each refusal uses up one of timerRefusals. Ids
// rise from nextTimerId, and a new timer is first due one period after it is registered.
bool RegisterTimer(const clap_host* host, uint32_t periodMs, clap_id* timerId)
{
  RunLoop& loop = LoopOf(host);
  ++loop.timerRegistrations;
  if (loop.timerRefusals > 0)
  {
    --loop.timerRefusals;
    return false;
  }
  *timerId = loop.nextTimerId++;
  loop.timers[*timerId] = {periodMs, std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs)};
  return true;
}

bool UnregisterTimer(const clap_host* host, clap_id timerId)
{
  // Answers true only if the id was registered.
  return LoopOf(host).timers.erase(timerId) == 1;
}

bool RegisterFd(const clap_host* host, int fd, clap_posix_fd_flags_t flags)
{
  RunLoop& loop = LoopOf(host);
  ++loop.fdRegistrations;
  // Registering an fd that is already known answers false and keeps its old flags.
  return loop.fds.emplace(fd, flags).second;
}

bool ModifyFd(const clap_host* host, int fd, clap_posix_fd_flags_t flags)
{
  // Only a registered fd can be modified.
  const auto found = LoopOf(host).fds.find(fd);
  if (found == LoopOf(host).fds.end())
    return false;
  found->second = flags;
  return true;
}

bool UnregisterFd(const clap_host* host, int fd)
{
  return LoopOf(host).fds.erase(fd) == 1;
}

bool RequestResize(const clap_host* host, uint32_t width, uint32_t height)
{
  TestHost& self = *static_cast<TestHost*>(host->host_data);
  // The request is recorded before the hook runs, and it always answers true, even if the hook
  // destroys the plug-in.
  self.resizeRequests.emplace_back(width, height);
  if (self.duringResizeRequest)
    self.duringResizeRequest(width, height);
  return true;
}

void ResizeHintsChanged(const clap_host*) {}
// Serves as both request_show and request_hide in sGui, so both are refused.
bool RequestShowOrHide(const clap_host*)
{
  return false;
}
void Closed(const clap_host*, bool) {}

const clap_host_log sLog = {Log};
const clap_host_thread_check sThreadCheck = {IsMainThread, IsAudioThread};
const clap_host_params sParams = {Rescan, Clear, RequestFlush};
const clap_host_latency sLatency = {Changed};
// The incomplete variants carry null function pointers, to show how the plug-in handles host
// tables with missing entries.
const clap_host_latency sIncompleteLatency = {nullptr};
const clap_host_tail sTail = {Changed};
const clap_host_tail sIncompleteTail = {nullptr};
const clap_host_track_info sTrackInfo = {GetTrackInfo};
const clap_host_track_info sIncompleteTrackInfo = {nullptr};
const clap_host_timer_support sTimerSupport = {RegisterTimer, UnregisterTimer};
const clap_host_posix_fd_support sPosixFdSupport = {RegisterFd, ModifyFd, UnregisterFd};
// Both variants keep their register functions but have no unregister function.
const clap_host_timer_support sIncompleteTimerSupport = {RegisterTimer, nullptr};
const clap_host_posix_fd_support sIncompletePosixFdSupport = {RegisterFd, ModifyFd, nullptr};
const clap_host_gui sGui = {ResizeHintsChanged, RequestResize, RequestShowOrHide, RequestShowOrHide, Closed};

} // namespace

// host_data points at this object, which is why TestHost cannot be copied: a copy's host record
// would still lead back to the original.
TestHost::TestHost(HostOptions hostOptions)
  : options(hostOptions)
  , mHost{CLAP_VERSION, this, "clap test host", "zendravel tests", "", "1.0", GetExtension, nullptr, nullptr, nullptr}
{
}

// A table is returned only when its option is on. The incomplete flags pick the variants with null
// entries.
const void* TestHost::GetExtension(const clap_host* host, const char* id)
{
  const HostOptions& options = From(host).options;
  const std::string_view name(id);
  if (name == CLAP_EXT_LOG && options.log)
    return &sLog;
  if (name == CLAP_EXT_THREAD_CHECK && options.threadCheck)
    return &sThreadCheck;
  if (name == CLAP_EXT_PARAMS && options.params)
    return &sParams;
  if (name == CLAP_EXT_LATENCY && options.latency)
    return options.incompleteLatency ? &sIncompleteLatency : &sLatency;
  if (name == CLAP_EXT_TAIL && options.tail)
    return options.incompleteTail ? &sIncompleteTail : &sTail;
  if (name == CLAP_EXT_TIMER_SUPPORT && options.timerSupport)
    return options.incompleteRunLoop ? &sIncompleteTimerSupport : &sTimerSupport;
  if (name == CLAP_EXT_POSIX_FD_SUPPORT && options.posixFdSupport)
    return options.incompleteRunLoop ? &sIncompletePosixFdSupport : &sPosixFdSupport;
  if (name == CLAP_EXT_GUI && options.gui)
    return &sGui;
  // Track info is matched against a configurable id string, compared only when that id is set.
  if (options.trackInfoId && name == options.trackInfoId)
    return options.incompleteTrackInfo ? &sIncompleteTrackInfo : &sTrackInfo;
  return nullptr;
}

// Each pass finds the earliest due timer that is not held, capped at the deadline. It then polls
// the descriptors for that long, hands their events to the plug-in and fires the timers that have
// come due. For example, with a 50 ms timer due in 20 ms and 3000 ms left, poll waits 20 ms.
bool RunLoop::RunUntil(const clap_plugin* plugin, const std::function<bool()>& done, int timeoutMs)
{
  using Clock = std::chrono::steady_clock;
  // A destroyed plug-in (null) has nothing registered and hears nothing.
  const auto* timerExt = static_cast<const clap_plugin_timer_support*>(
    plugin ? plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT) : nullptr);
  const auto* fdExt = static_cast<const clap_plugin_posix_fd_support*>(
    plugin ? plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT) : nullptr);
  // The deadline is checked only between passes, so a long callback can run past it.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done())
  {
    const auto now = Clock::now();
    if (now >= end)
      return false;
    auto wake = end;
    for (const auto& [id, timer] : timers)
      if (!held.count(id))
        wake = std::min(wake, timer.due);
    std::vector<pollfd> polled;
    for (const auto& [fd, flags] : fds)
      polled.push_back({fd, static_cast<short>(flags & CLAP_POSIX_FD_READ ? POLLIN : 0), 0});
    // Rounding up keeps the wait from ending just before a timer is due, which would lead to a
    // zero-length poll. A time already past is clamped to zero.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - now, Clock::duration::zero()));
    poll(polled.data(), polled.size(), static_cast<int>(waitMs.count()));
    // The plug-in may unregister anything from within a call: each is looked up again first.
    for (const pollfd& p : polled)
      if (p.revents && fds.count(p.fd) && fdExt)
        fdExt->on_fd(plugin, p.fd,
                     (p.revents & POLLIN ? CLAP_POSIX_FD_READ : 0) |
                       (p.revents & (POLLERR | POLLHUP) ? CLAP_POSIX_FD_ERROR : 0));
    // The due ids are collected first, because on_timer may register or unregister timers and so
    // change the map during iteration.
    std::vector<clap_id> dueIds;
    for (const auto& [id, timer] : timers)
      if (!held.count(id) && timer.due <= Clock::now())
        dueIds.push_back(id);
    for (clap_id id : dueIds)
    {
      const auto found = timers.find(id);
      if (found == timers.end())
        continue;
      // The next due time counts from now, not from the old due time, so late firings shift the
      // schedule instead of piling up.
      found->second.due = Clock::now() + std::chrono::milliseconds(found->second.periodMs);
      if (timerExt)
        timerExt->on_timer(plugin, id);
    }
  }
  return true;
}

// A duplicate period records a test failure. Since the map iterates ids in ascending order, the
// highest matching id is the one returned.
clap_id RunLoop::TimerWithPeriod(uint32_t periodMs) const
{
  clap_id found = CLAP_INVALID_ID;
  for (const auto& [id, timer] : timers)
    if (timer.periodMs == periodMs)
    {
      EXPECT_EQ(found, CLAP_INVALID_ID) << "two timers of " << periodMs << " ms";
      found = id;
    }
  return found;
}

Plugin::Plugin(const clap_host* host) : mPlugin(Factory().create_plugin(&Factory(), host, kPluginId))
{
  // The fixtures cannot run without an instance, so failing to create or initialise it ends the
  // process.
  if (!mPlugin || !mPlugin->init(mPlugin))
  {
    std::fprintf(stderr, "cannot create and initialise the plug-in\n");
    std::abort();
  }
}

Plugin::~Plugin()
{
  Destroy();
}

void Plugin::Destroy()
{
  if (mPlugin)
    mPlugin->destroy(std::exchange(mPlugin, nullptr));
}

double Plugin::Value(clap_id id) const
{
  // The value starts as NaN, so a failed get_value also shows up in the returned value.
  double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(Params().get_value(mPlugin, id, &value));
  return value;
}

void Plugin::SetValue(clap_id id, double clapValue)
{
  InputEvents in;
  in.AddParamValue(id, clapValue);
  // The flush gets no output list, so anything the plug-in would send back is dropped.
  Params().flush(mPlugin, &in.list, nullptr);
}

std::string Plugin::Text(clap_id id, double value) const
{
  char buffer[CLAP_NAME_SIZE];
  if (!Params().value_to_text(mPlugin, id, value, buffer, sizeof(buffer)))
    return "<failed>";
  return buffer;
}

int Plugin::PortChannels(bool isInput) const
{
  clap_audio_port_info info{};
  // Only port 0 is asked about. A missing port counts as 0 channels.
  if (!AudioPorts().get(mPlugin, 0, isInput, &info))
    return 0;
  return static_cast<int>(info.channel_count);
}

OutputStream::OutputStream()
  : stream{this, [](const clap_ostream* s, const void* buffer, uint64_t size) -> int64_t {
      auto& self = *static_cast<OutputStream*>(s->ctx);
      // The failing call is counted too, but it stores nothing. With failAtCall at -1 it never
      // matches, since calls starts at 0 and only rises.
      if (self.calls++ == self.failAtCall)
        return self.failValue;
      const size_t count = std::min<uint64_t>(size, self.maxPerWrite);
      const auto* bytes = static_cast<const uint8_t*>(buffer);
      self.data.insert(self.data.end(), bytes, bytes + count);
      return static_cast<int64_t>(count);
    }}
{
}

InputStream::InputStream(std::vector<uint8_t> bytes)
  : data(std::move(bytes))
  , stream{this, [](const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
      auto& self = *static_cast<InputStream*>(s->ctx);
      // The read takes the smallest of the request, maxPerRead and the bytes left. For 100 bytes
      // with maxPerRead 96 it gives 96, then 4, then endValue.
      const size_t count = std::min<uint64_t>({size, self.maxPerRead, self.data.size() - self.position});
      if (count == 0)
        return self.endValue;
      std::memcpy(buffer, self.data.data() + self.position, count);
      self.position += count;
      return static_cast<int64_t>(count);
    }}
{
}

InputEvents::InputEvents()
  : list{this,
         [](const clap_input_events* l) {
           return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->events.size());
         },
         [](const clap_input_events* l, uint32_t index) -> const clap_event_header* {
           const auto& events = static_cast<const InputEvents*>(l->ctx)->events;
           // An index past the end yields null.
           return index < events.size() ? reinterpret_cast<const clap_event_header*>(events[index].data()) : nullptr;
         }}
{
}

void InputEvents::AddParamValue(clap_id id, double value, uint16_t space)
{
  clap_event_param_value event{};
  // The header carries its size, time 0, the given space, the param-value type and no flags.
  event.header = {sizeof(event), 0, space, CLAP_EVENT_PARAM_VALUE, 0};
  event.param_id = id;
  // -1 in note id, port, channel and key addresses the parameter as a whole.
  event.note_id = -1;
  event.port_index = event.channel = event.key = -1;
  event.value = value;
  AddRaw(&event, sizeof(event));
}

void InputEvents::AddRaw(const void* event, size_t size)
{
  // Kept in storage aligned for any event.
  std::vector<uint8_t> bytes(std::max<size_t>(size, 1));
  std::memcpy(bytes.data(), event, size);
  events.push_back(std::move(bytes));
}

OutputEvents::OutputEvents()
  : list{this, [](const clap_output_events* l, const clap_event_header* header) {
      auto& self = *static_cast<OutputEvents*>(l->ctx);
      // Once capacity events are held, each push is refused and nothing is recorded.
      if (self.events.size() >= self.capacity)
        return false;
      Event event{header->type, 0, 0.0};
      if (header->type == CLAP_EVENT_PARAM_VALUE)
      {
        const auto* value = reinterpret_cast<const clap_event_param_value*>(header);
        EXPECT_EQ(header->size, sizeof(clap_event_param_value));
        EXPECT_EQ(value->cookie, nullptr);
        EXPECT_EQ(value->note_id, -1);
        EXPECT_EQ(value->port_index, -1);
        EXPECT_EQ(value->channel, -1);
        EXPECT_EQ(value->key, -1);
        event.paramId = value->param_id;
        event.value = value->value;
      }
      else
      {
        EXPECT_EQ(header->size, sizeof(clap_event_param_gesture));
        event.paramId = reinterpret_cast<const clap_event_param_gesture*>(header)->param_id;
      }
      // All events must use the core event space.
      EXPECT_EQ(header->space_id, CLAP_CORE_EVENT_SPACE_ID);
      self.events.push_back(event);
      return true;
    }}
{
}

} // namespace clap_test
