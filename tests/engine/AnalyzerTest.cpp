// The spectrum analyzer: window, capture, levels of known spectra, bin ranges and display-frame publication.
#include "ZendravelProbe.h"
#include "ZendravelAnalysisStages.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>

using P = ZendravelProbe;
using Bins = std::vector<std::complex<double>>;

namespace {

std::vector<double> Sine(size_t frames, double cyclesPerFrame, double amplitude = 1.0)
{
  std::vector<double> v(frames);
  for (size_t i = 0; i < frames; ++i)
    v[i] = amplitude * std::sin(2.0 * std::numbers::pi * cyclesPerFrame * static_cast<double>(i));
  return v;
}

// Level of a bin magnitude on the display's -120..+6 dB scale.
double LevelOf(double magnitudeRelativeToFullScale)
{
  return (20.0 * std::log10(magnitudeRelativeToFullScale) + 120.0) / 126.0;
}

std::array<float, kDisplayPoints> LevelsWithBin(int bin, double magnitude, double sampleRate, bool linear)
{
  Bins bins(kFftSize);
  bins[bin] = magnitude;
  std::array<float, kDisplayPoints> levels{};
  SpectrumToLevels(bins.data(), sampleRate, linear, levels.data());
  return levels;
}

// The reduction to levels as the algorithm reads: every bin's hypot, the largest of each point's range.
std::array<float, kDisplayPoints> ReferenceLevels(const Bins& bins, double rate, bool linear)
{
  std::array<float, kDisplayPoints> levels{};
  for (int i = 0; i < kDisplayPoints; ++i)
  {
    const double x0 = i / 256.0, x1 = (i + 1) / 256.0;
    const double f0 = linear ? 20.0 + 19980.0 * x0 : 20.0 * std::pow(1000.0, x0);
    const double f1 = linear ? 20.0 + 19980.0 * x1 : 20.0 * std::pow(1000.0, x1);
    const int kLo = static_cast<int>(std::floor(f0 * 32768 / rate));
    const int kHi = static_cast<int>(std::ceil(f1 * 32768 / rate));
    const int start = std::max(1, std::min(kLo, 16383));
    const int end = std::max(start + 1, std::min(kHi, 16384));
    double peak = 0.0;
    for (int k = start; k < end; ++k)
    {
      const double v = std::hypot(bins[k].real(), bins[k].imag()) / 11796.48;
      if (v > peak)
        peak = v;
    }
    const double p = peak > 1e-12 ? peak : 1e-12;
    levels[i] = static_cast<float>(std::clamp((20.0 * std::log10(p) + 120.0) / 126.0, 0.0, 1.0));
  }
  return levels;
}

} // namespace

TEST(Analyzer, ResetSizesTheBuffersAndComputesTheWindow)
{
  EngineHarness host;
  const zendravel& plug = host.Plugin();
  ASSERT_EQ(P::Samples(plug).size(), size_t(kFftSize));
  ASSERT_EQ(P::FftBufferSize(plug), size_t(kFftSize));
  const std::vector<double>& w = P::Window(plug);
  ASSERT_EQ(w.size(), size_t(kFftSize));

  // Four-term Blackman-Harris, symmetric over 32768 points.
  for (int i : {0, 1, 100, 8191, 16383, 16384, 30000, 32767})
  {
    const long double x = 2.0L * std::numbers::pi_v<long double> * i / 32767.0L;
    const long double expected =
      0.35875L - 0.48829L * std::cos(x) + 0.14128L * std::cos(2 * x) - 0.01168L * std::cos(3 * x);
    EXPECT_NEAR(w[i], static_cast<double>(expected), 1e-15) << i;
  }
  EXPECT_NEAR(w[0], 0.00006, 1e-16);
  EXPECT_NEAR(w[32767], 0.00006, 1e-15);
  const auto peak = std::max_element(w.begin(), w.end()) - w.begin();
  EXPECT_TRUE(peak == 16383 || peak == 16384);
  EXPECT_LT(w[peak], 1.0);
  EXPECT_GT(w[peak], 0.99999);
  for (int i = 0; i < kFftSize; ++i)
    ASSERT_NEAR(w[i], w[32767 - i], 1e-15) << i;
}

TEST(Analyzer, CapturePausesWhileOffAndResumesWhereItStood)
{
  EngineHarness host;
  host.ProcessMono(std::vector<double>(1000, 0.5));
  EXPECT_EQ(P::AnalyzerPos(host.Plugin()), 1000);
  host.Set(kAnalyzer, 0.0);
  host.ProcessMono(std::vector<double>(500, 0.25));
  EXPECT_EQ(P::AnalyzerPos(host.Plugin()), 1000);
  host.Set(kAnalyzer, 1.0);
  host.ProcessMono(std::vector<double>(10, 0.125));
  EXPECT_EQ(P::AnalyzerPos(host.Plugin()), 1010);
  EXPECT_EQ(P::Samples(host.Plugin())[999], 0.5);
  EXPECT_EQ(P::Samples(host.Plugin())[1000], 0.125);
}

