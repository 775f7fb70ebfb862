// Buses, set-up and processing through the binary interface, compared with the engine driven without a host.
#include "EffectInstance.h"
#include "zendravel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Sent only to the effect here; the engine driven directly has no bypass to mirror, so Reference
// never receives this id.
constexpr vst3::ParamID kBypassId = 0x10000;
// The reference activates at this rate and block size, and SetUp starts the effect with the same
// two.
constexpr double kRate = 44100.0;
constexpr int kMaxFrames = 512;

// Seeded noise: a seed gives the same draws for float and double, and the effect and the reference
// are fed one copy of it, so their outputs can be compared exactly.
template <typename T>
Channels<T> Noise(int channels, int frames, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-0.9, 0.9);
  // One zero-filled vector per channel, then filled channel by channel, so channel 0 takes the
  // generator's first frames draws.
  Channels<T> signal(channels, std::vector<T>(frames));
  for (auto& channel : signal)
    for (T& x : channel)
      x = static_cast<T>(dist(gen));
  return signal;
}

// The engine without a host, set up as the effect is and fed the same blocks.
template <typename T>
class Reference
{
public:
  explicit Reference(int channels) : mChannels(channels), mPlug(iplug::InstanceInfo{})
  {
    mPlug.Activate(kRate, kMaxFrames);
  }

  // Indexed by parameter number, while the effect is reached by parameter id; the tests pass queue
  // ids here as indices, so they count on the two being equal.
  void SetNormalized(int paramIdx, double value) { mPlug.GetParam(paramIdx)->SetNormalized(value); }
  void Reset() { mPlug.ResetEngine(); }

  // Both channel counts given to ProcessBuffers are mChannels, so in must hold at least that many
  // channels of at least frames samples each.
  Channels<T> Process(const Channels<T>& in, int frames)
  {
    Channels<T> out(mChannels, std::vector<T>(frames));
    std::vector<const T*> ins;
    std::vector<T*> outs;
    for (const auto& channel : in)
      ins.push_back(channel.data());
    for (auto& channel : out)
      outs.push_back(channel.data());
    mPlug.ProcessBuffers(ins.data(), mChannels, outs.data(), mChannels, frames);
    return out;
  }

private:
  int mChannels;
  zendravel mPlug;
};

template <typename T>
class ProcessingTest : public ::testing::Test
{
protected:
  // Picks the effect's 32- or 64-bit processing path from the suite's sample type, so each typed
  // test runs through both.
  static constexpr vst3::int32 kSampleSize = std::is_same_v<T, float> ? vst3::kSample32 : vst3::kSample64;

  // A stereo effect started at the reference's rate and block size.
  void SetUp() override { effect.Start(vst3::kStereo, kRate, kMaxFrames, kSampleSize); }

  // One block through the effect with the given changes; answers the output.
  Channels<T> Run(EffectInstance& effect, const Channels<T>& in, int frames, vst3::IParameterChanges* changes = nullptr)
  {
    // A working copy, so the caller's block stays as it was for the comparison with the reference.
    Channels<T> input = in;
    // Prefilled with 7, outside the noise range of ±0.9, so a sample the effect leaves unwritten
    // fails the comparison instead of passing as zero.
    Channels<T> out(in.size(), std::vector<T>(frames, T(7)));
    // EXPECT rather than ASSERT because this helper returns a value; a failed call still marks the
    // test and the output is returned as it stands.
    EXPECT_EQ(effect.Process(input, out, frames, changes), vst3::kResultOk);
    return out;
  }
  Channels<T> Run(const Channels<T>& in, int frames, vst3::IParameterChanges* changes = nullptr)
  {
    return Run(effect, in, frames, changes);
  }

  // SetUp starts this one as stereo, and the reference beside it has two channels to match; tests
  // needing other counts build their own pair.
  EffectInstance effect;
  Reference<T> reference{2};
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ProcessingTest, SampleTypes);

} // namespace

