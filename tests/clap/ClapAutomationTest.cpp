// Automation of the bells through the module: fast automation stays finite and within its bound in 32 and
// 64 bits, and everyday automation plays bit for bit as bells that simply carry their memory.
#include "EverydayAutomation.h"
#include "ClapTestHost.h"
#include "ZendravelConstants.h"
#include "zendravel.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

using namespace clap_test;

namespace {

// The module's bound: 60 dB above the input's peak. Both bells at +24 dB meet at +48 dB for a sine,
// the worst input for a narrow bell draws some 2 dB more from each, and a memory that fast switching
// pumps up is held within a little more than its steady reach.
const double kLimit = std::pow(10.0, 60.0 / 20.0);

// Values of the CLAP interface: continuous parameters normalised, the switches as 0 or 1.
constexpr double kMaxGain = 1.0; // +24 dB
constexpr double kMaxQ = 1.0;    // Q 18

// Random full-scale signs: the input's peak is 1.
class SignNoise
{
public:
  double Next()
  {
    mSeed = mSeed * 1664525u + 1013904223u;
    return (mSeed >> 31) ? 1.0 : -1.0;
  }

private:
  uint32_t mSeed = 2024;
};

// A uniform value in 0..1 for random automation.
class Uniform
{
public:
  double Next()
  {
    mSeed = mSeed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(mSeed >> 11) / 9007199254740992.0;
  }

private:
  uint64_t mSeed = 77;
};

// The parameter events of one block, given the block's number.
using Automation = std::function<void(int block, InputEvents& events)>;

template <typename T>
struct AutomatedRun
{
  double peak = 0.0;
  bool finite = true;
  std::vector<std::vector<T>> lastBlock;
};

// The input, one sample at a time: each block is filled one channel after the other.
using Source = std::function<double()>;

Source SignNoiseSource()
{
  return [noise = std::make_shared<SignNoise>()] { return noise->Next(); };
}

// Sees each block's input and output once the module has processed it.
template <typename T>
using BlockCheck = std::function<void(const std::vector<std::vector<T>>& in, const std::vector<std::vector<T>>& out)>;

// Runs the source (stereo sign noise unless given) through an activated plug-in in blocks of
// blockFrames, each block with the automation's events, for the given seconds; answers the output's
// peak and its last block.
template <typename T>
AutomatedRun<T> RunAutomation(double sampleRate, int blockFrames, double seconds, const Automation& automation,
                              const Source& source = SignNoiseSource(), const BlockCheck<T>& check = nullptr)
{
  ModuleInit init;
  TestHost host;
  Plugin plugin(host.Host());
  EXPECT_TRUE(plugin->activate(plugin.Get(), sampleRate, 1, static_cast<uint32_t>(blockFrames)));
  EXPECT_TRUE(plugin->start_processing(plugin.Get()));

  std::vector<std::vector<T>> in(2, std::vector<T>(blockFrames)), out(2, std::vector<T>(blockFrames));
  T* inputs[] = {in[0].data(), in[1].data()};
  T* outputs[] = {out[0].data(), out[1].data()};
  clap_audio_buffer inBuffer{}, outBuffer{};
  if constexpr (std::is_same_v<T, float>)
  {
    inBuffer.data32 = inputs;
    outBuffer.data32 = outputs;
  }
  else
  {
    inBuffer.data64 = inputs;
    outBuffer.data64 = outputs;
  }
  inBuffer.channel_count = outBuffer.channel_count = 2;

  AutomatedRun<T> run;
  const int blocks = static_cast<int>(seconds * sampleRate / blockFrames);
  for (int b = 0; b < blocks; ++b)
  {
    for (auto& channel : in)
      for (T& x : channel)
        x = static_cast<T>(source());
    InputEvents events;
    automation(b, events);
    OutputEvents outEvents;
    const clap_process process{-1, static_cast<uint32_t>(blockFrames), nullptr, &inBuffer, &outBuffer, 1, 1,
                               &events.list, &outEvents.list};
    EXPECT_EQ(plugin->process(plugin.Get(), &process), CLAP_PROCESS_CONTINUE);
    if (check)
      check(in, out);
    for (const auto& channel : out)
      for (T y : channel)
      {
        run.finite = run.finite && std::isfinite(y);
        run.peak = std::max(run.peak, static_cast<double>(std::abs(y)));
      }
  }
  plugin->stop_processing(plugin.Get());
  plugin->deactivate(plugin.Get());
  run.lastBlock = out;
  return run;
}

void BothBellsAtTheirMost(InputEvents& events)
{
  for (clap_id gain : {2u, 6u})
    events.AddParamValue(gain, kMaxGain);
  for (clap_id q : {3u, 7u})
    events.AddParamValue(q, kMaxQ);
}

// EQ Follow Playrate toggled every block while the Playrate sweeps up and down its range once a second.
Automation FollowToggledWhilePlayrateSweeps(double sampleRate, int blockFrames)
{
  return [=](int block, InputEvents& events) {
    if (block == 0)
      BothBellsAtTheirMost(events);
    const double phase = std::fmod(block * blockFrames / sampleRate, 1.0);
    events.AddParamValue(0, phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
    events.AddParamValue(9, block % 2);
  };
}

// Both bell frequencies jump between two normalised values every block.
Automation BellsJumping(double from, double to)
{
  return [=](int block, InputEvents& events) {
    if (block == 0)
    {
      BothBellsAtTheirMost(events);
      events.AddParamValue(9, 0.0);
    }
    for (clap_id freq : {1u, 5u})
      events.AddParamValue(freq, block % 2 ? to : from);
  };
}

// Every parameter at a random value every block.
Automation EverythingRandom()
{
  return [uniform = std::make_shared<Uniform>()](int, InputEvents& events) {
    for (clap_id id = 0; id < 12; ++id)
      events.AddParamValue(id, uniform->Next());
  };
}

struct Case
{
  const char* name;
  int blockFrames;
  std::function<Automation(double sampleRate, int blockFrames)> make;
};

const Case kCases[] = {
  {"EQ Follow toggled, Playrate sweeping", 7, FollowToggledWhilePlayrateSweeps},
  {"frequencies jumping", 64, [](double, int) { return BellsJumping(0.3, 0.6); }},
  // Low, narrow bells (20 and 40 Hz) in long blocks: a carried memory has time to ring up.
  {"low bells jumping", 4096, [](double, int) { return BellsJumping(0.0, 0.1); }},
  {"all parameters random", 64, [](double, int) { return EverythingRandom(); }},
};

template <typename T>
void ExpectBounded(double sampleRate, double seconds)
{
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(testing::Message() << c.name << " at " << sampleRate << " Hz, " << sizeof(T) * 8 << " bit");
    const AutomatedRun<T> run = RunAutomation<T>(sampleRate, c.blockFrames, seconds, c.make(sampleRate, c.blockFrames));
    EXPECT_TRUE(run.finite);
    EXPECT_LE(run.peak, kLimit) << 20.0 * std::log10(run.peak) << " dB";
  }
}

} // namespace

