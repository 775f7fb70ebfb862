// The two-band equaliser: the peaking design against its closed-form response, band settings, and recovery.
#include "EverydayAutomation.h"
#include "ZendravelProbe.h"
#include "ZendravelRedesign.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using P = ZendravelProbe;

namespace {

// |H(e^jw)| of the peaking bell with centre w0, bandwidth term alpha = sin(w0) / 2Q and A = 10^(g/40):
// numerator and denominator reduce to 2 e^-jw ((cos w - cos w0) + j alpha A sin w), resp. alpha / A.
double PeakingResponse(double sampleRate, double centreHz, double gainDb, double q, double hz)
{
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * std::numbers::pi * centreHz / sampleRate;
  const double w = 2.0 * std::numbers::pi * hz / sampleRate;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double c = std::cos(w) - std::cos(w0);
  const double s = std::sin(w);
  return std::sqrt((c * c + std::pow(alpha * a * s, 2)) / (c * c + std::pow(alpha / a * s, 2)));
}

// Amplitude of the steady response to a unit sine, from its last whole cycles.
double MeasuredGain(EngineHarness& host, double sampleRate, double hz)
{
  const size_t frames = static_cast<size_t>(sampleRate); // one second settles every tested bell
  std::vector<double> in(frames);
  for (size_t i = 0; i < frames; ++i)
    in[i] = std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate);
  const std::vector<double> out = host.ProcessMono(in);
  // Correlate with sine and cosine over the last 0.2 s, trimmed to whole cycles.
  const size_t cycles = static_cast<size_t>(0.2 * hz);
  const size_t span = static_cast<size_t>(std::round(cycles * sampleRate / hz));
  double re = 0.0, im = 0.0;
  for (size_t i = frames - span; i < frames; ++i)
  {
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate;
    re += out[i] * std::sin(phase);
    im += out[i] * std::cos(phase);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(span);
}

} // namespace

TEST(Equalizer, DesignMatchesTheClosedFormResponse)
{
  const struct { double rate, centre, gain, q; } bells[] = {
    {48000.0, 1000.0, 12.0, 1.0}, {44100.0, 120.0, -18.0, 4.0}, {96000.0, 15000.0, 6.0, 0.3},
    {48000.0, 20.0, 24.0, 18.0},  {48000.0, 10000.0, -24.0, 0.1}};
  for (const auto& b : bells)
  {
    BiquadSection section;
    DesignPeakingBiquad(section, b.rate, b.centre, b.gain, b.q);
    for (double hz = 10.0; hz < 0.5 * b.rate; hz *= 1.1)
    {
      const double w = 2.0 * std::numbers::pi * hz / b.rate;
      ASSERT_NEAR(BiquadMagnitude(section, w) / PeakingResponse(b.rate, b.centre, b.gain, b.q, hz), 1.0, 1e-9)
        << b.centre << " Hz bell at " << hz << " Hz";
    }
    // At the centre a bell gives its gain.
    EXPECT_NEAR(20.0 * std::log10(BiquadMagnitude(section, 2.0 * std::numbers::pi * b.centre / b.rate)), b.gain,
                1e-9);
  }
}

TEST(Equalizer, AudioThroughBothBellsFollowsTheProductOfTheirResponses)
{
  EngineHarness host(44100.0, 44100);
  host.Set(kB1Freq, 300.0);
  host.Set(kB1Gain, 9.0);
  host.Set(kB1Q, 2.0);
  host.Set(kB2Freq, 5000.0);
  host.Set(kB2Gain, 6.0);
  host.Set(kB2Invert, 1.0); // a cut of 6 dB
  host.Set(kB2Q, 0.7);
  for (double hz : {100.0, 300.0, 1000.0, 5000.0, 12000.0})
  {
    const double expected =
      PeakingResponse(44100.0, 300.0, 9.0, 2.0, hz) * PeakingResponse(44100.0, 5000.0, -6.0, 0.7, hz);
    EXPECT_NEAR(MeasuredGain(host, 44100.0, hz) / expected, 1.0, 1e-6) << hz;
  }
}

