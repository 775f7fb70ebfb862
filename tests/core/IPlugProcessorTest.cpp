// Channel marks, buffer attachment, 32-bit conversion, block pieces and the floating-point mode.
#include "IPlugHeadless.h"

#include <cmath>
#include <gtest/gtest.h>
#include <xmmintrin.h>

using namespace iplug;

namespace {

// The widest configuration, 4-4, sets the channel count to 4, which is why RenderBlock may read
// four entries of each array.
PluginConfigRecord StereoUpToFour()
{
  PluginConfigRecord config;
  config.channelIo = "1-1 2-2 4-4";
  return config;
}

// Doubles every input sample into the output of the same channel and records what it saw.
class Recorder final : public IPlugHeadless
{
public:
  Recorder() : IPlugHeadless({}, StereoUpToFour()) {}

  void RenderBlock(double** inputs, double** outputs, int nFrames) override
  {
    ++calls;
    frames.push_back(nFrames);
    // The counts are taken inside the block. The loop below writes only connected outputs and
    // reads a null input as 0.
    connectedIn = CountConnectedChannels(kInput);
    connectedOut = CountConnectedChannels(kOutput);
    for (int c = 0; c < 4; ++c)
    {
      inputEntries[c] = inputs[c];
      outputEntries[c] = outputs[c];
    }
    for (int c = 0; c < connectedOut; ++c)
      if (outputs[c])
        for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = 2.0 * (inputs[c] ? inputs[c][i] : 0.0);
    // The MXCSR value inside the block, which the test compares with the register outside it.
    csr = _mm_getcsr();
  }

  int calls = 0;
  std::vector<int> frames;
  int connectedIn = -1, connectedOut = -1;
  double* inputEntries[4] = {};
  double* outputEntries[4] = {};
  unsigned csr = 0;
};

} // namespace

TEST(IPlugProcessor, DefaultsBeforeTheHostSetsAnything)
{
  Recorder plug;
  // Before Activate the sample rate is 48000 and nothing is connected, while the maximum of 4
  // comes from the configuration.
  EXPECT_EQ(plug.CurrentSampleRate(), 48000.0);
  EXPECT_EQ(plug.CountConnectedChannels(kInput), 0);
  EXPECT_EQ(plug.CountConnectedChannels(kOutput), 0);
  EXPECT_EQ(plug.MaxChannels(kInput), 4);
  EXPECT_EQ(plug.ChannelConfigs().size(), 3u);
}

TEST(IPlugProcessor, DoubleBuffersAreAttachedDirectlyAndUnconnectedOnesGetScratch)
{
  Recorder plug;
  plug.Activate(44100.0, 8);
  std::vector<double> in0(8, 1.0), in1(8, 2.0), out0(8), out1(8);
  const double* ins[] = {in0.data(), in1.data()};
  double* outs[] = {out0.data(), out1.data()};
  // Two of four channels are connected. The host's double buffers become the entries themselves,
  // and channels 2 and 3 get non-null scratch buffers, with zeros in the input one. out1 receives
  // 2 · 2.0 = 4.0.
  plug.ProcessBuffers(ins, 2, outs, 2, 8);

  EXPECT_EQ(plug.connectedIn, 2);
  EXPECT_EQ(plug.connectedOut, 2);
  EXPECT_EQ(plug.inputEntries[0], in0.data());
  EXPECT_EQ(plug.outputEntries[1], out1.data());
  ASSERT_NE(plug.inputEntries[2], nullptr);
  EXPECT_EQ(plug.inputEntries[2][7], 0.0);
  ASSERT_NE(plug.outputEntries[3], nullptr);
  EXPECT_EQ(out1[7], 4.0);
  EXPECT_EQ(plug.CountConnectedChannels(kOutput), 2); // marks stay between blocks
}

TEST(IPlugProcessor, FloatBuffersAreConvertedBothWays)
{
  Recorder plug;
  // The samples are powers of two, exact as both float and double, so the doubled results compare
  // exactly after converting back.
  plug.Activate(48000.0, 4);
  float in0[4] = {0.25f, -0.5f, 1.0f, 0.125f}, out0[4] = {};
  const float* ins[] = {in0};
  float* outs[] = {out0};
  plug.ProcessBuffers(ins, 1, outs, 1, 4);
  EXPECT_EQ(plug.connectedIn, 1);
  EXPECT_EQ(out0[0], 0.5f);
  EXPECT_EQ(out0[1], -1.0f);
  EXPECT_EQ(out0[3], 0.25f);
}

