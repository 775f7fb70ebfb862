// The playback-rate stage: placement, warm-up, glide, crossfades, jumps, and staying inside the history.
#include "ZendravelProbe.h"
#include "ZendravelVarispeed.h"

#include <cmath>
#include <gtest/gtest.h>

using P = ZendravelProbe;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kGuard = 480;     // 10 ms at 48 kHz
constexpr int32_t kLength = 240000; // 5 s at 48 kHz

// Feeds each frame its own frame number, so that an output value is the position it was read from.
class RampHost : public EngineHarness
{
public:
  RampHost() : EngineHarness(kRate, 4096) {}

  std::vector<double> Run(size_t frames)
  {
    std::vector<double> in(frames);
    for (double& x : in)
      x = static_cast<double>(mNext++);
    return ProcessMono(in);
  }
  double Next() const { return static_cast<double>(mNext); }

private:
  int64_t mNext = 0;
};

} // namespace

TEST(Varispeed, LoopGeometryAt48kHz)
{
  const VarispeedLoop loop(kRate, kLength);
  EXPECT_EQ(loop.guard, kGuard);
  EXPECT_EQ(VarispeedLoop(44100.0, 220500).guard, 441);
  EXPECT_EQ(VarispeedLoop(96000.0, 480000).guard, 960);
  EXPECT_EQ(VarispeedLoop(1000.0, 5000).guard, 16);
  // The jump and both crossfade partners stay within the ring: J + 2X <= L - 1.
  EXPECT_LE(loop.jump + 2 * loop.guard, kLength - 1);
  EXPECT_TRUE(loop.Fits());
  EXPECT_FALSE(VarispeedLoop(13.0, 65).Fits());
  EXPECT_NEAR(GlideCoefficient(kRate), 0.9989588756797245, 1e-16);
}

TEST(Varispeed, HeadStartsAsFarBackAsTheRingsHoldAndTheRateGlides)
{
  RampHost host;
  host.Run(kLength + 1000); // pass-through fills the rings
  host.Set(kPlayrate, 2.0);
  const double newest = host.Next();
  const std::vector<double> out = host.Run(2 * kGuard);
  // First frame: exactly the input from L - X - 2 frames before.
  EXPECT_EQ(out[0], newest - (kLength - kGuard - 2));
  // The glide reaches 2 - e^-1 after 20 ms.
  EXPECT_NEAR(P::SmoothedRate(host.Plugin()), 2.0 - std::exp(-1.0), 1e-4);
  for (size_t i = 1; i < out.size(); ++i)
  {
    const double step = out[i] - out[i - 1];
    ASSERT_GT(step, 1.0);
    ASSERT_LT(step, 1.64);
  }
}

TEST(Varispeed, AfterARebuildTheInputPlaysUntilTheHeadHasRoom)
{
  RampHost host;
  host.Set(kPlayrate, 2.0);
  std::vector<double> out = host.Run(2 * kGuard + 600);
  // Warm-up: the input itself for 2X frames.
  for (int i = 0; i < 2 * kGuard; ++i)
    ASSERT_EQ(out[i], static_cast<double>(i));
  // Then the head, placed X frames before the first frame, reads the rings' silence and reaches
  // frame 0 after about 285 frames.
  int firstSound = -1;
  for (size_t i = 2 * kGuard; i < out.size() && firstSound < 0; ++i)
    if (out[i] != 0.0)
      firstSound = static_cast<int>(i) - 2 * kGuard;
  EXPECT_GT(firstSound, 270);
  EXPECT_LT(firstSound, 300);
}

TEST(Varispeed, CrossfadesTowardsEitherJumpTarget)
{
  const double jump = VarispeedLoop(kRate, kLength).jump;
  // Closing in (rate 2): below a lag of 2X the head fades towards P - J. Falling behind (rate 0.5):
  // above L - 1 - X it fades towards P + J. No fade at 2X or at L - 1 - X themselves.
  const struct { double rate; double lag; double weight; double partnerOffset; } cases[] = {
    {2.0, 2.0 * kGuard, 1.0, -jump},          {2.0, 1.5 * kGuard, 0.5, -jump},
    {2.0, 1.25 * kGuard, 0.25, -jump},        {0.5, kLength - 1.0 - kGuard, 1.0, jump},
    {0.5, kLength - 1.0 - 0.5 * kGuard, 0.5, jump}, {0.5, kLength - 1.0 - 0.25 * kGuard, 0.25, jump},
  };
  for (const auto& c : cases)
  {
    RampHost host;
    host.Run(kLength + 5000);
    const int32_t w = P::WriteCount(host.Plugin());
    P::SetHead(host.Plugin(), w, w - c.lag, true);
    host.Set(kPlayrate, c.rate);
    const double newest = host.Next();
    const double out = host.Run(1)[0];
    const double current = newest - c.lag;
    const double partner = current + c.partnerOffset;
    EXPECT_NEAR(out, partner * (1.0 - c.weight) + c.weight * current, 1e-6) << c.rate << " " << c.lag;
  }
}