TEST(Equalizer, InvertTurnsABoostIntoTheMatchingCut)
{
  BiquadSection boost, cut;
  DesignPeakingBiquad(boost, 48000.0, 2000.0, 6.0, 1.5);
  DesignPeakingBiquad(cut, 48000.0, 2000.0, -6.0, 1.5);
  EngineHarness host;
  host.Set(kB2Freq, 2000.0);
  host.Set(kB2Gain, 6.0);
  host.Set(kB2Q, 1.5);
  host.Set(kB2Invert, 1.0);
  host.ProcessMono({0.0});
  const BiquadSection& designed = P::EqStates(host.Plugin())[0].band2;
  EXPECT_EQ(designed.b0, cut.b0);
  EXPECT_EQ(designed.a2, cut.a2);
  EXPECT_NE(designed.b0, boost.b0);
  // At 0 dB the switch changes nothing.
  host.Set(kB1Invert, 1.0);
  const std::vector<double> in = {0.5, -0.25, 0.125, 1.0};
  host.Set(kB2Gain, 0.0);
  EXPECT_EQ(host.ProcessMono(in), in);
}

TEST(Equalizer, BandFrequenciesFollowPlayrateWithinTheirLimits)
{
  EngineHarness host(44100.0);
  zendravel& plug = host.Plugin();
  const struct { double freq, rate; bool follow; double effective; } cases[] = {
    {20000.0, 4.0, true, 20000.0}, {20.0, 0.25, true, 20.0}, {1000.0, 2.0, true, 2000.0},
    {1000.0, 2.0, false, 1000.0},  {5000.0, 0.5, true, 2500.0}};
  for (const auto& c : cases)
  {
    host.Set(kB2Freq, c.freq);
    host.Set(kPlayrate, c.rate);
    host.Set(kEqFollowPlayrate, c.follow ? 1.0 : 0.0);
    EXPECT_EQ(plug.EffectiveBandFrequency(kB2Freq), c.effective) << c.freq << " x " << c.rate;
  }
  // 80 kHz is held at 20 kHz by the band and at 0.45 x 44100 Hz by the design.
  host.Set(kB2Freq, 20000.0);
  host.Set(kPlayrate, 4.0);
  host.Set(kEqFollowPlayrate, 1.0);
  host.Set(kB2Gain, 12.0);
  host.ProcessMono({0.0});
  BiquadSection expected;
  DesignPeakingBiquad(expected, 44100.0, 0.45 * 44100.0, 12.0, 1.0);
  EXPECT_EQ(P::EqStates(plug)[0].band2.b1, expected.b1);
}

TEST(Equalizer, DesignHoldsItsInputsInRange)
{
  const struct { double rate, freq, q, heldRate, heldFreq, heldQ; } cases[] = {
    {48000.0, 1000.0, 0.01, 48000.0, 1000.0, 0.1}, {48000.0, 1000.0, 50.0, 48000.0, 1000.0, 18.0},
    {48000.0, 5.0, 1.0, 48000.0, 20.0, 1.0},      {32000.0, 20000.0, 1.0, 32000.0, 14400.0, 1.0},
    {30.0, 1000.0, 1.0, 30.0, 13.5, 1.0},          {1.0, 1000.0, 1.0, 1.0, 0.45, 1.0}};
  for (const auto& c : cases)
  {
    BiquadSection held, reference;
    DesignPeakingBiquad(held, c.rate, c.freq, 10.0, c.q);
    DesignPeakingBiquad(reference, c.heldRate, c.heldFreq, 10.0, c.heldQ);
    EXPECT_EQ(held.b0, reference.b0) << c.rate << " " << c.freq << " " << c.q;
    EXPECT_EQ(held.b1, reference.b1);
    EXPECT_EQ(held.a2, reference.a2);
  }
  // The engine designs with at least 1 Hz.
  EngineHarness host(0.0);
  host.Set(kB1Gain, 10.0);
  host.ProcessMono({0.0});
  BiquadSection oneHz;
  DesignPeakingBiquad(oneHz, 1.0, 120.0, 10.0, 1.0);
  EXPECT_EQ(P::EqStates(host.Plugin())[0].band1.b1, oneHz.b1);
}

TEST(Equalizer, FlatSectionsPassSamplesExactly)
{
  BiquadSection section;
  DesignPeakingBiquad(section, 44100.0, 3333.0, 0.0, 7.0);
  EXPECT_EQ(section.b0, 1.0);
  EXPECT_EQ(section.b1, section.a1);
  EXPECT_EQ(section.b2, section.a2);
  for (double x : {0.3, -1e-300, 1e300, -0.7, 1.0 / 3.0})
  {
    EXPECT_EQ(ProcessBiquad(section, x), x);
    EXPECT_EQ(section.z1, 0.0);
    EXPECT_EQ(section.z2, 0.0);
  }
}

