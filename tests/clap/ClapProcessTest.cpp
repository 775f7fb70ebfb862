// Blocks through the module compared with the same engine driven headless, with the host's events applied first.
#include "ClapTestHost.h"
#include "zendravel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace clap_test;

namespace {

using Signal = std::vector<std::vector<double>>; // channels of samples

// Builds a deterministic input: each channel is a sine of amplitude 0.5 whose frequency rises with
// the channel number, plus noise from a fixed-seed linear congruential generator. Every run and
// both engines therefore see identical samples.
Signal TestSignal(int channels, int frames)
{
  Signal signal(channels, std::vector<double>(frames));
  uint32_t seed = 12345;
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      // seed >> 8 keeps the top 24 bits, and dividing by 2^24 gives [0, 1). The offset and scale
      // put the noise in [−0.1, 0.1), so samples stay within ±0.6.
      const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.2;
      signal[c][i] = 0.5 * std::sin(0.0123 * (c + 1) * i) + noise;
    }
  return signal;
}

// One parameter change, sent to the CLAP plug-in as an event and to the reference through Apply.
struct ParamSetting
{
  clap_id id;
  double clapValue; // normalised for continuous parameters, the plain value for the others
};

// Settings that leave the pass-through: a slower playrate and both bands at work.
const std::vector<ParamSetting> kBusySettings = {
  {0, 0.4}, {1, 0.55}, {2, 0.7}, {3, 0.3}, {5, 0.35}, {6, 0.2}, {7, 0.6}, {8, 1.0}, {9, 0.0},
};

// The same engine without a host, set up as an activation does.
class Reference
{
public:
  // Activates at once, with the same rate and block limit that the matching session passes to
  // activate.
  Reference(double sampleRate, int maxFrames) : mPlug(std::make_unique<zendravel>(iplug::HeadlessInstanceInfo{}))
  {
    mPlug->Activate(sampleRate, maxFrames);
  }

  void Apply(const std::vector<ParamSetting>& settings)
  {
    for (const auto& s : settings)
    {
      // Double-typed parameters take the value through SetNormalized and all others through Set,
      // which is how the two meanings of clapValue are told apart.
      iplug::IParam& param = *mPlug->GetParam(static_cast<int>(s.id));
      if (param.Type() == iplug::IParam::kTypeDouble)
        param.SetNormalized(s.clapValue);
      else
        param.Set(s.clapValue);
    }
  }

  // Feeds ProcessBuffers in blocks of blockSize, with a shorter final block: 2000 frames in blocks
  // of 512 give 512, 512, 512 and 464. The input needs at least one channel, and every channel
  // needs the same length.
  template <typename T>
  std::vector<std::vector<T>> Run(const std::vector<std::vector<T>>& input, int blockSize)
  {
    const int channels = static_cast<int>(input.size());
    const int frames = static_cast<int>(input[0].size());
    std::vector<std::vector<T>> output(channels, std::vector<T>(frames));
    for (int start = 0; start < frames; start += blockSize)
    {
      std::vector<const T*> in;
      std::vector<T*> out;
      for (int c = 0; c < channels; ++c)
      {
        in.push_back(input[c].data() + start);
        out.push_back(output[c].data() + start);
      }
      mPlug->ProcessBuffers(in.data(), channels, out.data(), channels, std::min(blockSize, frames - start));
    }
    return output;
  }

  zendravel& Plug() { return *mPlug; }

private:
  std::unique_ptr<zendravel> mPlug;
};

// One activated and processing plug-in with a host that feeds it blocks.
class Session
{
public:
  // init is built before host, and host before plugin, which takes host.Host(). A failed
  // activation is only recorded as a test failure, so the test body still runs.
  Session(double sampleRate, uint32_t maxFrames, HostOptions options = {}) : host(options), plugin(host.Host())
  {
    EXPECT_TRUE(plugin->activate(plugin.Get(), sampleRate, 1, maxFrames));
    EXPECT_TRUE(plugin->start_processing(plugin.Get()));
  }
  // Undoes start_processing and activate in reverse order before the members are destroyed.
  ~Session()
  {
    plugin->stop_processing(plugin.Get());
    plugin->deactivate(plugin.Get());
  }

