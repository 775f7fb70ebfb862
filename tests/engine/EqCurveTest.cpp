// The equaliser curve the editor draws, and the idle-time redraw request to the analyzer display.
#include "IControl.h"
#include "IGraphics.h"
#include "ZendravelProbe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

std::vector<float> Curve(const zendravel& plug, int count)
{
  std::vector<float> values(std::max(count, 0) + 2, -1.0f); // two guard values past the end
  plug.ComputeEqCurve(values.data(), count);
  return values;
}

// The level of a gain in dB on the curve's -24..+24 dB scale.
float CurveLevel(double db)
{
  return static_cast<float>((db + 24.0) / 48.0);
}

} // namespace

TEST(EqCurve, FlatBellsGiveTheMiddleEverywhere)
{
  zendravel plug({});
  for (double scale : {0.0, 1.0})
  {
    plug.GetParam(kRtaScale)->Set(scale);
    const auto values = Curve(plug, kDisplayPoints);
    for (int i = 0; i < kDisplayPoints; ++i)
      ASSERT_NEAR(values[i], 0.5f, 1e-6f) << i;
    EXPECT_EQ(values[kDisplayPoints], -1.0f); // nothing written past count
  }
}

TEST(EqCurve, FirstPositionIsTwentyHertzOnBothAxes)
{
  const struct { double gain; bool invert; float level; } cases[] = {
    {12.0, false, 0.75f}, {12.0, true, 0.25f}, {24.0, false, 1.0f}, {-24.0, false, 0.0f}};
  for (const auto& c : cases)
    for (double scale : {0.0, 1.0})
    {
      zendravel plug({});
      plug.GetParam(kB1Freq)->Set(20.0);
      plug.GetParam(kB1Gain)->Set(c.gain);
      plug.GetParam(kB1Invert)->Set(c.invert ? 1.0 : 0.0);
      plug.GetParam(kRtaScale)->Set(scale);
      EXPECT_NEAR(Curve(plug, kDisplayPoints)[0], c.level, 1e-5f) << c.gain << " scale " << scale;
    }
}

TEST(EqCurve, LastPositionIsTwentyKilohertzAndLevelsClamp)
{
  zendravel plug({});
  plug.GetParam(kEqFollowPlayrate)->Set(0.0);
  // Two +18 dB bells on top of each other pass the top of the scale, two cuts its bottom.
  for (double gain : {18.0, -18.0})
  {
    for (int band : {kB1Freq, kB2Freq})
    {
      plug.GetParam(band)->Set(20000.0);
      plug.GetParam(band + 1)->Set(gain);
    }
    // At 48 kHz 20 kHz lies below 0.45 x the rate, so both bells centre on the last position.
    EXPECT_EQ(Curve(plug, kDisplayPoints)[kDisplayPoints - 1], gain > 0 ? 1.0f : 0.0f);
  }
}

TEST(EqCurve, BellsFollowPlayrateAndTheDesignLimits)
{
  zendravel plug({});
  // Log axis: 20 x 1000^x, so a frequency sits at x = log10(f / 20) / 3.
  const auto positionOf = [](double hz, int count) { return std::log10(hz / 20.0) / 3.0 * (count - 1); };
  const int count = 1001;
  plug.GetParam(kB2Freq)->Set(5000.0);
  plug.GetParam(kB2Gain)->Set(12.0);
  plug.GetParam(kB2Q)->Set(4.0);
  plug.GetParam(kPlayrate)->Set(2.0);
  auto values = Curve(plug, count);
  auto peak = std::max_element(values.begin(), values.begin() + count) - values.begin();
  EXPECT_NEAR(static_cast<double>(peak), positionOf(10000.0, count), 1.0);
  EXPECT_NEAR(values[peak], CurveLevel(12.0), 1e-3f);

  // Playrate 4 moves an 8 kHz bell to 32 kHz, held at 20 kHz: the peak is at the right edge.
  plug.GetParam(kB2Freq)->Set(8000.0);
  plug.GetParam(kPlayrate)->Set(4.0);
  values = Curve(plug, count);
  EXPECT_EQ(std::max_element(values.begin(), values.begin() + count) - values.begin(), count - 1);

  // At 32 kHz the design holds the bell at 14.4 kHz.
  EngineHarness host(32000.0);
  host.Set(kB2Freq, 8000.0);
  host.Set(kB2Gain, 12.0);
  host.Set(kB2Q, 4.0);
  host.Set(kPlayrate, 4.0);
  values = Curve(host.Plugin(), count);
  peak = std::max_element(values.begin(), values.begin() + count) - values.begin();
  EXPECT_NEAR(static_cast<double>(peak), positionOf(14400.0, count), 1.0);
}

TEST(EqCurve, CountsOfOneAndBelow)
{
  zendravel plug({});
  plug.GetParam(kB1Freq)->Set(20.0);
  plug.GetParam(kB1Gain)->Set(12.0);
  const auto one = Curve(plug, 1);
  EXPECT_NEAR(one[0], 0.75f, 1e-5f); // at 20 Hz
  EXPECT_EQ(one[1], -1.0f);
  for (int count : {0, -3})
  {
    float untouched = -1.0f;
    plug.ComputeEqCurve(&untouched, count);
    EXPECT_EQ(untouched, -1.0f);
  }
  // Even spacing on the linear axis: position i of 3 is 20 + 9990 i Hz.
  plug.GetParam(kRtaScale)->Set(1.0);
  plug.GetParam(kB1Freq)->Set(10010.0);
  plug.GetParam(kB1Q)->Set(18.0);
  EXPECT_NEAR(Curve(plug, 3)[1], 0.75f, 1e-5f);
}

TEST(EqCurve, SampleRatesBelowOneHertzCountAsOne)
{
  EngineHarness zero(0.0), one(1.0);
  zero.Set(kB1Gain, 9.0);
  one.Set(kB1Gain, 9.0);
  EXPECT_EQ(Curve(zero.Plugin(), 16), Curve(one.Plugin(), 16));
}

TEST(PollAnalyzer, AsksTheAnalyzerDisplayToRedrawWhileTheEditorIsOpen)
{
  struct RedrawRecorder final : iplug::IControl
  {
    explicit RedrawRecorder(int* received) : IControl(iplug::IArea(0.f, 0.f, 10.f, 10.f)), mReceived(received) {}
    void Draw(iplug::IGraphics&) override {}
    void HandleDelegateMessage(int msgTag, int dataSize, const void* data) override
    {
      if (msgTag == kMsgRedraw && dataSize == 4 && *static_cast<const int32_t*>(data) == 1)
        ++*mReceived;
    }
    int* mReceived;
  };

  zendravel plug({});
  int received = 0;
  plug.PollAnalyzer(); // no editor: nothing to reach, nothing happens
  plug.mCreateGraphicsCallback = [&plug] { return new iplug::IGraphics(plug, 920, 560); };
  plug.mLayoutCallback = [&received](iplug::IGraphics* g) {
    g->AddControl(new RedrawRecorder(&received), kCtrlTagAnalyzer);
  };
  plug.OpenEditorWindow(0);
  ASSERT_NE(plug.GetUI(), nullptr);
  for (int tick = 0; tick < 3; ++tick)
    plug.OnIdleTick();
  EXPECT_EQ(received, 3);
  plug.CloseEditorWindow();
  plug.PollAnalyzer();
  EXPECT_EQ(received, 3);
}