TEST(Equalizer, SectionsPoisonedByANonFiniteSampleStartAfreshAtTheNextBlock)
{
  for (double poison : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    EngineHarness host;
    host.Set(kB1Gain, 6.0);
    std::vector<double> in(256, 0.25);
    in[100] = poison;
    host.ProcessMono(in);
    const EqChannelState& state = P::EqStates(host.Plugin())[0];
    ASSERT_FALSE(std::isfinite(state.band1.z1)); // the block that met it is lost

    // The next block starts from zero memory: its output is the response of fresh sections.
    const std::vector<double> next(256, 0.25);
    EngineHarness fresh;
    fresh.Set(kB1Gain, 6.0);
    EXPECT_EQ(host.ProcessMono(next), fresh.ProcessMono(next));
  }
}

TEST(Equalizer, ChannelCountChangeClearsEveryChannel)
{
  EngineHarness host;
  host.Set(kB1Gain, 6.0);
  std::vector<std::vector<double>> out(2, std::vector<double>(64));
  host.Process({std::vector<double>(64, 0.5), std::vector<double>(64, 0.5)}, out);
  ASSERT_NE(P::EqStates(host.Plugin())[0].band1.z1, 0.0);
  // Stereo input into one output: the rings stay two, the sections become one, and fresh.
  std::vector<std::vector<double>> mono(1, std::vector<double>(1));
  host.Process({std::vector<double>(1, 0.0), std::vector<double>(1, 0.0)}, mono);
  ASSERT_EQ(P::EqStates(host.Plugin()).size(), 1u);
  EXPECT_EQ(P::History(host.Plugin()).size(), 2u);
  EXPECT_EQ(mono[0][0], 0.0);
  EXPECT_EQ(P::EqStates(host.Plugin())[0].band1.z1, 0.0);
}

namespace {

// The largest output a steady section can give for inputs within +-1: the sum of its impulse
// response's magnitudes, summed until the response has died away.
double SteadyWorstCase(const BiquadSection& design)
{
  BiquadSection section = design;
  double sum = 0.0;
  double x = 1.0;
  for (int64_t n = 0;; ++n, x = 0.0)
  {
    const double y = std::abs(ProcessBiquad(section, x));
    sum += y;
    if (n > 1000 && std::hypot(section.z1, section.z2) < 1e-14 * sum)
      return sum;
  }
}

// The largest output over the next `frames` samples that any input within +-1 can draw from a
// section holding the given memory: at frame n the worst input adds the first n + 1 impulse response
// magnitudes to the magnitude of the memory's own ring at n.
double WorstOutputFrom(const BiquadSection& section, int frames)
{
  BiquadSection ring = section;
  BiquadSection impulse = section;
  impulse.z1 = impulse.z2 = 0.0;
  double partial = 0.0;
  double worst = 0.0;
  for (int n = 0; n < frames; ++n)
  {
    partial += std::abs(ProcessBiquad(impulse, n == 0 ? 1.0 : 0.0));
    worst = std::max(worst, std::abs(ProcessBiquad(ring, 0.0)) + partial);
  }
  return worst;
}

// One bell of one channel through a redesign at the given rate.
BiquadSection Redesigned(const BiquadSection& before, const BiquadSection& design, double sampleRate)
{
  std::vector<EqChannelState> states(1);
  states[0].band1 = before;
  RedesignBand(states, &EqChannelState::band1, design, sampleRate);
  return states[0].band1;
}

} // namespace