  // Runs the input block by block; the settings arrive as events with the first block.
  template <typename T>
  std::vector<std::vector<T>> Run(const std::vector<std::vector<T>>& input, int blockSize,
                                  const std::vector<ParamSetting>& settings = {}, bool inPlace = false)
  {
    const int channels = static_cast<int>(input.size());
    const int frames = static_cast<int>(input[0].size());
    // For in-place runs, output starts as a copy of input, and each block reads from and writes to
    // the same output channels. The plug-in therefore sees identical input and output pointers.
    std::vector<std::vector<T>> output = inPlace ? input : std::vector<std::vector<T>>(channels, std::vector<T>(frames));
    // Only the first block carries the settings; later blocks get an empty list, so the settings
    // have to persist across blocks.
    InputEvents first;
    for (const auto& s : settings)
      first.AddParamValue(s.id, s.clapValue);
    InputEvents none;
    for (int start = 0; start < frames; start += blockSize)
    {
      std::vector<T*> in, out;
      for (int c = 0; c < channels; ++c)
      {
        in.push_back(const_cast<T*>((inPlace ? output[c] : input[c]).data()) + start);
        out.push_back(output[c].data() + start);
      }
      EXPECT_EQ(ProcessBlock(in, out, std::min(blockSize, frames - start), start == 0 ? first : none),
                CLAP_PROCESS_CONTINUE);
    }
    return output;
  }

  template <typename T>
  clap_process_status ProcessBlock(std::vector<T*>& in, std::vector<T*>& out, int frames, InputEvents& events)
  {
    clap_audio_buffer inBuffer = Buffer(in);
    clap_audio_buffer outBuffer = Buffer(out);
    OutputEvents outEvents;
    // Steady time −1, no transport and one port in each direction, with a fresh output event list
    // for each block.
    const clap_process process{-1, static_cast<uint32_t>(frames), nullptr, &inBuffer, &outBuffer, 1, 1,
                               &events.list, &outEvents.list};
    return plugin->process(plugin.Get(), &process);
  }

  template <typename T>
  static clap_audio_buffer Buffer(std::vector<T*>& channels)
  {
    clap_audio_buffer buffer{};
    // The sample type selects the 32-bit or the 64-bit array, and the other array stays null from
    // the value initialisation.
    if constexpr (std::is_same_v<T, float>)
      buffer.data32 = channels.data();
    else
      buffer.data64 = channels.data();
    buffer.channel_count = static_cast<uint32_t>(channels.size());
    return buffer;
  }

  ModuleInit init;
  TestHost host;
  Plugin plugin;
};

// Narrows each sample to float, so 32-bit runs use the same signal as 64-bit runs.
std::vector<std::vector<float>> ToFloat(const Signal& signal)
{
  std::vector<std::vector<float>> result;
  for (const auto& channel : signal)
    result.emplace_back(channel.begin(), channel.end());
  return result;
}

} // namespace

TEST(ClapProcess, DefaultsPassTheInputThroughUnchanged)
{
  Session session(48000.0, 512);
  const Signal input = TestSignal(2, 2000);
  // With default parameters the output must equal the input exactly, across 2000 frames in blocks
  // of 512.
  EXPECT_EQ(session.Run(input, 512), input);
}

TEST(ClapProcess, MatchesTheHeadlessEngine64Bit)
{
  Session session(48000.0, 256);
  Reference reference(48000.0, 256);
  // The reference gets the settings before its first block, while the session receives them as
  // events with its first block. Exact equality shows that the events take effect before any
  // sample of that block.
  reference.Apply(kBusySettings);
  const Signal input = TestSignal(2, 6000);
  const Signal output = session.Run(input, 256, kBusySettings);
  EXPECT_EQ(output, reference.Run(input, 256));
  // Rules out a pass in which both sides merely copied the input.
  EXPECT_NE(output, input);
}

TEST(ClapProcess, MatchesTheHeadlessEngine32Bit)
{
  Session session(44100.0, 300);
  Reference reference(44100.0, 300);
  reference.Apply(kBusySettings);
  const auto input = ToFloat(TestSignal(2, 4000));
  // 4000 frames in blocks of 300 end with a 100-frame block.
  EXPECT_EQ(session.Run(input, 300, kBusySettings), reference.Run(input, 300));
}

