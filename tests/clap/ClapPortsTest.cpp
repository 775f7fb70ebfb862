// Audio ports and their configurations, the start configuration from the host's track, latency, tail and render.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

using namespace clap_test;

// Each of the five configurations has one main input and one main output of the same width.
TEST(ClapPorts, FiveConfigurationsOfEqualWidth)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  const auto& configs = plugin.Ext<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  ASSERT_EQ(configs.count(plugin.Get()), 5u);
  const uint32_t widths[] = {1, 2, 4, 6, 8};
  // Port types are compared as strings. Only the one-channel and two-channel configurations name a
  // type.
  const char* types[] = {"mono", "stereo", "", "", ""}; // empty: unspecified, never null
  for (uint32_t i = 0; i < 5; ++i)
  {
    clap_audio_ports_config config{};
    ASSERT_TRUE(configs.get(plugin.Get(), i, &config));
    EXPECT_EQ(config.id, i);
    EXPECT_GT(std::strlen(config.name), 0u);
    EXPECT_EQ(config.input_port_count, 1u);
    EXPECT_EQ(config.output_port_count, 1u);
    EXPECT_TRUE(config.has_main_input);
    EXPECT_TRUE(config.has_main_output);
    EXPECT_EQ(config.main_input_channel_count, widths[i]);
    EXPECT_EQ(config.main_output_channel_count, widths[i]);
    ASSERT_NE(config.main_input_port_type, nullptr);
    ASSERT_NE(config.main_output_port_type, nullptr);
    EXPECT_STREQ(config.main_input_port_type, types[i]);
    EXPECT_STREQ(config.main_output_port_type, types[i]);
  }
  clap_audio_ports_config config{};
  // Index 5 is one past the last configuration, and a null output pointer is refused even for a
  // valid index.
  EXPECT_FALSE(configs.get(plugin.Get(), 5, &config));
  EXPECT_FALSE(configs.get(plugin.Get(), 0, nullptr));
}

TEST(ClapPorts, OneMainPortPerDirectionThatMayBeShared)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  const auto& ports = plugin.AudioPorts();
  // The same checks run for the input direction and the output direction.
  for (bool isInput : {true, false})
  {
    ASSERT_EQ(ports.count(plugin.Get(), isInput), 1u);
    clap_audio_port_info info{};
    ASSERT_TRUE(ports.get(plugin.Get(), 0, isInput, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.channel_count, 2u) << "stereo without track information";
    EXPECT_STREQ(info.port_type, "stereo");
    // An in_place_pair of 0 names port 0 of the other direction, so the host may share one buffer
    // between input and output.
    EXPECT_EQ(info.in_place_pair, 0u);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    EXPECT_GT(std::strlen(info.name), 0u);
    EXPECT_FALSE(ports.get(plugin.Get(), 1, isInput, &info));
    EXPECT_FALSE(ports.get(plugin.Get(), 0, isInput, nullptr));
  }
}

TEST(ClapPorts, StartsInTheConfigurationOfTheTracksWidth)
{
  const struct
  {
    const char* trackInfoId;
    int trackChannels;
    // Each case maps a track width to the expected start width. Widths with no configuration (3
    // and 16), a width of zero and a host without track info all fall back to stereo, and the
    // draft id is read like the final one.
    int expected;
  } cases[] = {
    {"clap.track-info/1", 6, 6},       {"clap.track-info.draft/1", 6, 6}, {"clap.track-info/1", 1, 1},
    {"clap.track-info/1", 8, 8},       {"clap.track-info/1", 3, 2},       {"clap.track-info/1", 0, 2},
    {"clap.track-info/1", 16, 2},      {nullptr, 0, 2},
  };
  ModuleInit init;
  for (const auto& c : cases)
  {
    HostOptions options;
    options.trackInfoId = c.trackInfoId;
    options.trackChannels = c.trackChannels;
    TestHost host(options);
    Plugin plugin(host.Host());
    EXPECT_EQ(plugin.PortChannels(true), c.expected) << (c.trackInfoId ? c.trackInfoId : "none") << " "
                                                     << c.trackChannels;
    EXPECT_EQ(plugin.PortChannels(false), c.expected);
    // Falling back is not treated as a host fault, so nothing is logged.
    EXPECT_TRUE(host.logs.empty());
  }
}

TEST(ClapPorts, SelectingAConfigurationOnlyWhileInactive)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  const auto& configs = plugin.Ext<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  // Index 4 is the eight-channel configuration, whose port type is the empty string.
  ASSERT_TRUE(configs.select(plugin.Get(), 4));
  EXPECT_EQ(plugin.PortChannels(true), 8);
  EXPECT_EQ(plugin.PortChannels(false), 8);
  clap_audio_port_info info{};
  ASSERT_TRUE(plugin.AudioPorts().get(plugin.Get(), 0, false, &info));
  ASSERT_NE(info.port_type, nullptr);
  EXPECT_STREQ(info.port_type, "") << "unspecified";
  // Both out-of-range ids fail and leave the eight-channel selection in place.
  EXPECT_FALSE(configs.select(plugin.Get(), 5));
  EXPECT_FALSE(configs.select(plugin.Get(), CLAP_INVALID_ID));
  EXPECT_EQ(plugin.PortChannels(true), 8);
  ASSERT_TRUE(plugin->activate(plugin.Get(), 48000.0, 1, 64));
  // While the plug-in is active, a selection is refused and the width stays at eight. After
  // deactivation, index 0 selects the mono configuration.
  EXPECT_FALSE(configs.select(plugin.Get(), 0));
  EXPECT_EQ(plugin.PortChannels(true), 8);
  plugin->deactivate(plugin.Get());
  EXPECT_TRUE(configs.select(plugin.Get(), 0));
  EXPECT_EQ(plugin.PortChannels(true), 1);
}

TEST(ClapPorts, NoLatencyNoTailAndBothRenderModes)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  // Latency and tail both report zero samples. Render reports no hard realtime requirement,
  // accepts both the offline and the realtime mode, and logs nothing.
  EXPECT_EQ(plugin.Ext<clap_plugin_latency>(CLAP_EXT_LATENCY).get(plugin.Get()), 0u);
  EXPECT_EQ(plugin.Ext<clap_plugin_tail>(CLAP_EXT_TAIL).get(plugin.Get()), 0u);
  const auto& render = plugin.Ext<clap_plugin_render>(CLAP_EXT_RENDER);
  EXPECT_FALSE(render.has_hard_realtime_requirement(plugin.Get()));
  EXPECT_TRUE(render.set(plugin.Get(), CLAP_RENDER_OFFLINE));
  EXPECT_TRUE(render.set(plugin.Get(), CLAP_RENDER_REALTIME));
  EXPECT_TRUE(host.logs.empty());
}