TEST(IPlugProcessor, BlocksLongerThanTheSetSizeRunInPieces)
{
  Recorder plug;
  // A set block size of 4 splits 10 frames into pieces of 4, 4 and 2. out[i] == 2i shows each
  // piece reads and writes at its own offset.
  plug.Activate(48000.0, 4);
  std::vector<float> in(10), out(10);
  for (int i = 0; i < 10; ++i)
    in[i] = static_cast<float>(i);
  const float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  plug.ProcessBuffers(ins, 1, outs, 1, 10);
  EXPECT_EQ(plug.frames, (std::vector<int>{4, 4, 2}));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(out[i], 2.0f * i);
}

TEST(IPlugProcessor, MoreHostChannelsThanTheWidestConfigurationAreNotTouched)
{
  Recorder plug;
  plug.Activate(48000.0, 2);
  // Inputs and outputs share the same six buffers, so the block runs in place. The host's six
  // channels are cut to the widest configuration's four.
  double buffers[6][2] = {};
  const double* ins[6];
  double* outs[6];
  for (int c = 0; c < 6; ++c)
  {
    ins[c] = buffers[c];
    outs[c] = buffers[c];
  }
  plug.ProcessBuffers(ins, 6, outs, 6, 2);
  EXPECT_EQ(plug.connectedIn, 4);
  EXPECT_EQ(plug.connectedOut, 4);
}

TEST(IPlugProcessor, NullHostBuffersAndZeroFrames)
{
  Recorder plug;
  plug.Activate(48000.0, 4);
  float out0[4] = {9, 9, 9, 9};
  float* outs[] = {out0, nullptr};
  // A null input array connects no input, so doubled scratch zeros replace the 9s. A block of 0
  // frames still reaches RenderBlock.
  plug.ProcessBuffers(static_cast<const float* const*>(nullptr), 2, outs, 2, 4);
  EXPECT_EQ(plug.connectedIn, 0);
  EXPECT_EQ(out0[2], 0.0f);
  plug.ProcessBuffers(static_cast<const float* const*>(nullptr), 0, outs, 2, 0);
  EXPECT_EQ(plug.frames.back(), 0);
}

TEST(IPlugProcessor, FloatBlocksBeforeSetUpAreSilent)
{
  Recorder plug;
  float in0[3] = {1, 1, 1}, out0[3] = {5, 5, 5};
  const float* ins[] = {in0};
  float* outs[] = {out0};
  // Without Activate no block runs, yet the output is zeroed instead of being left at 5.
  plug.ProcessBuffers(ins, 1, outs, 1, 3);
  EXPECT_EQ(plug.calls, 0);
  EXPECT_EQ(out0[1], 0.0f);
}

TEST(IPlugProcessor, DenormalsAreFlushedDuringTheBlockOnly)
{
  Recorder plug;
  plug.Activate(48000.0, 1);
  const unsigned before = _mm_getcsr();
  double in[1] = {0}, out[1] = {0};
  const double* ins[] = {in};
  double* outs[] = {out};
  plug.ProcessBuffers(ins, 1, outs, 1, 1);
  // 0x8040 covers MXCSR's flush-to-zero (0x8000) and denormals-are-zero (0x0040) bits. Both are
  // set inside the block, and the register is back to its earlier value afterwards.
  EXPECT_EQ(plug.csr & 0x8040u, 0x8040u);
  EXPECT_EQ(_mm_getcsr(), before);
}

// Results too small for a float leave a 32-bit block as zero, never as a subnormal: the conversion
// back to the host's buffers runs under the same flush-to-zero mode as the block.
TEST(IPlugProcessor, FloatOutputsHoldNoSubnormals)
{
  class TinyResults final : public IPlugHeadless
  {
  public:
    TinyResults() : IPlugHeadless({}, StereoUpToFour()) {}
    void RenderBlock(double**, double** outputs, int nFrames) override
    {
      for (int i = 0; i < nFrames; ++i)
        outputs[0][i] = (i % 2 ? -1.0 : 1.0) * std::ldexp(1.0, -127 - i); // 2^-127 .. 2^-130: float subnormals
    }
  };
  TinyResults plug;
  plug.Activate(48000.0, 4);
  const float in0[4] = {};
  // The outputs start at 1.0, so the zeros afterwards show that the block's results were written
  // back and flushed.
  float out0[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float* ins[] = {in0};
  float* outs[] = {out0};
  plug.ProcessBuffers(ins, 1, outs, 1, 4);
  for (float sample : out0)
    EXPECT_EQ(sample, 0.0f);
}

TEST(IPlugProcessor, BypassCopiesInputsAndSilencesTheRest)
{
  double in0[2] = {1, 2}, out0[2] = {}, out1[2] = {7, 7};
  const double* ins[] = {in0};
  double* outs[] = {out0, out1};
  // The one input is copied to out0, and out1, which has no input, has its 7s overwritten with
  // zeros.
  IPlugHeadless::PassThroughBuffers<double>(ins, 1, outs, 2, 2);
  EXPECT_EQ(out0[1], 2.0);
  EXPECT_EQ(out1[0], 0.0);
}