TEST(Varispeed, JumpLandsWhereTheCrossfadeLed)
{
  const VarispeedLoop loop(kRate, kLength);
  RampHost host;
  host.Run(kLength + 5000);
  const int32_t w = P::WriteCount(host.Plugin());
  P::SetHead(host.Plugin(), w, w - (2.0 * kGuard + 20.0), true);
  host.Set(kPlayrate, 2.0);
  // Frame by frame until the head jumps.
  double lastOut = 0.0;
  double lagBefore = 0.0;
  for (int i = 0; i < 4 * kGuard; ++i)
  {
    const double newest = host.Next();
    const double posBefore = P::ReadPos(host.Plugin());
    const double out = host.Run(1)[0];
    const double lag = newest - posBefore;
    if (lag < kGuard + 2.0)
    {
      // The head went back by J before reading, and reads there without a crossfade.
      EXPECT_GE(lagBefore, kGuard + 2.0);
      EXPECT_NEAR(out, posBefore - loop.jump, 1e-6);
      // The frame before was almost all the jump target.
      EXPECT_NEAR(lastOut, posBefore - loop.jump, 3.0 * loop.jump / kGuard);
      return;
    }
    lagBefore = lag;
    lastOut = out;
  }
  FAIL() << "no jump";
}

TEST(Varispeed, EveryRateReadsOnlyHeldHistory)
{
  // Long runs at each rate: each output is a blend of positions between X + 2 and L - 3 frames
  // behind the newest frame, through the jumps both ways.
  const VarispeedLoop loop(kRate, kLength);
  const struct { double rate; bool jumps; } cases[] = {
    {0.25, true}, {0.5, true}, {0.9994, true}, {1.1, false}, {2.0, true}, {4.0, true}};
  for (const auto& c : cases)
  {
    RampHost host;
    host.Run(kLength + 100);
    host.Set(kPlayrate, c.rate);
    int jumps = 0;
    double headLag = kLength - kGuard - 2.0;
    for (int block = 0; block < 200; ++block)
    {
      const double first = host.Next();
      const std::vector<double> out = host.Run(4096);
      for (size_t i = 0; i < out.size(); ++i)
      {
        const double lag = first + static_cast<double>(i) - out[i];
        ASSERT_GE(lag, kGuard + 2.0 - 1e-6) << c.rate;
        ASSERT_LE(lag, kLength - 3.0 + 1e-6) << c.rate;
      }
      const double newLag = P::WriteCount(host.Plugin()) - P::ReadPos(host.Plugin());
      if (std::abs(newLag - headLag) > loop.jump / 2)
        ++jumps;
      headLag = newLag;
    }
    EXPECT_EQ(jumps > 0, c.jumps) << c.rate;
    // The glide has settled on the target rate.
    EXPECT_NEAR(P::SmoothedRate(host.Plugin()), c.rate, 1e-9);
  }
}

TEST(Varispeed, ChannelsReadTheirOwnRings)
{
  EngineHarness host;
  std::vector<std::vector<double>> in = {std::vector<double>(kLength, 0.5)};
  std::vector<std::vector<double>> out(2, std::vector<double>(kLength));
  host.Process(in, out);
  host.Set(kPlayrate, 0.5);
  std::vector<std::vector<double>> ramp = {std::vector<double>(4096)};
  for (size_t i = 0; i < 4096; ++i)
    ramp[0][i] = static_cast<double>(i);
  host.Process(ramp, out);
  // One input feeds both rings, so both outputs play the same history.
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[0][0], 0.5);

  // A missing input channel records silence; a missing output is skipped.
  zendravel& plug = host.Plugin();
  std::vector<double> a(64, 0.25), b(64, -1.0);
  const double* ins[] = {a.data(), nullptr};
  double* outs[] = {nullptr, b.data()};
  plug.ProcessBuffers(ins, 2, outs, 2, 64);
  const int32_t last = (P::WriteCount(plug) - 1) % P::HistoryLength(plug);
  EXPECT_EQ(P::History(plug)[0][last], 0.25);
  EXPECT_EQ(P::History(plug)[1][last], 0.0);
  EXPECT_NE(b[0], -1.0);
}

// A sample that is not a number passes through at Playrate 1 (garbage in), but the rings keep it as
// silence, on either path: the head that later reads the history, loop after loop, plays no NaN.
TEST(Varispeed, ANonFiniteInputSampleIsNotPlayedAgainFromTheHistory)
{
  EngineHarness host(kRate, 4096);
  std::vector<double> block(4096, 0.25);
  host.ProcessMono(block);
  block[100] = std::nan("");
  block[200] = -HUGE_VAL;
  host.ProcessMono(block); // at Playrate 1
  block.assign(4096, 0.25);
  host.Set(kPlayrate, 2.0);
  block[300] = HUGE_VAL; // recorded while the stage plays
  for (int b = 0; b < 6 * static_cast<int>(kRate) / 4096; ++b) // 6 s at rate 2: the ring loops twice
  {
    const std::vector<double> out = host.ProcessMono(block);
    block[300] = 0.25;
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_TRUE(std::isfinite(out[i])) << "block " << b << ", frame " << i;
  }
}