TEST(Buses, OneInputAndOneOutputBusStartStereo)
{
  EffectInstance effect;
  EXPECT_EQ(effect.component->getBusCount(vst3::kAudio, vst3::kInput), 1);
  EXPECT_EQ(effect.component->getBusCount(vst3::kAudio, vst3::kOutput), 1);
  EXPECT_EQ(effect.component->getBusCount(vst3::kEvent, vst3::kInput), 0);
  EXPECT_EQ(effect.component->getBusCount(vst3::kEvent, vst3::kOutput), 0);
  for (vst3::BusDirection dir : {vst3::kInput, vst3::kOutput})
  {
    vst3::BusInfo info{};
    // ASSERT so the checks below never read an info the call did not fill.
    ASSERT_EQ(effect.component->getBusInfo(vst3::kAudio, dir, 0, info), vst3::kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.direction, dir);
    EXPECT_EQ(info.busType, vst3::kMain);
    EXPECT_EQ(info.flags, vst3::BusInfo::kDefaultActive);
    // Index 1 lies past the only audio bus, and there are no event buses, so both queries are
    // invalid arguments.
    EXPECT_EQ(effect.component->getBusInfo(vst3::kAudio, dir, 1, info), vst3::kInvalidArgument);
    EXPECT_EQ(effect.component->getBusInfo(vst3::kEvent, dir, 0, info), vst3::kInvalidArgument);
    vst3::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(effect.processor->getBusArrangement(dir, 0, arrangement), vst3::kResultOk);
    EXPECT_EQ(arrangement, vst3::kStereo);
  }
}

TEST(Buses, TheFiveStandardArrangementsAreAcceptedAndNothingElse)
{
  struct Case
  {
    std::vector<vst3::SpeakerArrangement> inputs;
    std::vector<vst3::SpeakerArrangement> outputs;
    bool accepted;
    int channels;
  };
  // Four speaker bits give the same channel count as k40Music but another layout; the effect must
  // refuse it although the count fits.
  const vst3::SpeakerArrangement k40Cine = vst3::kSpeakerL | vst3::kSpeakerR | vst3::kSpeakerC | (1 << 8);
  // Two more bits on k51 make eight channels like k71Music, again in another layout.
  const vst3::SpeakerArrangement k71Cine = vst3::k51 | (1 << 6) | (1 << 7);
  // Each case is the host's proposal, whether it is taken, and the output bus's channel count
  // then; the last three show that a second input bus or an empty side is refused.
  const Case cases[] = {
    {{vst3::kMono}, {vst3::kMono}, true, 1},
    {{vst3::kStereo}, {vst3::kStereo}, true, 2},
    {{vst3::k40Music}, {vst3::k40Music}, true, 4},
    {{vst3::k51}, {vst3::k51}, true, 6},
    {{vst3::k71Music}, {vst3::k71Music}, true, 8},
    {{vst3::kMono}, {vst3::kStereo}, false, 0},
    {{vst3::kStereo}, {vst3::k51}, false, 0},
    {{k40Cine}, {k40Cine}, false, 0},
    {{k71Cine}, {k71Cine}, false, 0},
    {{vst3::kEmpty}, {vst3::kEmpty}, false, 0},
    {{vst3::kStereo, vst3::kStereo}, {vst3::kStereo}, false, 0},
    {{}, {vst3::kStereo}, false, 0},
    {{vst3::kStereo}, {}, false, 0},
  };
  // A fresh effect per case, so a refusal can be seen to leave the default stereo layout in place.
  for (const Case& c : cases)
  {
    EffectInstance effect;
    auto inputs = c.inputs;
    auto outputs = c.outputs;
    const vst3::tresult result =
      effect.processor->setBusArrangements(inputs.empty() ? nullptr : inputs.data(), static_cast<vst3::int32>(inputs.size()),
                                           outputs.empty() ? nullptr : outputs.data(), static_cast<vst3::int32>(outputs.size()));
    EXPECT_EQ(result, c.accepted ? vst3::kResultTrue : vst3::kResultFalse) << c.channels;
    vst3::SpeakerArrangement in = 0, out = 0;
    effect.processor->getBusArrangement(vst3::kInput, 0, in);
    effect.processor->getBusArrangement(vst3::kOutput, 0, out);
    // After a refusal both buses stay stereo; after an acceptance both take the proposed layout,
    // since each accepted case proposes the same on both sides.
    EXPECT_EQ(in, c.accepted ? c.inputs[0] : vst3::kStereo);
    EXPECT_EQ(out, in);
    vst3::BusInfo info{};
    effect.component->getBusInfo(vst3::kAudio, vst3::kOutput, 0, info);
    EXPECT_EQ(info.channelCount, c.accepted ? c.channels : 2);
  }
}

