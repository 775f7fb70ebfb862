// Block processing and reset: pass-through, channel mapping, ring sizing, counters and the long-run write count.
#include "ZendravelProbe.h"
#include "ZendravelVarispeed.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using P = ZendravelProbe;

namespace {

std::vector<double> Noise(size_t frames, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(frames);
  for (double& x : v)
    x = dist(gen);
  return v;
}

// A signal whose every sample tells its channel and frame apart.
std::vector<double> Tagged(size_t frames, int channel)
{
  std::vector<double> v(frames);
  for (size_t i = 0; i < frames; ++i)
    v[i] = 1000.0 * (channel + 1) + static_cast<double>(i);
  return v;
}

bool BitEqual(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(BlockProcessing, PlayrateOneAndFlatBellsDeliverTheInputBitForBit)
{
  for (bool analyzer : {true, false})
  {
    EngineHarness host;
    host.Set(kAnalyzer, analyzer ? 1.0 : 0.0);
    host.Set(kB1Freq, 440.0); // frequency and Q do not matter at 0 dB
    host.Set(kB2Q, 17.0);
    // Enough blocks to run an analysis in between, with the tolerance's edges as Playrate.
    const double rates[] = {1.0, 1.0004, 0.9996, 1.0005, 0.9995};
    for (int block = 0; block < 20; ++block)
    {
      host.Set(kPlayrate, rates[block % 5]);
      std::vector<std::vector<double>> in = {Noise(4096, block), Noise(4096, 100 + block)};
      std::vector<std::vector<double>> out(2, std::vector<double>(4096));
      host.Process(in, out);
      ASSERT_TRUE(BitEqual(in[0], out[0]) && BitEqual(in[1], out[1])) << "block " << block;
    }
  }
}

TEST(BlockProcessing, ToleranceEdgesChooseThePath)
{
  // Playrate values just inside pass through (the head stays unplaced); just outside start the stage.
  // The doubles nearest 1.0005 and 0.9995 lie a hair less than 0.0005 from 1.
  const struct { double rate; bool passes; } cases[] = {
    {1.0004, true}, {0.9996, true}, {1.0005, true}, {0.9995, true}, {1.0006, false}, {0.9994, false}};
  for (const auto& c : cases)
  {
    EngineHarness host;
    host.Set(kPlayrate, c.rate);
    host.ProcessMono(std::vector<double>(64, 0.25));
    EXPECT_EQ(P::Primed(host.Plugin()), !c.passes) << c.rate;
    EXPECT_EQ(P::SmoothedRate(host.Plugin()) == 1.0, c.passes) << c.rate;
  }
}

TEST(BlockProcessing, OneInputFeedsBothOutputsAndBothRings)
{
  EngineHarness host;
  std::vector<std::vector<double>> in = {Tagged(256, 0)};
  std::vector<std::vector<double>> out(2, std::vector<double>(256, -1.0));
  host.Process(in, out);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[0]);
  const auto& rings = P::History(host.Plugin());
  ASSERT_EQ(rings.size(), 2u);
  for (const auto& ring : rings)
    EXPECT_TRUE(std::equal(in[0].begin(), in[0].end(), ring.begin()));
  EXPECT_EQ(P::EqStates(host.Plugin()).size(), 2u);
}

TEST(BlockProcessing, TwoInputsOneOutput)
{
  EngineHarness host;
  host.Set(kB1Gain, 0.0);
  std::vector<std::vector<double>> in = {Tagged(256, 0), Tagged(256, 1)};
  std::vector<std::vector<double>> out(1, std::vector<double>(256));
  host.Process(in, out);
  EXPECT_EQ(out[0], in[0]);
  const auto& rings = P::History(host.Plugin());
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_TRUE(std::equal(in[0].begin(), in[0].end(), rings[0].begin()));
  EXPECT_TRUE(std::equal(in[1].begin(), in[1].end(), rings[1].begin()));
  EXPECT_EQ(P::EqStates(host.Plugin()).size(), 1u);
  // The capture takes output 0 undivided.
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(P::Samples(host.Plugin())[i], in[0][i]);
}

TEST(BlockProcessing, TwoInputsRepeatAcrossFourOutputs)
{
  EngineHarness host;
  std::vector<std::vector<double>> in = {Tagged(64, 0), Tagged(64, 1)};
  // Four outputs need four inputs in this layout, so the host connects two inputs and four outputs.
  std::vector<std::vector<double>> out(4, std::vector<double>(64));
  host.Process(in, out);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);
  EXPECT_EQ(out[2], in[0]);
  EXPECT_EQ(out[3], in[1]);
  ASSERT_EQ(P::History(host.Plugin()).size(), 4u);
  EXPECT_EQ(P::History(host.Plugin())[3][5], in[1][5]);
  // The capture holds the mean of the four outputs.
  EXPECT_EQ(P::Samples(host.Plugin())[5], (in[0][5] + in[1][5] + in[0][5] + in[1][5]) / 4.0);
}