TEST(ClapAutomation, FastAutomationStaysBounded64Bit)
{
  for (double rate : {44100.0, 48000.0, 192000.0})
    ExpectBounded<double>(rate, 3.0);
}

TEST(ClapAutomation, FastAutomationStaysBounded32Bit)
{
  for (double rate : {22050.0, 48000.0, 96000.0})
    ExpectBounded<float>(rate, 3.0);
}

// Once the settings hold still, the bells return to their designed response: the output is that of
// a plug-in that had the final settings from the start.
TEST(ClapAutomation, HeldSettingsReturnToTheDesignedResponse)
{
  for (double rate : {44100.0, 96000.0})
  {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    const int automatedBlocks = static_cast<int>(rate / 64); // one second of jumps, then two held
    const Automation jumps = BellsJumping(0.3, 0.6);
    const AutomatedRun<double> automated = RunAutomation<double>(rate, 64, 3.0, [&](int block, InputEvents& events) {
      if (block < automatedBlocks)
        jumps(block, events);
    });
    const AutomatedRun<double> held = RunAutomation<double>(rate, 64, 3.0, [&](int block, InputEvents& events) {
      if (block > 0)
        return;
      jumps(0, events);                   // gains, Q and Follow
      jumps(automatedBlocks - 1, events); // the last frequencies of the jumps
    });
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < held.lastBlock[c].size(); ++i)
        ASSERT_NEAR(automated.lastBlock[c][i], held.lastBlock[c][i], 1e-9) << c << ", " << i;
  }
}

