// Allocation seen from the host: none on the audio thread once running, and a create_plugin that survives a failing one.
#include "ClapTestHost.h"
#include "FailingAllocator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace clap_test;

// Blocks with parameter events, 32- and 64-bit, and a reset between blocks: nothing allocates
// on the audio thread from the first block on, as activation sized the engine for the ports.
TEST(ClapAllocation, RunningBlocksAllocateNothing)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  ASSERT_TRUE(plugin->activate(plugin.Get(), 48000.0, 1, 256));
  ASSERT_TRUE(plugin->start_processing(plugin.Get()));

  std::vector<std::vector<double>> samples64(2, std::vector<double>(256, 0.25));
  std::vector<std::vector<float>> samples32(2, std::vector<float>(256, 0.25f));
  double* channels64[] = {samples64[0].data(), samples64[1].data()};
  float* channels32[] = {samples32[0].data(), samples32[1].data()};
  clap_audio_buffer buffer64{nullptr, channels64, 2, 0, 0};
  clap_audio_buffer buffer32{channels32, nullptr, 2, 0, 0};
  InputEvents events;
  for (clap_id id = 0; id < 12; ++id)
    events.AddParamValue(id, 0.3);
  InputEvents none;
  OutputEvents out;
  out.events.reserve(16);
  const clap_process first{0, 256, nullptr, &buffer64, &buffer64, 1, 1, &none.list, &out.list};
  const long before = AllocationCount();
  ASSERT_EQ(plugin->process(plugin.Get(), &first), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(AllocationCount(), before) << "the first block after activation";
  for (int block = 0; block < 200; ++block)
  {
    clap_audio_buffer* buffer = block % 2 ? &buffer32 : &buffer64;
    const clap_process process{256 * block, 256, nullptr, buffer, buffer, 1, 1,
                               block % 7 ? &none.list : &events.list, &out.list};
    ASSERT_EQ(plugin->process(plugin.Get(), &process), CLAP_PROCESS_CONTINUE);
  }
  EXPECT_EQ(AllocationCount(), before);
  const long beforeReset = AllocationCount();
  plugin->reset(plugin.Get());
  ASSERT_EQ(plugin->process(plugin.Get(), &first), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(AllocationCount(), beforeReset) << "the host's reset on the audio thread";
  plugin->stop_processing(plugin.Get());
  plugin->deactivate(plugin.Get());
}

// A host selects a configuration, activates and processes: whatever the width and the rate, and
// also when it activates again in another configuration, the first block allocates nothing.
TEST(ClapAllocation, TheFirstBlockAfterAnActivationAllocatesNothing)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  const auto& configs = plugin.Ext<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  struct Case
  {
    clap_id config;
    uint32_t channels;
    double sampleRate;
  };
  const Case cases[] = {{1, 2, 48000.0}, {0, 1, 44100.0}, {4, 8, 96000.0}, {2, 4, 48000.0}, {1, 2, 96000.0}};
  for (const Case& c : cases)
  {
    ASSERT_TRUE(configs.select(plugin.Get(), c.config));
    ASSERT_TRUE(plugin->activate(plugin.Get(), c.sampleRate, 1, 64));
    ASSERT_TRUE(plugin->start_processing(plugin.Get()));
    std::vector<std::vector<float>> inputs(c.channels, std::vector<float>(64, 0.5f));
    std::vector<std::vector<float>> outputs(c.channels, std::vector<float>(64, 0.0f));
    std::vector<float*> inChannels, outChannels;
    for (uint32_t ch = 0; ch < c.channels; ++ch)
    {
      inChannels.push_back(inputs[ch].data());
      outChannels.push_back(outputs[ch].data());
    }
    clap_audio_buffer in{inChannels.data(), nullptr, c.channels, 0, 0};
    clap_audio_buffer out{outChannels.data(), nullptr, c.channels, 0, 0};
    const clap_process first{0, 64, nullptr, &in, &out, 1, 1, nullptr, nullptr};

    const long before = AllocationCount();
    ASSERT_EQ(plugin->process(plugin.Get(), &first), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(AllocationCount(), before) << c.channels << " channels at " << c.sampleRate << " Hz";
    EXPECT_EQ(outputs[c.channels - 1][63], 0.5f) << "the last channel passed through the engine";
    plugin->stop_processing(plugin.Get());
    plugin->deactivate(plugin.Get());
  }
}

TEST(ClapAllocation, EveryFailingAllocationInCreateLeavesNothingBehind)
{
  ModuleInit init;
  TestHost host;
  const auto create = [&] { return Factory().create_plugin(&Factory(), host.Host(), kPluginId); };
  const clap_plugin* warmUp = create(); // one-time set-up of the module out of the count
  ASSERT_NE(warmUp, nullptr);
  warmUp->destroy(warmUp);

  int failures = 0;
  for (long n = 0;; ++n)
  {
    const long liveBefore = LiveBlocks();
    FailAllocation(n);
    const clap_plugin* plugin = create();
    FailAllocation(-1);
    if (plugin)
    {
      plugin->destroy(plugin);
      break;
    }
    ++failures;
    EXPECT_EQ(LiveBlocks(), liveBefore) << "allocation " << n << " failed and left blocks behind";
    // The lock was released: the next creation goes through.
    const clap_plugin* next = create();
    ASSERT_NE(next, nullptr) << "after failing allocation " << n;
    next->destroy(next);
  }
  EXPECT_GT(failures, 12) << "the object and each of its parameters allocate";
}

// The channel count grows from 1 to 2 and each allocation of the rebuild fails in turn: the block
// reports an error, and the next block rebuilds again and plays, instead of writing through a ring
// that was never built.
TEST(ClapAllocation, AFailedRebuildIsRetriedByTheNextBlock)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  ASSERT_TRUE(plugin->activate(plugin.Get(), 48000.0, 1, 64));
  ASSERT_TRUE(plugin->start_processing(plugin.Get()));

  std::vector<std::vector<double>> in(2, std::vector<double>(64, 0.5)), out(2, std::vector<double>(64));
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  const auto block = [&](uint32_t channels) {
    clap_audio_buffer inBuffer{nullptr, inputs, channels, 0, 0};
    clap_audio_buffer outBuffer{nullptr, outputs, channels, 0, 0};
    InputEvents none;
    OutputEvents events;
    const clap_process process{-1, 64, nullptr, &inBuffer, &outBuffer, 1, 1, &none.list, &events.list};
    return plugin->process(plugin.Get(), &process);
  };

  int failures = 0;
  for (long n = 0;; ++n)
  {
    ASSERT_EQ(block(1), CLAP_PROCESS_CONTINUE); // back to one ring
    FailAllocation(n);
    const clap_process_status status = block(2);
    FailAllocation(-1);
    if (status == CLAP_PROCESS_CONTINUE)
      break;
    ++failures;
    for (auto& channel : out)
      std::fill(channel.begin(), channel.end(), -1.0);
    ASSERT_EQ(block(2), CLAP_PROCESS_CONTINUE) << "after failing allocation " << n;
    EXPECT_EQ(out, in) << "after failing allocation " << n;
  }
  EXPECT_GE(failures, 2) << "the rings and the equaliser entries allocate";
  plugin->stop_processing(plugin.Get());
  plugin->deactivate(plugin.Get());
}