TEST(Analyzer, FullCaptureAnalysesOnceAndPublishesTheFrame)
{
  EngineHarness host;
  const zendravel& plug = host.Plugin();
  EXPECT_EQ(P::ReadyIndex(plug), 0);
  EXPECT_EQ(P::WriteIndex(plug), 1);
  EXPECT_FALSE(P::ReadyIsFresh(plug));

  // A block of 32768 frames less one: no analysis yet.
  host.ProcessMono(std::vector<double>(kFftSize - 1, 0.0));
  EXPECT_EQ(P::ReadyIndex(plug), 0);
  EXPECT_FALSE(P::ReadyIsFresh(plug));
  // The 32768th frame and two more in the same block: one analysis, then capture from index 0.
  host.ProcessMono({0.0, 0.75, 0.5});
  EXPECT_EQ(P::ReadyIndex(plug), 1);
  EXPECT_TRUE(P::ReadyIsFresh(plug));
  EXPECT_EQ(P::AnalyzerPos(plug), 2);
  EXPECT_EQ(P::Samples(plug)[0], 0.75);

  // A reset leaves the display frames and their indices alone.
  const int32_t write = P::WriteIndex(plug);
  host.Plugin().Activate(48000.0, 4096);
  EXPECT_EQ(P::ReadyIndex(plug), 1);
  EXPECT_TRUE(P::ReadyIsFresh(plug));
  EXPECT_EQ(P::WriteIndex(plug), write);
}

// Each side trades its own frame for the ready one: the writer at every publication, the reader
// only for a frame it has not taken yet. The three indices always name three different frames.
TEST(Analyzer, DisplayFramesChangeHandsOnlyThroughTheReadyFrame)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  enum Step { kPublish, kTake };
  struct Case
  {
    Step step;
    int32_t ready, write, read;
    bool fresh;
  };
  const Case cases[] = {
    {kTake, 0, 1, 2, false},    // nothing published: the reader keeps its frame of zeros
    {kPublish, 1, 0, 2, true},  // the written frame is ready, the replaced one is written next
    {kPublish, 0, 1, 2, true},  // a frame nobody took is written again; the reader's is not
    {kTake, 2, 1, 0, false},    // the reader takes the newest and hands back its own
    {kTake, 2, 1, 0, false},    // nothing newer: it keeps what it holds
    {kPublish, 1, 2, 0, true},
    {kTake, 0, 2, 1, false},
    {kPublish, 2, 0, 1, true},
  };
  for (const Case& c : cases)
  {
    if (c.step == kPublish)
      P::Publish(plug);
    else
      P::TakeNewest(plug);
    EXPECT_EQ(P::ReadyIndex(plug), c.ready);
    EXPECT_EQ(P::WriteIndex(plug), c.write);
    EXPECT_EQ(P::ReadIndex(plug), c.read);
    EXPECT_EQ(P::ReadyIsFresh(plug), c.fresh);
  }
}

TEST(Analyzer, SilenceShowsTheFloorAndASineShowsItsLevel)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  host.ProcessMono(std::vector<double>(kFftSize, 0.0));
  std::array<float, kDisplayPoints> frame{};
  frame.fill(-1.0f);
  plug.CopyDisplayFrame(frame);
  for (float level : frame)
    ASSERT_EQ(level, 0.0f);

  // A full-scale sine at the centre of bin 1000 (1464.84 Hz): amplitude 1 gives a bin of
  // n/2 x the window's mean 0.35875, which reads 0.35875 / 0.72 of full scale, about -6.05 dB.
  const int bin = 1000;
  host.ProcessMono(Sine(kFftSize, double(bin) / kFftSize));
  plug.CopyDisplayFrame(frame);
  const double binHz = bin * 48000.0 / kFftSize;
  const int point = static_cast<int>(std::floor(kDisplayPoints * std::log10(binHz / 20.0) / 3.0));
  EXPECT_NEAR(frame[point], LevelOf(0.35875 / 0.72), 1e-4);
  EXPECT_NEAR(frame[point], 0.904, 5e-4);
  EXPECT_EQ(std::max_element(frame.begin(), frame.end()) - frame.begin(), point);
  // Far from the tone the window's side lobes (below -92 dB) are all that shows.
  EXPECT_LT(frame[point - 40], LevelOf(0.35875 / 0.72 * std::pow(10.0, -92.0 / 20.0)));

  // The linear axis puts the same tone at x = (f - 20) / 19980.
  host.Set(kRtaScale, 1.0);
  host.ProcessMono(Sine(kFftSize, double(bin) / kFftSize));
  plug.CopyDisplayFrame(frame);
  const int linearPoint = static_cast<int>(std::floor(kDisplayPoints * (binHz - 20.0) / 19980.0));
  EXPECT_NEAR(frame[linearPoint], LevelOf(0.35875 / 0.72), 1e-4);
}