TEST(BlockProcessing, MissingBuffersReadAsSilenceAndAreSkipped)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  std::vector<double> out0(32, -1.0), out1(32, -1.0);
  double* outs[] = {out0.data(), out1.data()};
  // Null input array: silence into rings and outputs.
  plug.ProcessBuffers(static_cast<const double* const*>(nullptr), 2, outs, 2, 32);
  EXPECT_EQ(out0, std::vector<double>(32, 0.0));
  EXPECT_EQ(out1, std::vector<double>(32, 0.0));
  EXPECT_EQ(P::WriteCount(plug), 32);

  // A null output entry below the connected count is skipped; the other is written.
  std::vector<double> in0 = Tagged(32, 0), in1 = Tagged(32, 1);
  const double* ins[] = {in0.data(), in1.data()};
  double* partialOuts[] = {nullptr, out1.data()};
  plug.ProcessBuffers(ins, 2, partialOuts, 2, 32);
  EXPECT_EQ(out1, in1);
  // The skipped channel's sections ran on silence; at 0 dB they give 0, so the mean is half of output 1.
  EXPECT_EQ(P::Samples(plug)[32 + 7], in1[7] / 2.0);
}

TEST(BlockProcessing, ZeroFramesMovesNothing)
{
  for (double rate : {1.0, 2.0})
  {
    EngineHarness host;
    host.ProcessMono(std::vector<double>(100, 0.5));
    host.Set(kPlayrate, rate);
    std::vector<double> out(1);
    double* outs[] = {out.data()};
    const double* ins[] = {out.data()};
    host.Plugin().ProcessBuffers(ins, 1, outs, 1, 0);
    EXPECT_EQ(P::WriteCount(host.Plugin()), 100);
    EXPECT_EQ(P::AnalyzerPos(host.Plugin()), 100);
    // Entering the stage places the head even without frames.
    EXPECT_EQ(P::Primed(host.Plugin()), rate != 1.0);
  }
}

TEST(BlockProcessing, ResetRebuildsOnlyOnNewRateOrChannelCount)
{
  EngineHarness host(44100.0);
  zendravel& plug = host.Plugin();
  EXPECT_EQ(P::HistoryLength(plug), 220500);
  host.Set(kB1Gain, 12.0);
  host.ProcessMono(Noise(500, 1));
  ASSERT_NE(P::EqStates(plug)[0].band1.z1, 0.0);

  // Same rate and channel count: history, count and filter memory survive; the head is re-armed.
  host.Set(kPlayrate, 2.0);
  host.ProcessMono(Noise(10, 2));
  const BiquadSection kept = P::EqStates(plug)[0].band1;
  const double newest = P::History(plug)[0][509];
  plug.Activate(44100.0, 4096);
  EXPECT_EQ(P::WriteCount(plug), 510);
  EXPECT_EQ(P::History(plug)[0][509], newest);
  EXPECT_EQ(P::EqStates(plug)[0].band1.z1, kept.z1);
  EXPECT_EQ(P::EqStates(plug)[0].band1.z2, kept.z2);
  EXPECT_FALSE(P::Primed(plug));
  EXPECT_EQ(P::SmoothedRate(plug), 1.0);
  EXPECT_EQ(P::AnalyzerPos(plug), 0);
  EXPECT_TRUE(std::all_of(P::Samples(plug).begin(), P::Samples(plug).end(), [](double s) { return s == 0.0; }));

  // New rate: silent rings of the new length, counters at zero, identity sections.
  plug.Activate(48000.0, 4096);
  EXPECT_EQ(P::HistoryLength(plug), 240000);
  EXPECT_EQ(P::WriteCount(plug), 0);
  EXPECT_EQ(P::ReadPos(plug), 0.0);
  for (double s : P::History(plug)[0])
    ASSERT_EQ(s, 0.0);
  EXPECT_EQ(P::EqStates(plug)[0].band1.z1, 0.0);
  EXPECT_EQ(P::EqStates(plug)[0].band1.z2, 0.0);
}