TEST(SetUp, SampleSizesOtherThan32And64BitsAreRefused)
{
  EffectInstance effect;
  EXPECT_EQ(effect.processor->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
  EXPECT_EQ(effect.processor->canProcessSampleSize(vst3::kSample64), vst3::kResultTrue);
  // A value other than the two sample-size constants is refused, and a set-up asking for it fails
  // as a whole.
  EXPECT_EQ(effect.processor->canProcessSampleSize(2), vst3::kResultFalse);
  vst3::ProcessSetup setup{vst3::kRealtime, 2, 512, 48000.0};
  EXPECT_EQ(effect.processor->setupProcessing(setup), vst3::kResultFalse);
  EXPECT_EQ(effect.processor->getLatencySamples(), 0u);
  EXPECT_EQ(effect.processor->getTailSamples(), 0u);
}

TYPED_TEST(ProcessingTest, EveryArrangementMatchesTheEngineWithTheLastPointOfEachQueue)
{
  using T = TypeParam;
  for (vst3::SpeakerArrangement arrangement : {vst3::kMono, vst3::kStereo, vst3::k40Music, vst3::k51, vst3::k71Music})
  {
    // For example k51 gives 6, so the reference and the noise below take 6 channels.
    const int channels = vst3::ChannelCount(arrangement);
    EffectInstance effect;
    effect.Start(arrangement, kRate, kMaxFrames, this->kSampleSize);
    Reference<T> reference(channels);

    // Block 1 moves both bells and the playback rate, with several points in some queues.
    ParameterChanges changes;
    // Per queue the test expects only the last point to count: 0.75 for kB1Gain and 0.6 for
    // kPlayrate.
    changes.Add(kB1Gain, {0.1, 0.9, 0.75});
    changes.Add(kB2Freq, {0.3});
    changes.Add(kB2Gain, {0.2});
    changes.Add(kPlayrate, {0.9, 0.6});
    // A block longer than the set-up's maximum still arrives whole; the last block is short.
    const int frames[] = {kMaxFrames, kMaxFrames, 3 * kMaxFrames + 17, 100};
    // Blocks of 512, 512, 3·512 + 17 = 1553 and 100 frames.
    for (int block = 0; block < 4; ++block)
    {
      // The reference takes the final values just before block 1, the block with which the effect
      // receives the queues; blocks 0, 2 and 3 carry no changes.
      if (block == 1)
        for (const ParamValueQueue& queue : changes.queues)
          reference.SetNormalized(static_cast<int>(queue.id), queue.values.back());
      // Seed 10·block + channels differs per block and arrangement; block 2 in 5.1 uses 26.
      const Channels<T> in = Noise<T>(channels, frames[block], 10 * block + channels);
      const Channels<T> expected = reference.Process(in, frames[block]);
      // Vector equality demands bit-identical samples, not closeness.
      EXPECT_EQ(this->Run(effect, in, frames[block], block == 1 ? &changes : nullptr), expected)
        << channels << " channels, block " << block;
    }
  }
}

TYPED_TEST(ProcessingTest, BypassCopiesTheInputAndLeavesTheEngineWhereItWas)
{
  using T = TypeParam;
  Reference<T>& reference = this->reference;
  ParameterChanges loud;
  loud.Add(kB1Gain, {1.0});
  loud.Add(kPlayrate, {0.6});
  // The reference gets the loud values up front because the effect applies them with the same
  // block.
  reference.SetNormalized(kB1Gain, 1.0);
  reference.SetNormalized(kPlayrate, 0.6);

  const Channels<T> first = Noise<T>(2, 256, 1);
  EXPECT_EQ(this->Run(first, 256, &loud), reference.Process(first, 256));

  // 0.5 is not above the threshold: the engine still runs.
  ParameterChanges half;
  half.Add(kBypassId, {0.5});
  const Channels<T> second = Noise<T>(2, 256, 2);
  EXPECT_EQ(this->Run(second, 256, &half), reference.Process(second, 256));

  ParameterChanges on;
  // The queue ends at 0.51, just above 0.5, so bypass comes on though it starts at 0.0.
  on.Add(kBypassId, {0.0, 0.51});
  const Channels<T> bypassed = Noise<T>(2, 256, 3);
  // While bypassed the output equals the input exactly and the reference is not fed, so it stays
  // where the effect's engine is expected to be.
  EXPECT_EQ(this->Run(bypassed, 256, &on), bypassed);
  const Channels<T> stillBypassed = Noise<T>(2, 300, 4);
  // No queue in this block: bypass holds from the earlier one, here over 300 frames.
  EXPECT_EQ(this->Run(stillBypassed, 300), stillBypassed);

  // Off again: the engine resumes as if the bypassed blocks had never come.
  ParameterChanges off;
  // Ending at 0.0 switches bypass off again, whatever the first point.
  off.Add(kBypassId, {1.0, 0.0});
  const Channels<T> third = Noise<T>(2, 256, 5);
  EXPECT_EQ(this->Run(third, 256, &off), reference.Process(third, 256));
}

TYPED_TEST(ProcessingTest, FlushesAndUnreadableQueuesChangeOnlyWhatTheySay)
{
  using T = TypeParam;
  Reference<T>& reference = this->reference;

  ParameterChanges flush;
  flush.Add(kB2Gain, {0.9});
  flush.Add(0x7FFF, {0.3}); // names no parameter
  ParamValueQueue& unreadable = flush.Add(kB1Gain, {0.2});
  // Its reads fail, so the effect must not apply 0.2 to kB1Gain.
  unreadable.failReads = true;
  flush.Add(kB1Q, {});
  EXPECT_EQ(this->effect.Flush(&flush), vst3::kResultOk);
  // Only kB2Gain reaches the reference; the effect must ignore the other three queues to match it.
  reference.SetNormalized(kB2Gain, 0.9);

  const Channels<T> in = Noise<T>(2, 400, 6);
  EXPECT_EQ(this->Run(in, 400), reference.Process(in, 400));
}

TYPED_TEST(ProcessingTest, SwitchingProcessingOffResetsTheEngine)
{
  using T = TypeParam;
  Reference<T>& reference = this->reference;
  ParameterChanges tape;
  tape.Add(kPlayrate, {0.3});
  reference.SetNormalized(kPlayrate, 0.3);

  const Channels<T> first = Noise<T>(2, 512, 7);
  EXPECT_EQ(this->Run(first, 512, &tape), reference.Process(first, 512));
  // Processing off, then on again; the reference resets its engine at this point, so the next
  // block matches only if the effect's engine was reset too.
  EXPECT_EQ(this->effect.processor->setProcessing(0), vst3::kResultOk);
  EXPECT_EQ(this->effect.processor->setProcessing(1), vst3::kResultOk);
  reference.Reset();
  const Channels<T> second = Noise<T>(2, 512, 8);
  EXPECT_EQ(this->Run(second, 512), reference.Process(second, 512));
}

TYPED_TEST(ProcessingTest, HostsProcessingInPlaceGetTheSameOutput)
{
  using T = TypeParam;
  ParameterChanges changes;
  changes.Add(kPlayrate, {0.6});
  changes.Add(kB1Gain, {0.8});
  this->reference.SetNormalized(kPlayrate, 0.6);
  this->reference.SetNormalized(kB1Gain, 0.8);
  for (int block = 0; block < 3; ++block)
  {
    const Channels<T> in = Noise<T>(2, kMaxFrames, 20 + block);
    // One vector as both input and output, as a host processing in place passes it.
    Channels<T> io = in;
    // The changes go with block 0 only, the reference having taken them beforehand; ASSERT stops
    // the loop on a failed call.
    ASSERT_EQ(this->effect.Process(io, io, kMaxFrames, block == 0 ? &changes : nullptr), vst3::kResultOk);
    // Compared with the untouched copy of the input that was fed to the reference.
    EXPECT_EQ(io, this->reference.Process(in, kMaxFrames)) << block;
  }
}
