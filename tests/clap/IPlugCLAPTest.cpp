// The CLAP wrapper's side of edits made in the editor: gestures queued on the main thread, sent to the host after a block or in a flush.
#include "ClapTestHost.h"
#include "IPlugCLAP.h"

#include <gtest/gtest.h>

using namespace clap_test;
using iplug::IParam;

namespace {

iplug::PluginConfigRecord TwoParams()
{
  iplug::PluginConfigRecord config;
  config.paramCount = 2;
  config.channelIo = "1-1 2-2";
  return config;
}

// A gain and a three-way list: the list's normalised value differs from its own value.
class EditorPlugin final : public iplug::IPlugCLAP
{
public:
  explicit EditorPlugin(const iplug::ClapInstanceInfo& info) : IPlugCLAP(info, TwoParams())
  {
    // Linear over -24 to 24 dB: a normalised value n gives -24 + 48n, so 0.75 gives 12 dB and 0.5
    // gives 0 dB.
    GetParam(0)->DefineDoubleParam("Gain", 0.0, -24.0, 24.0, 0.01, "dB", 0, "", IParam::ShapeLinear());
    // Three entries take the values 0 to 2: normalised 1.0 gives 2 and 0.5 gives 1.
    GetParam(1)->DefineEnumParam("Mode", 0, {"A", "B", "C"}, 0, "");
  }
  void RenderBlock(double**, double**, int) override {}
};

class IPlugCLAPEdits : public ::testing::Test
{
protected:
  // The plug-in is activated at 48 kHz for blocks of 1 to 64 frames. The fixture never deletes
  // plug itself; teardown goes through plugin->destroy.
  explicit IPlugCLAPEdits(HostOptions options = {}) : host(options)
  {
    auto descriptor = std::make_shared<clap_plugin_descriptor>();
    descriptor->id = "test.editor";
    plug = new EditorPlugin({descriptor, host.Host()});
    plugin = plug->ClapPlugin();
    EXPECT_TRUE(plugin->init(plugin));
    EXPECT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
  }
  ~IPlugCLAPEdits() override { plugin->destroy(plugin); }

  // One whole gesture in the editor, as its controls make it.
  void Edit(int paramIdx, double normalized)
  {
    // The begin, value and end calls should reach the host as a gesture-begin, value and
    // gesture-end triple.
    plug->BeginInformHostOfParamChangeFromUI(paramIdx);
    plug->SendParameterValueFromUI(paramIdx, normalized);
    plug->EndInformHostOfParamChangeFromUI(paramIdx);
  }