TEST(BlockProcessing, RingLengthsFollowTheSampleRate)
{
  const struct { double rate; int32_t length; } cases[] = {
    {48000.0, 240000}, {96000.0, 480000}, {44100.0, 220500}, {22050.1, 110251}, {0.0, 1}, {-5.0, 1},
    {std::numeric_limits<double>::quiet_NaN(), 1}, {1e12, kMaxHistoryLength}};
  for (const auto& c : cases)
    EXPECT_EQ(HistoryLength(c.rate), c.length) << c.rate;

  EngineHarness host(0.0);
  EXPECT_EQ(P::HistoryLength(host.Plugin()), 1);
  // Playing at a rate of 0 Hz neither reads outside the one-frame ring nor produces anything but the input.
  host.Set(kPlayrate, 2.0);
  const std::vector<double> in = Tagged(64, 0);
  EXPECT_EQ(host.ProcessMono(in), in);
}

TEST(BlockProcessing, BlocksBeforeTheFirstResetCaptureNothing)
{
  zendravel plug({});
  std::vector<double> in = Tagged(64, 0), out(64);
  const double* ins[] = {in.data()};
  double* outs[] = {out.data()};
  plug.ProcessBuffers(ins, 1, outs, 1, 64);
  EXPECT_EQ(out, in);
  EXPECT_TRUE(P::Samples(plug).empty());
  EXPECT_EQ(P::AnalyzerPos(plug), 0);
  EXPECT_EQ(P::WriteCount(plug), 64);
}

TEST(BlockProcessing, ChannelCountChangeBetweenBlocksRebuilds)
{
  EngineHarness host;
  host.Set(kB1Gain, 6.0);
  std::vector<std::vector<double>> stereoOut(2, std::vector<double>(128));
  host.Process({Noise(128, 3), Noise(128, 4)}, stereoOut);
  ASSERT_NE(P::EqStates(host.Plugin())[0].band1.z1, 0.0);
  host.ProcessMono(std::vector<double>(1, 0.0)); // one channel: rebuild, then one frame of silence
  EXPECT_EQ(P::History(host.Plugin()).size(), 1u);
  EXPECT_EQ(P::WriteCount(host.Plugin()), 1);
  EXPECT_EQ(P::EqStates(host.Plugin())[0].band1.z1, 0.0);
}

TEST(BlockProcessing, WriteCountFoldsBackAtItsLimitWithoutMovingTheHead)
{
  // Two engines see the same audio; one has run for about 12 hours. Their rings and heads must agree.
  EngineHarness fresh, aged;
  const int32_t length = P::HistoryLength(fresh.Plugin());
  const int32_t limit = std::numeric_limits<int32_t>::max();
  // Same slot: the aged count differs from the fresh one by whole ring lengths.
  const int32_t agedStart = limit - 3000;
  const int32_t freshStart = 3 * length + agedStart % length;
  P::SetHead(fresh.Plugin(), freshStart, 0.0, false);
  P::SetHead(aged.Plugin(), agedStart, 0.0, false);

  std::vector<double> freshOut, agedOut;
  const double rates[] = {1.0, 1.7, 0.6};
  for (int block = 0; block < 24; ++block)
  {
    const double rate = rates[block / 8];
    fresh.Set(kPlayrate, rate);
    aged.Set(kPlayrate, rate);
    std::vector<double> in(512);
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = std::sin(0.05 * static_cast<double>(block * 512 + i));
    for (double y : fresh.ProcessMono(in))
      freshOut.push_back(y);
    for (double y : aged.ProcessMono(in))
      agedOut.push_back(y);
    const int32_t w = P::WriteCount(aged.Plugin());
    ASSERT_GT(w, 0);
    ASSERT_EQ(w % length, P::WriteCount(fresh.Plugin()) % length);
    if (P::Primed(aged.Plugin()))
    {
      ASSERT_NEAR(w - P::ReadPos(aged.Plugin()), P::WriteCount(fresh.Plugin()) - P::ReadPos(fresh.Plugin()), 1e-4);
    }
  }
  // The aged engine passed the limit and folded back to within two ring lengths.
  EXPECT_LT(P::WriteCount(aged.Plugin()), 2 * length + 24 * 512);
  ASSERT_EQ(freshOut.size(), agedOut.size());
  for (size_t i = 0; i < freshOut.size(); ++i)
    ASSERT_NEAR(freshOut[i], agedOut[i], 1e-6) << i;
}
