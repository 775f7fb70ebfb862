// Hosts with missing or incomplete parts: what is reported through the host's log, and that nothing breaks.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

using namespace clap_test;

namespace {

// A complete session: created, initialised, activated, one block processed, destroyed.
void RunSession(const clap_host* host)
{
  const clap_plugin* plugin = Factory().create_plugin(&Factory(), host, kPluginId);
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
  ASSERT_TRUE(plugin->start_processing(plugin));
  // Both channels point at the same 64 samples, and the process below passes this one buffer as
  // both input and output, so the block is processed in place.
  std::vector<double> samples(64, 0.25);
  double* channels[] = {samples.data(), samples.data()};
  clap_audio_buffer buffer{};
  buffer.data64 = channels;
  buffer.channel_count = 2;
  // There is no transport, and the input and output event lists are null, so the plug-in has to
  // run a block without any events: steady time 0, 64 frames, one input port and one output port.
  const clap_process process{0, 64, nullptr, &buffer, &buffer, 1, 1, nullptr, nullptr};
  EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

} // namespace

TEST(ClapHostFaults, ACompleteHostHearsNothing)
{
  ModuleInit init;
  HostOptions options;
  // The host offers track information for two channels, so nothing needs a fallback. Any log entry
  // or any text on standard error fails the test.
  options.trackInfoId = CLAP_EXT_TRACK_INFO;
  options.trackChannels = 2;
  TestHost host(options);
  testing::internal::CaptureStderr();
  RunSession(host.Host());
  EXPECT_TRUE(host.logs.empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ClapHostFaults, IncompleteExtensionsAreReportedAsHostMisbehaviour)
{
  const struct
  {
    const char* name;
    void (*setup)(HostOptions&);
    const char* mentioned;
  } cases[] = {
    {"latency", [](HostOptions& o) { o.incompleteLatency = true; }, "clap.latency"},
    {"tail", [](HostOptions& o) { o.incompleteTail = true; }, "clap.tail"},
    {"track-info",
     [](HostOptions& o) {
       o.trackInfoId = CLAP_EXT_TRACK_INFO;
       o.incompleteTrackInfo = true;
     },
     "clap.track-info"},
    {"track-info draft",
     [](HostOptions& o) {
       o.trackInfoId = CLAP_EXT_TRACK_INFO_COMPAT;
       o.incompleteTrackInfo = true;
     },
     "clap.track-info"},
  };
  ModuleInit init;
  for (const auto& c : cases)
  {
    HostOptions options;
    c.setup(options);
    TestHost host(options);
    RunSession(host.Host());
    // Each incomplete extension must cause exactly one report over the whole session. The id check
    // is a substring search, so the draft track-info case passes with the same expected text.
    ASSERT_EQ(host.logs.size(), 1u) << c.name;
    EXPECT_EQ(host.logs[0].first, CLAP_LOG_HOST_MISBEHAVING);
    EXPECT_NE(host.logs[0].second.find(c.mentioned), std::string::npos) << host.logs[0].second;
  }
}

TEST(ClapHostFaults, UndefinedRenderModeIsRefusedAndReported)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  const auto& render = plugin.Ext<clap_plugin_render>(CLAP_EXT_RENDER);
  // None of these values is one of the two render modes. Each refusal adds one host-misbehaving
  // report, which gives the three entries checked below.
  for (clap_plugin_render_mode mode : {2, -1, 1000})
    EXPECT_FALSE(render.set(plugin.Get(), mode));
  ASSERT_EQ(host.logs.size(), 3u);
  for (const auto& [severity, message] : host.logs)
    EXPECT_EQ(severity, CLAP_LOG_HOST_MISBEHAVING) << message;
}

TEST(ClapHostFaults, WithoutALogReportsGoToStandardError)
{
  ModuleInit init;
  HostOptions options;
  // The host has no log, so the report about the incomplete latency extension has to appear on
  // standard error instead.
  options.log = false;
  options.incompleteLatency = true;
  TestHost host(options);
  testing::internal::CaptureStderr();
  RunSession(host.Host());
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("clap.latency"), std::string::npos) << printed;
}

TEST(ClapHostFaults, HostsWithoutExtensionsOrWithoutARecord)
{
  ModuleInit init;
  HostOptions bare;
  bare.log = bare.threadCheck = bare.params = bare.latency = bare.tail = false;
  TestHost host(bare);
  RunSession(host.Host());

  // A host struct whose extension and request callbacks are all null, followed by a session with
  // no host at all.
  clap_host noFunctions{CLAP_VERSION, nullptr, "bare", "", "", "1", nullptr, nullptr, nullptr, nullptr};
  RunSession(&noFunctions);
  RunSession(nullptr);
}