// Switching designs faster than they settle can pump a memory without end; a redesign scales such a
// memory back, along its own direction, onto what the new design can hold for the section's input
// level. A narrow bell, the one that rings up, then rings no louder than a quarter above its steady
// worst case, for a whole long block of any input.
TEST(Equalizer, APumpedMemoryIsScaledBackOntoWhatTheNewDesignCanHold)
{
  const struct
  {
    double sampleRate, hz, gainDb, q;
    bool narrow; // 2 Q 10^(gain/40) well above 1: poles that turn many times while they decay
  } bells[] = {
    {192000.0, 20.0, 24.0, 18.0, true},  {48000.0, 1000.0, 24.0, 18.0, true}, {48000.0, 1000.0, -24.0, 18.0, true},
    {44100.0, 8000.0, 12.0, 4.0, true},  {48000.0, 100.0, 24.0, 0.1, false}, {44100.0, 5000.0, -24.0, 2.0, false},
    {96000.0, 300.0, -12.0, 0.7, false}, {48000.0, 2000.0, 6.0, 0.5, false}, {22050.0, 9000.0, 24.0, 0.1, false},
  };
  for (const auto& bell : bells)
  {
    SCOPED_TRACE(testing::Message() << bell.hz << " Hz, " << bell.gainDb << " dB, Q " << bell.q << " at "
                                    << bell.sampleRate << " Hz");
    BiquadSection design, before;
    DesignPeakingBiquad(design, bell.sampleRate, bell.hz, bell.gainDb, bell.q);
    DesignPeakingBiquad(before, bell.sampleRate, bell.hz * 1.01, bell.gainDb, bell.q);
    const SteadyBound bound(design);
    const double worstCase = SteadyWorstCase(design);
    int scaled = 0;
    for (int angle = 0; angle < 90; ++angle)
      for (double size : {1e-3, 0.1, 1.0, 3.0, 30.0, 1e6})
      {
        const double turn = angle * std::numbers::pi / 90.0;
        BiquadSection section = before; // just switched to: it has not settled
        section.z1 = size * worstCase * std::cos(turn);
        section.z2 = size * worstCase * std::sin(turn);
        section.inputPeak = 1.0;
        const BiquadSection after = Redesigned(section, design, bell.sampleRate);

        const double norm = bound.Norm(section.z1, section.z2);
        if (norm <= bound.Reach())
        {
          ASSERT_EQ(after.z1, section.z1);
          ASSERT_EQ(after.z2, section.z2);
          continue;
        }
        ++scaled;
        ASSERT_NEAR(bound.Norm(after.z1, after.z2), bound.Reach(), 1e-9 * bound.Reach());
        ASSERT_NEAR(after.z1 * section.z2 - after.z2 * section.z1, 0.0, 1e-9 * norm * bound.Reach());
        ASSERT_GT(after.z1 * section.z1 + after.z2 * section.z2, 0.0);
        if (bell.narrow)
        {
          ASSERT_LE(WorstOutputFrom(after, 4096), 1.3 * worstCase) << angle << ", " << size;
        }
      }
    EXPECT_GT(scaled, 0);
  }
}

// A design that has held for a steady spell hands on the memory it built: a preset change or a
// Playrate step rings on as plain bells do, however far the bell moves. One that has settled but
// held only briefly (automation in long host blocks) hands on a bounded part of it, and one that has
// only just arrived, whose memory is what the designs before it handed on, no more than the new
// design's own reach: switching that fast is what pumps a memory up.
TEST(Equalizer, ASettledDesignHandsOnItsMemory)
{
  constexpr double kRate = 48000.0;
  BiquadSection narrow;
  DesignPeakingBiquad(narrow, kRate, 2000.0, 24.0, 18.0);
  // A full-scale sine at the centre for two seconds: the bell rings at its steady height.
  for (int n = 0; n < 96000; ++n)
  {
    const double x = std::sin(2.0 * std::numbers::pi * 2000.0 * n / kRate);
    narrow.inputPeak = std::max(narrow.inputPeak, std::abs(x));
    ProcessBiquad(narrow, x);
  }
  narrow.heldFrames = 96000.0;

  const struct
  {
    const char* name;
    double hz, gainDb, q;
  } changes[] = {
    {"Playrate 4 to 1", 500.0, 24.0, 18.0},
    {"Playrate 1 to 2", 4000.0, 24.0, 18.0},
    {"the bell switched flat", 2000.0, 0.0, 18.0},
    {"a preset change to a wide cut", 300.0, -12.0, 0.7},
    {"a preset change to a flat bell", 300.0, 0.0, 1.0},
  };
  for (const auto& change : changes)
  {
    SCOPED_TRACE(change.name);
    BiquadSection design;
    DesignPeakingBiquad(design, kRate, change.hz, change.gainDb, change.q);
    const BiquadSection settled = Redesigned(narrow, design, kRate);
    EXPECT_EQ(settled.z1, narrow.z1);
    EXPECT_EQ(settled.z2, narrow.z2);
  }

  // Plain carry-over would ring the 300 Hz bell some seven times as loud as the 2 kHz one could.
  BiquadSection flatLow;
  DesignPeakingBiquad(flatLow, kRate, 300.0, 0.0, 1.0);
  BiquadSection brief = narrow;
  brief.heldFrames = 0.04 * kRate; // settled: the bell's own decay to an eighth takes 24 ms
  const BiquadSection bounded = Redesigned(brief, flatLow, kRate);
  EXPECT_LT(std::hypot(bounded.z1, bounded.z2), std::hypot(narrow.z1, narrow.z2));
  EXPECT_GT(std::hypot(bounded.z1, bounded.z2), 0.0);

  BiquadSection lower;
  DesignPeakingBiquad(lower, kRate, 500.0, 24.0, 18.0);
  BiquadSection arrived = narrow;
  arrived.heldFrames = 0.0;
  const BiquadSection held = Redesigned(arrived, lower, kRate);
  EXPECT_NEAR(SteadyBound(lower).Norm(held.z1, held.z2), SteadyBound(lower).Reach(), 1e-9);
}