TEST(ClapProcess, InPlaceBuffersGiveTheSameOutput)
{
  // Runs a 32-bit and a 64-bit in-place session, each with a fresh session and reference.
  for (bool wide : {false, true})
  {
    Session session(48000.0, 128);
    Reference reference(48000.0, 128);
    reference.Apply(kBusySettings);
    const Signal input64 = TestSignal(2, 3000);
    if (wide)
      EXPECT_EQ(session.Run(input64, 128, kBusySettings, true), reference.Run(input64, 128));
    else
    {
      const auto input32 = ToFloat(input64);
      EXPECT_EQ(session.Run(input32, 128, kBusySettings, true), reference.Run(input32, 128));
    }
  }
}

// Sample rates from 1 kHz to 768 kHz, fractional ones too, and blocks of 1 to 16384 frames.
TEST(ClapProcess, RatesAndBlockSizes)
{
  const double rates[] = {1000.0, 22050.0, 44100.0, 88200.5, 192000.0, 768000.0};
  const int blocks[] = {1, 37, 16384};
  for (double rate : rates)
    for (int block : blocks)
    {
      SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
      Session session(rate, static_cast<uint32_t>(block));
      Reference reference(rate, block);
      reference.Apply(kBusySettings);
      // One-frame blocks run 700 frames to keep the loop short. 37-frame blocks run 111 frames,
      // and 16384-frame blocks are capped at 20000 frames, ending in a 3616-frame block.
      const Signal input = TestSignal(2, block == 1 ? 700 : std::min(3 * block, 20000));
      const Signal output = session.Run(input, block, kBusySettings);
      ASSERT_EQ(output, reference.Run(input, block));
      for (const auto& channel : output)
        for (double sample : channel)
          ASSERT_TRUE(std::isfinite(sample));
    }
}

// A host that announces huge blocks still gets every frame processed.
TEST(ClapProcess, BlocksLongerThanAnnouncedOrHuge)
{
  // The host announces UINT32_MAX as its largest block and then sends all 40000 frames in one
  // block. The output must still match the reference frame for frame.
  Session session(48000.0, UINT32_MAX);
  Reference reference(48000.0, 16384);
  reference.Apply(kBusySettings);
  const Signal input = TestSignal(2, 40000);
  EXPECT_EQ(session.Run(input, 40000, kBusySettings), reference.Run(input, 40000));
}

TEST(ClapProcess, EventsApplyInOrderBeforeTheBlock)
{
  Session session(48000.0, 64);
  // An empty channel list gives buffers with no channels, so the block only applies the events.
  std::vector<double*> none;
  InputEvents events;
  events.AddParamValue(1, 0.2);
  events.AddParamValue(1, 0.9);
  events.AddParamValue(1, 0.5); // the last of a block holds for all of it
  events.AddParamValue(2, 0.9, 7); // another event space
  // Ids 12 and UINT32_MAX lie past the last parameter. They are skipped without failing the block.
  events.AddParamValue(12, 0.3);  // no such parameter
  events.AddParamValue(UINT32_MAX, 0.3);
  clap_event_param_gesture gesture{{sizeof(clap_event_param_gesture), 0, 0, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0}, 3};
  events.AddRaw(&gesture, sizeof(gesture));
  // A value event whose size claims less than a value event holds is not read.
  clap_event_header shortEvent{sizeof(clap_event_header), 0, 0, CLAP_EVENT_PARAM_VALUE, 0};
  events.AddRaw(&shortEvent, sizeof(shortEvent));
  clap_event_transport transport{};
  transport.header = {sizeof(transport), 0, 0, CLAP_EVENT_TRANSPORT, 0};
  events.AddRaw(&transport, sizeof(transport));
  events.AddParamValue(4, 0.6);
  EXPECT_EQ(session.ProcessBlock(none, none, 64, events), CLAP_PROCESS_CONTINUE);

  // Of the three values for parameter 1, only the last one, 0.5, remains: 20 + 19980 × 0.125 =
  // 2517.50 Hz.
  EXPECT_EQ(session.plugin.Text(1, session.plugin.Value(1)), "2517.50 Hz");
  // The event in space 7 is ignored, so B1 Gain keeps its default of 0.5.
  EXPECT_EQ(session.plugin.Value(2), 0.5);
  EXPECT_EQ(session.plugin.Value(3), std::sqrt(0.9 / 17.9)) << "a gesture sets nothing";
  // 0.6 is stored as the step 1.0. Because this event comes after the gesture, the short event and
  // the transport event, its effect shows that none of those stopped the list from being read.
  EXPECT_EQ(session.plugin.Value(4), 1.0);
}