namespace {

// The settings of the block that starts at the given second.
using BellsAt = std::function<Bells(double seconds)>;

// What the host sends for a setting, and the value the module then holds: the parameter's step
// and range, read from the plug-in's own parameters.
class HostValues
{
public:
  double Normalised(int paramIdx, double plain) const { return mPlug.GetParam(paramIdx)->ToNormalized(plain); }
  double Held(int paramIdx, double plain) const
  {
    const iplug::IParam& param = *mPlug.GetParam(paramIdx);
    return param.FromNormalized(param.ToNormalized(plain));
  }

private:
  zendravel mPlug{iplug::HeadlessInstanceInfo{}};
};

// Runs the settings through the module at 48 kHz, as a host sends them at every block start
// (Playrate 1, so the bells have the input itself), and expects every output sample to equal that of
// carry-over bells; answers the number of samples that differ.
int64_t DifferencesFromCarryOver(int blockFrames, double seconds, const BellsAt& bellsAt, const Source& source)
{
  constexpr double kRate = 48000.0;
  const HostValues values;
  const auto held = [&](double time) {
    const Bells b = bellsAt(time);
    return Bells{values.Held(kB1Freq, b.freq1), values.Held(kB1Gain, b.gain1), values.Held(kB1Q, b.q1),
                 values.Held(kB2Freq, b.freq2), values.Held(kB2Gain, b.gain2), values.Held(kB2Q, b.q2)};
  };
  const Automation automation = [&](int block, InputEvents& events) {
    const Bells b = bellsAt(block * blockFrames / kRate);
    const std::pair<int, double> settings[] = {{kB1Freq, b.freq1}, {kB1Gain, b.gain1}, {kB1Q, b.q1},
                                               {kB2Freq, b.freq2}, {kB2Gain, b.gain2}, {kB2Q, b.q2}};
    for (const auto& [paramIdx, plain] : settings)
      events.AddParamValue(static_cast<clap_id>(paramIdx), values.Normalised(paramIdx, plain));
  };

  CarryOverChannel reference[2];
  int block = 0;
  int64_t differences = 0;
  const BlockCheck<double> check = [&](const std::vector<std::vector<double>>& in,
                                       const std::vector<std::vector<double>>& out) {
    const Bells bells = held(block++ * blockFrames / kRate);
    for (size_t c = 0; c < 2; ++c)
    {
      reference[c].Design(kRate, bells);
      for (size_t i = 0; i < in[c].size(); ++i)
        differences += reference[c].Process(in[c][i]) != out[c][i];
    }
  };
  RunAutomation<double>(kRate, blockFrames, seconds, automation, source, check);
  return differences;
}

constexpr double kTwoPi = 6.283185307179586;

// One of the everyday signals at 48 kHz, as a source.
Source Everyday(double (*signal)(int64_t n, double sampleRate))
{
  return [signal, n = std::make_shared<int64_t>(0)] { return signal((*n)++, 48000.0); };
}

} // namespace

// A person's automation or a slow LFO moves a bell's design a little at every block; the memory simply
// carries on, as it does where the design holds still.
TEST(ClapAutomation, EverydayAutomationPlaysAsBellsThatCarryTheirMemory)
{
  const struct
  {
    const char* name;
    BellsAt bells;
  } automations[] = {
    {"B1 Freq swept from 200 Hz to 2 kHz",
     [](double t) { return Bells{200.0 * std::pow(10.0, t / 4.0), 12.0, 0.3, 3000.0, -6.0, 2.0}; }},
    {"B1 Gain ridden from 0 to +18 dB, B2 from +12 to 0 dB",
     [](double t) { return Bells{500.0, 4.5 * t, 0.7, 60.0, 12.0 - 3.0 * t, 8.0}; }},
    {"B1 Freq under a 4 Hz LFO",
     [](double t) { return Bells{1000.0 * std::pow(2.0, 1.5 * std::sin(kTwoPi * 4.0 * t)), 12.0, 2.0, 3000.0, -6.0, 2.0}; }},
    {"a preset change",
     [](double t) {
       return t < 2.0 ? Bells{3000.0, 18.0, 10.0, 5000.0, 12.0, 8.0} : Bells{800.0, -9.0, 0.7, 1000.0, 6.0, 4.0};
     }},
  };

  for (const auto& automation : automations)
    for (const EverydaySignal& signal : kEverydaySignals)
      for (int blockFrames : {32, 1024})
      {
        SCOPED_TRACE(testing::Message() << automation.name << ", " << signal.name << ", blocks of " << blockFrames);
        EXPECT_EQ(DifferencesFromCarryOver(blockFrames, 4.0, automation.bells, Everyday(signal.sample)), 0);
      }
}