TEST(Analyzer, PointsCoverTheirBins)
{
  const double full = kFullScaleMagnitude; // reads 0 dB
  const float fullLevel = static_cast<float>(LevelOf(1.0));
  const struct { double rate; bool linear; int bin; int point; bool shows; } cases[] = {
    // At 48 kHz point 0 is 20 Hz..20.55 Hz on the log axis (bins 13, 14), 20..98.05 Hz linear (13..66).
    {48000.0, false, 12, 0, false}, {48000.0, false, 13, 0, true},  {48000.0, false, 14, 0, true},
    {48000.0, false, 15, 0, false}, {48000.0, true, 13, 0, true},   {48000.0, true, 66, 0, true},
    {48000.0, true, 67, 0, false},
    // At 32 kHz the top of the axis lies beyond Nyquist: point 255 shows bin 16383 alone.
    {32000.0, false, 16383, 255, true}, {32000.0, false, 16382, 255, false}, {32000.0, true, 16383, 255, true},
    // At 1 Hz every point shows bin 16383 alone.
    {1.0, false, 16383, 0, true},   {1.0, true, 16383, 128, true},  {1.0, false, 16382, 0, false},
  };
  for (const auto& c : cases)
  {
    const auto levels = LevelsWithBin(c.bin, full, c.rate, c.linear);
    EXPECT_EQ(levels[c.point] == fullLevel, c.shows)
      << c.rate << " Hz, " << (c.linear ? "linear" : "log") << ", bin " << c.bin << ", point " << c.point;
  }
  // DC and Nyquist never show.
  for (int bin : {0, kFftSize / 2})
    for (double rate : {1.0, 48000.0, 192000.0})
    {
      const auto levels = LevelsWithBin(bin, full, rate, false);
      EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](float l) { return l == 0.0f; })) << bin;
    }
}

TEST(Analyzer, LevelsAreClampedAndNotANumberIsPassedOver)
{
  Bins bins(kFftSize);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At 48 kHz point 0 holds bins 13 and 14.
  bins[13] = {nan, 0.0};
  bins[14] = 0.5 * kFullScaleMagnitude;
  bins[20] = {nan, nan}; // point 3 or so: all of its bins are NaN or zero
  bins[5000] = std::numeric_limits<double>::infinity();
  bins[6000] = 100.0 * kFullScaleMagnitude; // +40 dB: clamped to 1
  std::array<float, kDisplayPoints> levels{};
  SpectrumToLevels(bins.data(), 48000.0, false, levels.data());
  EXPECT_FLOAT_EQ(levels[0], static_cast<float>(LevelOf(0.5)));
  const auto pointOf = [](int bin) {
    return static_cast<int>(std::floor(kDisplayPoints * std::log10(bin * 48000.0 / kFftSize / 20.0) / 3.0));
  };
  EXPECT_EQ(levels[pointOf(20)], 0.0f);
  EXPECT_EQ(levels[pointOf(5000)], 1.0f);
  EXPECT_EQ(levels[pointOf(6000)], 1.0f);
}

TEST(Analyzer, LevelsEqualTheReductionOverEveryBin)
{
  // The reduction skips hypot where it cannot win; it must give the same levels as taking it everywhere.
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
  for (int trial = 0; trial < 6; ++trial)
  {
    Bins bins(kFftSize);
    const double scale = std::pow(10.0, 3.0 * trial - 6.0); // 1e-6 .. 1e9
    for (auto& b : bins)
      b = {scale * noise(gen), scale * noise(gen)};
    // Neighbours of nearly equal magnitude at other angles, where rounding decides the largest.
    for (int k = 20; k < 16000; k += 7)
      bins[k + 1] = std::polar(std::abs(bins[k]) * (1.0 + 1e-16 * (k % 5)), angle(gen));
    if (trial == 4)
    {
      bins[40] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
      bins[500] = {std::numeric_limits<double>::quiet_NaN(), 1.0};
      bins[900] = {1e200, 1e200}; // squares overflow
      bins[3000] = {1e-200, 0.0}; // squares underflow
      std::fill(bins.begin() + 5000, bins.begin() + 6000, std::complex<double>(0.0, -0.0));
    }
    for (double rate : {44100.0, 48000.0, 1.0})
      for (bool linear : {false, true})
      {
        std::array<float, kDisplayPoints> levels{};
        SpectrumToLevels(bins.data(), rate, linear, levels.data());
        ASSERT_EQ(levels, ReferenceLevels(bins, rate, linear)) << trial << " " << rate << " " << linear;
      }
  }
}