namespace {

// The block's Playrate, in seconds from the start.
using PlayrateAt = double (*)(double seconds);

// Runs the signal through a plug-in in blocks, the Playrate set at each block start; bells gives the
// bands their settings (their frequencies before EQ Follow Playrate moves them).
std::vector<double> RunPlayrate(const Bells& bells, PlayrateAt playrate, double (*signal)(int64_t, double),
                                int blockFrames, std::vector<double>* rates)
{
  constexpr double kRate = 48000.0;
  EngineHarness host(kRate, blockFrames);
  const std::pair<int, double> settings[] = {{kB1Freq, bells.freq1}, {kB1Gain, bells.gain1}, {kB1Q, bells.q1},
                                             {kB2Freq, bells.freq2}, {kB2Gain, bells.gain2}, {kB2Q, bells.q2}};
  for (const auto& [paramIdx, value] : settings)
    host.Set(paramIdx, value);
  std::vector<double> output;
  for (int64_t start = 0; start < 4 * static_cast<int64_t>(kRate); start += blockFrames)
  {
    host.Set(kPlayrate, playrate(static_cast<double>(start) / kRate));
    if (rates)
      rates->push_back(host.Plugin().GetParam(kPlayrate)->Value());
    std::vector<double> in(blockFrames);
    for (int i = 0; i < blockFrames; ++i)
      in[i] = signal(start + i, kRate);
    const std::vector<double> out = host.ProcessMono(in);
    output.insert(output.end(), out.begin(), out.end());
  }
  return output;
}

} // namespace

// With EQ Follow Playrate on, a Playrate step moves both bells at once by the full ratio, and a sweep
// moves them at every block; their memory carries on as plain bells' does. What the bells hear is the
// tape's output: the same run with flat bells, which pass it unchanged.
TEST(Equalizer, PlayrateStepsAndSweepsMoveTheBellsAsBellsThatCarryTheirMemory)
{
  const struct
  {
    const char* name;
    PlayrateAt playrate;
  } automations[] = {
    {"steps", [](double t) { return t < 1.0 ? 1.0 : t < 2.0 ? 2.0 : t < 3.0 ? 0.5 : 1.5; }},
    {"a sweep", [](double t) { return std::pow(2.0, 2.0 * std::sin(std::numbers::pi * t)); }},
  };
  const Bells bells{120.0, 12.0, 2.0, 2500.0, -6.0, 4.0};
  const Bells flat{120.0, 0.0, 2.0, 2500.0, 0.0, 4.0};

  for (const auto& automation : automations)
    for (const EverydaySignal& signal : kEverydaySignals)
      for (int blockFrames : {64, 1024})
      {
        SCOPED_TRACE(testing::Message() << automation.name << ", " << signal.name << ", blocks of " << blockFrames);
        std::vector<double> rates;
        const std::vector<double> tape = RunPlayrate(flat, automation.playrate, signal.sample, blockFrames, &rates);
        const std::vector<double> output = RunPlayrate(bells, automation.playrate, signal.sample, blockFrames, nullptr);

        CarryOverChannel reference;
        int64_t differences = 0;
        for (size_t i = 0; i < tape.size(); ++i)
        {
          if (i % blockFrames == 0)
          {
            const double rate = rates[i / blockFrames];
            reference.Design(48000.0, {bells.freq1 * rate, bells.gain1, bells.q1, bells.freq2 * rate, bells.gain2,
                                       bells.q2});
          }
          differences += reference.Process(tape[i]) != output[i];
        }
        EXPECT_EQ(differences, 0);
      }
}
