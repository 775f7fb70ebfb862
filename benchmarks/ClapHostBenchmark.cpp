// The host calls around processing of the CLAP module, against the 64-frame budget: the first block
// after an activation, and the host's reset, both on the audio thread.
#include "BlockTimer.h"
#include "clap/ClapAudioPortsConfig.h"
#include "clap/ClapEntry.h"
#include "clap/ClapPluginFactory.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr char kPluginId[] = "com.holmwetter.zendravel";

// The module, loaded and initialised once for the process, as a host keeps it.
const clap_plugin_factory& Factory()
{
  static const clap_plugin_factory* factory = [] {
    void* module = dlopen(ZENDRAVEL_CLAP_MODULE, RTLD_NOW | RTLD_LOCAL);
    const auto* entry = module ? static_cast<const clap_plugin_entry*>(dlsym(module, "clap_entry")) : nullptr;
    if (!entry || !entry->init(ZENDRAVEL_CLAP_MODULE))
    {
      std::fprintf(stderr, "cannot load %s\n", ZENDRAVEL_CLAP_MODULE);
      std::abort();
    }
    return static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  }();
  return *factory;
}

// A host that offers no extensions.
const clap_host kHost{CLAP_VERSION, nullptr, "benchmark host", "zendravel", "", "1.0",
                      [](const clap_host*, const char*) -> const void* { return nullptr; },
                      nullptr, nullptr, nullptr};

// One instance as a host sets it up: created, initialised, its channel configuration selected,
// activated with 64-frame blocks and processing, and blocks of that width to process.
class ActiveInstance
{
public:
  ActiveInstance(double sampleRate, int channels)
    : mPlugin(Factory().create_plugin(&Factory(), &kHost, kPluginId))
    , mSamples(channels, std::vector<double>(kBudgetFrames, 0.0))
  {
    if (!mPlugin || !mPlugin->init(mPlugin) || !SelectConfig(channels) ||
        !mPlugin->activate(mPlugin, sampleRate, 1, kBudgetFrames) || !mPlugin->start_processing(mPlugin))
    {
      std::fprintf(stderr, "cannot set up the plug-in for %d channels\n", channels);
      std::abort();
    }
    for (std::vector<double>& channel : mSamples)
      mChannels.push_back(channel.data());
    mBuffer = {nullptr, mChannels.data(), static_cast<uint32_t>(channels), 0, 0};
  }
  ~ActiveInstance() { mPlugin->destroy(mPlugin); }

  void Block()
  {
    for (std::vector<double>& channel : mSamples)
      for (int i = 0; i < kBudgetFrames; ++i)
        channel[i] = 0.25 * static_cast<double>((mSteadyTime + i) % 97) / 97.0;
    const clap_process process{mSteadyTime, kBudgetFrames, nullptr, &mBuffer, &mBuffer, 1, 1, nullptr, nullptr};
    mPlugin->process(mPlugin, &process);
    mSteadyTime += kBudgetFrames;
  }

  void Reset() { mPlugin->reset(mPlugin); }

private:
  bool SelectConfig(int channels)
  {
    const auto* configs =
      static_cast<const clap_plugin_audio_ports_config*>(mPlugin->get_extension(mPlugin, CLAP_EXT_AUDIO_PORTS_CONFIG));
    for (uint32_t i = 0; configs && i < configs->count(mPlugin); ++i)
    {
      clap_audio_ports_config config{};
      if (configs->get(mPlugin, i, &config) && config.main_output_channel_count == static_cast<uint32_t>(channels))
        return configs->select(mPlugin, config.id);
    }
    return false;
  }

  const clap_plugin* mPlugin;
  std::vector<std::vector<double>> mSamples;
  std::vector<double*> mChannels;
  clap_audio_buffer mBuffer{};
  int64_t mSteadyTime = 0;
};

// The first block of a newly created and activated instance; args: sample rate, channels.
void BM_ClapFirstBlock(benchmark::State& state)
{
  BlockTimer timer(state);
  for (auto _ : state)
  {
    ActiveInstance instance(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
    timer.Time([&] { instance.Block(); });
  }
}
BENCHMARK(BM_ClapFirstBlock)
  ->Args({48000, 2})
  ->Args({96000, 8})
  ->Iterations(100)
  ->UseManualTime()
  ->Unit(benchmark::kMicrosecond);

// The host's reset request between two blocks of a running stereo instance at 48 kHz.
void BM_ClapReset(benchmark::State& state)
{
  ActiveInstance instance(kBudgetSampleRate, 2);
  for (int b = 0; b < 16; ++b)
    instance.Block();
  BlockTimer timer(state);
  for (auto _ : state)
  {
    instance.Block();
    timer.Time([&] { instance.Reset(); });
  }
}
BENCHMARK(BM_ClapReset)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
