// Allocation on the audio thread, seen from the host: a set-up and activation in any order leave the first block nothing to allocate.
#include "CountingAllocator.h"
#include "EffectInstance.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFrames = 64;

// Host buffers of one width, made before any block so that a block call allocates nothing here.
struct Buses
{
  explicit Buses(int channels)
    : in(channels, std::vector<double>(kFrames, 0.5))
    , out(channels, std::vector<double>(kFrames, 0.0))
  {
    for (int c = 0; c < channels; ++c)
    {
      inPtrs.push_back(in[c].data());
      outPtrs.push_back(out[c].data());
    }
    inBus.numChannels = outBus.numChannels = channels;
    inBus.channelBuffers64 = inPtrs.data();
    outBus.channelBuffers64 = outPtrs.data();
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample64;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }

  Channels<double> in, out;
  std::vector<double*> inPtrs, outPtrs;
  vst3::AudioBusBuffers inBus{}, outBus{};
  vst3::ProcessData data{};
};

} // namespace

// Hosts arrange the buses before the set-up, or set up first and arrange after it; either way the
// engine is ready for the arranged channels when processing starts, also when the host activates
// the effect again in another arrangement.
TEST(Allocation, TheFirstBlockAfterAnActivationAllocatesNothing)
{
  struct Case
  {
    vst3::SpeakerArrangement arrangement;
    double sampleRate;
    bool arrangeFirst;
  };
  const Case cases[] = {
    {vst3::kStereo, 48000.0, true},    {vst3::k71Music, 96000.0, true}, {vst3::kMono, 44100.0, false},
    {vst3::k40Music, 48000.0, false},  {vst3::kStereo, 96000.0, true},  {vst3::k51, 96000.0, false},
  };
  EffectInstance effect;
  for (const Case& c : cases)
  {
    const int channels = vst3::ChannelCount(c.arrangement);
    vst3::SpeakerArrangement arrangement = c.arrangement;
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kFrames, c.sampleRate};
    const auto arrange = [&] { return effect.processor->setBusArrangements(&arrangement, 1, &arrangement, 1); };
    if (c.arrangeFirst)
    {
      ASSERT_EQ(arrange(), vst3::kResultTrue);
    }
    ASSERT_EQ(effect.processor->setupProcessing(setup), vst3::kResultOk);
    if (!c.arrangeFirst)
    {
      ASSERT_EQ(arrange(), vst3::kResultTrue);
    }
    ASSERT_EQ(effect.component->setActive(1), vst3::kResultOk);
    ASSERT_EQ(effect.processor->setProcessing(1), vst3::kResultOk);
    Buses buses(channels);

    const size_t before = AllocationCount();
    ASSERT_EQ(effect.processor->process(buses.data), vst3::kResultOk);
    EXPECT_EQ(AllocationCount() - before, 0u) << channels << " channels at " << c.sampleRate << " Hz";
    EXPECT_EQ(buses.out[channels - 1][kFrames - 1], 0.5) << "the last channel passed through the engine";
    effect.processor->setProcessing(0);
    effect.component->setActive(0);
  }
}
