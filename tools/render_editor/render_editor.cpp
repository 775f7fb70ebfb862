// Renders the editor off-screen at scale 1 to a PNG, with a real spectrum: stereo noise through a
// boosted and a cut bell, analysed by the engine. Usage: render_editor [out.png] (docs/editor.png).
#include "IGraphics.h"
#include "zendravel.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kBlockFrames = 512;
constexpr int kChannels = 2;

// A small xorshift generator: the same picture on every run.
class NoiseSource
{
public:
  // Uniform in -0.5..0.5.
  double Next()
  {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return static_cast<double>(mState >> 11) / static_cast<double>(uint64_t{1} << 53) - 0.5;
  }

private:
  uint64_t mState = 0x2545F4914F6CDD1Dull;
};

void SetParam(zendravel& plugin, int paramIdx, double value)
{
  plugin.GetParam(paramIdx)->Set(value);
}

// Runs noise through the plug-in until the analyzer has published a frame that is not silent.
bool AnalyzeNoise(zendravel& plugin)
{
  NoiseSource noise;
  std::vector<std::vector<double>> in(kChannels, std::vector<double>(kBlockFrames));
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kBlockFrames));
  const double* inputs[kChannels] = {in[0].data(), in[1].data()};
  double* outputs[kChannels] = {out[0].data(), out[1].data()};
  std::array<float, kDisplayPoints> frame{};
  // Two capture blocks at the most: the first ends within them wherever the capture starts.
  for (int block = 0; block < 2 * kFftSize / kBlockFrames; ++block)
  {
    for (std::vector<double>& channel : in)
      for (double& sample : channel)
        sample = noise.Next();
    plugin.ProcessBuffers(inputs, kChannels, outputs, kChannels, kBlockFrames);
    plugin.CopyDisplayFrame(frame);
    for (float level : frame)
      if (level > 0.f)
        return true;
  }
  return false;
}

} // namespace

int main(int argc, char** argv)
{
  const char* path = argc > 1 ? argv[1] : "docs/editor.png";

  zendravel plugin(iplug::HeadlessInstanceInfo{});
  plugin.Activate(kSampleRate, kBlockFrames);
  SetParam(plugin, kB1Freq, 1000.0);
  SetParam(plugin, kB1Gain, 12.0);
  SetParam(plugin, kB1Q, 1.5);
  SetParam(plugin, kB2Freq, 6000.0);
  SetParam(plugin, kB2Gain, -8.0);
  SetParam(plugin, kB2Q, 2.0);
  if (!AnalyzeNoise(plugin))
  {
    std::fprintf(stderr, "render_editor: the analyzer published no frame\n");
    return 1;
  }

  plugin.OpenEditorWindow(0);
  iplug::IGraphics* ui = plugin.GetUI();
  if (!ui)
  {
    std::fprintf(stderr, "render_editor: no graphics context\n");
    return 1;
  }
  ui->RenderToImage();
  const bool written = ui->WritePng(path);
  const int width = ui->ImageWidth();
  const int height = ui->ImageHeight();
  plugin.CloseEditorWindow();
  if (!written)
  {
    std::fprintf(stderr, "render_editor: could not write %s\n", path);
    return 1;
  }
  std::printf("%s: %d x %d\n", path, width, height);
  return 0;
}