// The block sees the event's value from its first frame on.
TEST(ClapProcess, EventValueHoldsForTheWholeBlock)
{
  Session session(48000.0, 512);
  Reference reference(48000.0, 512);
  // A single channel with gain at normalised 1.0. If the new value were ramped in across the block
  // instead of holding from the first frame, the output would differ from the reference, which has
  // the value before it starts.
  const Signal input = TestSignal(1, 512);
  const std::vector<ParamSetting> gain = {{2, 1.0}};
  reference.Apply(gain);
  EXPECT_EQ(session.Run(input, 512, gain), reference.Run(input, 512));
}

TEST(ClapProcess, ResetRestartsTheEngineLikeTheHeadlessReset)
{
  Session session(48000.0, 256);
  Reference reference(48000.0, 256);
  reference.Apply(kBusySettings);
  const Signal input = TestSignal(2, 2048);
  ASSERT_EQ(session.Run(input, 256, kBusySettings), reference.Run(input, 256));
  // Both sides reset after the same history. The second run sends no settings, so the settings
  // from the first run must survive the reset.
  session.plugin->reset(session.plugin.Get());
  reference.Plug().ResetEngine();
  EXPECT_EQ(session.Run(input, 256), reference.Run(input, 256));
}

TEST(ClapProcess, ReactivationAtAnotherRate)
{
  Session session(48000.0, 256);
  const Signal input = TestSignal(2, 1024);
  session.Run(input, 256, kBusySettings);
  session.plugin->stop_processing(session.plugin.Get());
  session.plugin->deactivate(session.plugin.Get());
  ASSERT_TRUE(session.plugin->activate(session.plugin.Get(), 96000.0, 1, 128));
  ASSERT_TRUE(session.plugin->start_processing(session.plugin.Get()));
  // The activation's reset at a new rate starts the engine afresh: rings, filters and capture.
  Reference fresh(96000.0, 128);
  fresh.Apply(kBusySettings);
  // This run sends no settings, so the busy settings must outlast the deactivation. Anything left
  // over from the 48 kHz run would make the output differ from the fresh reference.
  EXPECT_EQ(session.Run(input, 128), fresh.Run(input, 128));
}

TEST(ClapProcess, LifecycleCallsOutOfOrderAreRefused)
{
  ModuleInit init;
  TestHost host;
  const clap_plugin* plugin = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
  ASSERT_NE(plugin, nullptr);
  // Each out-of-order call returns false or an error status and leaves the plug-in able to accept
  // the next call made in the right order.
  EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 64)) << "before init";
  ASSERT_TRUE(plugin->init(plugin));
  EXPECT_FALSE(plugin->init(plugin));
  EXPECT_FALSE(plugin->start_processing(plugin)) << "not active";
  const clap_process empty{};
  EXPECT_EQ(plugin->process(plugin, &empty), CLAP_PROCESS_ERROR) << "not active";
  // Reset and deactivate on an inactive plug-in are tolerated and do not stop the later
  // activation.
  plugin->reset(plugin);
  plugin->deactivate(plugin);
  // Zero, negative, NaN and infinite rates are all refused, and the valid activation afterwards
  // still succeeds.
  for (double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(plugin->activate(plugin, rate, 1, 64)) << rate;
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
  EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 64));
  ASSERT_TRUE(plugin->start_processing(plugin));
  EXPECT_FALSE(plugin->start_processing(plugin));
  // A null process is an error, while an all-zero process with no frames, buffers or events
  // continues.
  EXPECT_EQ(plugin->process(plugin, nullptr), CLAP_PROCESS_ERROR);
  EXPECT_EQ(plugin->process(plugin, &empty), CLAP_PROCESS_CONTINUE);
  // A null id and the ids of extensions the plug-in does not offer all return null.
  EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, "clap.state-context/2"), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, "clap.note-ports"), nullptr);
  plugin->on_main_thread(plugin);
  plugin->destroy(plugin); // still processing and active: destroy stops and deactivates first
}