  void Flush(OutputEvents& out)
  {
    // The flush gets no input events, so only the queued edits come out.
    static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS))
      ->flush(plugin, nullptr, &out.list);
  }

  clap_process_status Process(OutputEvents& out)
  {
    // A 16-frame block with no transport, no audio buffers and no input events, carrying only the
    // output list the wrapper pushes into.
    const clap_process process{-1, 16, nullptr, nullptr, nullptr, 0, 0, nullptr, &out.list};
    return plugin->process(plugin, &process);
  }

  // Asserts a whole begin, value, end triple for one parameter, starting at index at.
  static void ExpectGesture(const std::vector<OutputEvents::Event>& events, size_t at, clap_id id, double value)
  {
    ASSERT_GE(events.size(), at + 3);
    EXPECT_EQ(events[at].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(events[at].paramId, id);
    EXPECT_EQ(events[at + 1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(events[at + 1].paramId, id);
    EXPECT_EQ(events[at + 1].value, value);
    EXPECT_EQ(events[at + 2].type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(events[at + 2].paramId, id);
  }

  TestHost host;
  EditorPlugin* plug;
  const clap_plugin* plugin;
};

class IPlugCLAPEditsOnTheAudioThread : public IPlugCLAPEdits
{
protected:
  // The flag is set after the base constructor has initialised and activated the plug-in, so only
  // later calls see the audio thread.
  IPlugCLAPEditsOnTheAudioThread() { host.onAudioThread = true; }
};

HostOptions NoParamsExtension()
{
  HostOptions options;
  options.params = false;
  return options;
}

class IPlugCLAPEditsWithoutHostParams : public IPlugCLAPEdits
{
protected:
  IPlugCLAPEditsWithoutHostParams() : IPlugCLAPEdits(NoParamsExtension()) {}
};

} // namespace

TEST_F(IPlugCLAPEdits, WhileNotProcessingTheHostIsAskedToFlush)
{
  Edit(0, 0.75);
  // 0.75 of -24 to 24 dB is -24 + 36 = 12 dB.
  EXPECT_EQ(plug->ParamValue(0), 12.0) << "the edit takes effect at once";
  EXPECT_GT(host.flushRequests.load(), 0);
  Edit(1, 1.0);

  OutputEvents out;
  Flush(out);
  ASSERT_EQ(out.events.size(), 6u);
  ExpectGesture(out.events, 0, 0, 0.75);
  ExpectGesture(out.events, 3, 1, 2.0); // the list's own value, not its normalised one
  OutputEvents again;
  Flush(again);
  EXPECT_TRUE(again.events.empty()) << "each edit goes out once";
}

TEST_F(IPlugCLAPEdits, WhileProcessingTheNextBlockCarriesThem)
{
  ASSERT_TRUE(plugin->start_processing(plugin));
  Edit(0, 0.25);
  // While processing, the edit waits for the next block instead of asking the host to flush.
  EXPECT_EQ(host.flushRequests.load(), 0);
  OutputEvents out;
  EXPECT_EQ(Process(out), CLAP_PROCESS_CONTINUE);
  ASSERT_EQ(out.events.size(), 3u);
  ExpectGesture(out.events, 0, 0, 0.25);

  plugin->stop_processing(plugin);
  Edit(0, 0.5);
  EXPECT_GT(host.flushRequests.load(), 0) << "stopped: the flush is asked for again";
}

TEST_F(IPlugCLAPEdits, AFullHostListTakesTheRestLaterInOrder)
{
  Edit(0, 0.125);
  Edit(1, 0.5);
  std::vector<OutputEvents::Event> received;
  // Two events per flush means the six events need at least three flushes, and round bounds the
  // loop if the wrapper stops sending.
  for (int round = 0; round < 10 && received.size() < 6; ++round)
  {
    OutputEvents out;
    out.capacity = 2;
    Flush(out);
    received.insert(received.end(), out.events.begin(), out.events.end());
  }
  ASSERT_EQ(received.size(), 6u);
  ExpectGesture(received, 0, 0, 0.125);
  // 0.5 of the three-way list sends its own value 1.
  ExpectGesture(received, 3, 1, 1.0);
}

TEST_F(IPlugCLAPEdits, FlushAppliesTheHostsEventsToo)
{
  InputEvents in;
  in.AddParamValue(0, 0.5);
  in.AddParamValue(1, 1.6);
  OutputEvents out;
  static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS))
    ->flush(plugin, &in.list, &out.list);
  // The gain's 0.5 reads back as 0 dB, the middle of its range, and the list's 1.6 reads back as
  // entry 2.
  EXPECT_EQ(plug->ParamValue(0), 0.0);
  EXPECT_EQ(plug->ParamValue(1), 2.0);
  EXPECT_TRUE(out.events.empty()) << "host changes are not echoed back";
}

TEST_F(IPlugCLAPEditsOnTheAudioThread, NoFlushIsAskedForFromTheAudioThread)
{
  Edit(0, 0.9);
  // No flush is requested from the audio thread, but the edit stays queued for the next flush.
  EXPECT_EQ(host.flushRequests.load(), 0);
  OutputEvents out;
  Flush(out);
  EXPECT_EQ(out.events.size(), 3u);
}

TEST_F(IPlugCLAPEditsWithoutHostParams, EditsWaitForTheNextFlushOrBlock)
{
  // With no params extension from the host, no flush can be requested; the edit still goes out on
  // an explicit flush.
  Edit(0, 0.9);
  OutputEvents out;
  Flush(out);
  EXPECT_EQ(out.events.size(), 3u);
}