TEST(ClapProcess, BadBuffersStayWithinTheirBounds)
{
  Session session(48000.0, 64);
  InputEvents none;
  OutputEvents outEvents;
  // Twelve host channels where the widest configuration has eight: the last four are left alone.
  Signal in = TestSignal(12, 64);
  // Every output sample starts at 7.0, so channels the plug-in never writes can be told apart from
  // those it copies into.
  Signal out(12, std::vector<double>(64, 7.0));
  std::vector<double*> inPtrs, outPtrs;
  for (int c = 0; c < 12; ++c)
  {
    inPtrs.push_back(in[c].data());
    outPtrs.push_back(out[c].data());
  }
  EXPECT_EQ(session.ProcessBlock(inPtrs, outPtrs, 64, none), CLAP_PROCESS_CONTINUE);
  // The default settings pass the input through, so the first eight output channels equal their
  // inputs.
  for (int c = 0; c < 8; ++c)
    EXPECT_EQ(out[c], in[c]) << c;
  for (int c = 8; c < 12; ++c)
    EXPECT_EQ(out[c], std::vector<double>(64, 7.0)) << c;

  // Null channel entries, null arrays, missing ports and mixed sample sizes.
  std::vector<double*> nullEntries = {nullptr, nullptr};
  // Two channels whose pointers are both null; the block still continues.
  EXPECT_EQ(session.ProcessBlock(nullEntries, nullEntries, 64, none), CLAP_PROCESS_CONTINUE);
  clap_audio_buffer noData{};
  noData.channel_count = 2;
  std::vector<float> out32(64, 7.0f);
  float* out32Ptrs[] = {out32.data(), out32.data()};
  clap_audio_buffer mixedOut{};
  mixedOut.data32 = out32Ptrs;
  mixedOut.channel_count = 2;
  clap_audio_buffer in64 = Session::Buffer(inPtrs);
  // The same 64-bit input arrays, limited to the two channels of the stereo start configuration.
  in64.channel_count = 2;
  // In order: ports with channel counts but no arrays, null port arrays with counts of one, an
  // input with no output port, a 64-bit input with a 32-bit output, and that last case again with
  // zero frames.
  const clap_process cases[] = {
    {-1, 64, nullptr, &noData, &noData, 1, 1, &none.list, &outEvents.list},
    {-1, 64, nullptr, nullptr, nullptr, 1, 1, nullptr, nullptr},
    {-1, 64, nullptr, &in64, nullptr, 1, 0, &none.list, nullptr},
    {-1, 64, nullptr, &in64, &mixedOut, 1, 1, &none.list, &outEvents.list},
    {-1, 0, nullptr, &in64, &mixedOut, 1, 1, &none.list, &outEvents.list},
  };
  for (const clap_process& process : cases)
    EXPECT_EQ(session.plugin->process(session.plugin.Get(), &process), CLAP_PROCESS_CONTINUE);
  // The mixed case wrote zeros into the 32-bit output, and the zero-frame case after it must leave
  // them there.
  EXPECT_EQ(out32, std::vector<float>(64, 0.0f)) << "a 32-bit output beside a 64-bit input plays silence";

  // An event list without functions is no list.
  const clap_input_events broken{nullptr, nullptr, nullptr};
  // No audio ports, plus an event list whose size and get functions are both null. The list is
  // treated as having no events and the block continues.
  const clap_process brokenEvents{-1, 64, nullptr, nullptr, nullptr, 0, 0, &broken, nullptr};
  EXPECT_EQ(session.plugin->process(session.plugin.Get(), &brokenEvents), CLAP_PROCESS_CONTINUE);
}

// A ring that dies away in double precision passes through the range of subnormal floats; the
// 32-bit output holds zeros there instead, at any rate.
TEST(ClapProcess, FloatOutputHoldsNoSubnormals)
{
  // These settings make the bands ring, so once the input falls silent the tail decays through the
  // range where floats turn subnormal.
  const std::vector<ParamSetting> ringing = {{1, 0.5}, {2, 0.75}, {3, 0.5}, {6, 0.25}};
  for (double rate : {22050.0, 44100.5, 48000.0, 192000.0})
  {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    Session session(rate, 512);
    // One second of frames at each rate, truncated to whole frames at 44100.5 Hz; the second half
    // is zeroed below.
    Signal input = TestSignal(2, static_cast<int>(rate)); // half a second of sound, half of silence
    for (auto& channel : input)
      std::fill(channel.begin() + channel.size() / 2, channel.end(), 0.0);
    const auto output = session.Run(ToFloat(input), 512, ringing);
    int zeros = 0;
    for (const auto& channel : output)
      for (float sample : channel)
      {
        ASSERT_NE(std::fpclassify(sample), FP_SUBNORMAL) << sample;
        zeros += sample == 0.0f;
      }
    // At least one zero sample is required, so the test cannot pass with a tail that never decays
    // into the subnormal range.
    EXPECT_GT(zeros, 0);
  }
}
