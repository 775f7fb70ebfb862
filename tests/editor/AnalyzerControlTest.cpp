// The analyzer display: what one draw paints, where, in which colours, and when it asks to be drawn.
#include "CairoRecorder.h"
#include "DisplayFrameProbe.h"
#include "EditorHarness.h"

#include "ZendravelAnalyzerControl.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

using namespace iplug;

namespace {

// The display at the default width: bounds (12, 56, 908, 281), inner rectangle (22, 66, 898, 271).
constexpr double kL = 12, kT = 56, kR = 908, kB = 281;
constexpr double kIL = 22, kIT = 66, kIR = 898, kIB = 271;
constexpr double kTolerance = 1e-4;

void ExpectColor(const RecordedDraw& d, int a, int r, int g, int b)
{
  EXPECT_NEAR(d.a, a / 255.0, 1e-9);
  EXPECT_NEAR(d.r, r / 255.0, 1e-9);
  EXPECT_NEAR(d.g, g / 255.0, 1e-9);
  EXPECT_NEAR(d.b, b / 255.0, 1e-9);
}

// Butt caps, miter joins, miter limit 10.
void ExpectDefaultStroke(const RecordedDraw& d, double width)
{
  EXPECT_EQ(d.kind, RecordedDraw::kStroke);
  EXPECT_EQ(d.lineWidth, width);
  EXPECT_EQ(d.lineCap, 0);
  EXPECT_EQ(d.lineJoin, 0);
  EXPECT_EQ(d.miterLimit, 10.0);
}

void ExpectRectangle(const RecordedDraw& d, double l, double t, double r, double b)
{
  ASSERT_EQ(d.path.size(), 1u);
  const RecordedSegment& s = d.path[0];
  EXPECT_EQ(s.kind, RecordedSegment::kRectangle);
  EXPECT_NEAR(s.x, l, kTolerance);
  EXPECT_NEAR(s.y, t, kTolerance);
  EXPECT_NEAR(s.x + s.w, r, kTolerance);
  EXPECT_NEAR(s.y + s.h, b, kTolerance);
}

// An open path of 256 points across the inner rectangle, point j at x = 22 + 876 j / 255 and level 1 on its top.
void ExpectLevelsPath(const RecordedDraw& d, const std::array<float, kDisplayPoints>& levels)
{
  ASSERT_EQ(d.path.size(), static_cast<size_t>(kDisplayPoints));
  for (int j = 0; j < kDisplayPoints; ++j)
  {
    SCOPED_TRACE(testing::Message() << "point " << j);
    const RecordedSegment& s = d.path[j];
    EXPECT_EQ(s.kind, j == 0 ? RecordedSegment::kMoveTo : RecordedSegment::kLineTo);
    EXPECT_NEAR(s.x, kIL + 876.0 * j / 255.0, kTolerance);
    EXPECT_NEAR(s.y, kIB - 205.0 * levels[j], kTolerance);
  }
}

std::array<float, kDisplayPoints> Flat(float level)
{
  std::array<float, kDisplayPoints> levels;
  levels.fill(level);
  return levels;
}

struct DrawCase
{
  const char* name;
  bool analyzerOn;
  bool linear;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
  *os << c.name;
}

class AnalyzerDraw : public testing::TestWithParam<DrawCase>
{
};

// One draw, call by call: background, outline, five grid lines, the spectrum only while the analyzer is
// on, the equaliser curve always, then the caption of the current axis.
TEST_P(AnalyzerDraw, PaintsTheDisplayCallByCall)
{
  const DrawCase& c = GetParam();
  EditorHarness editor;
  editor.SetParam(kAnalyzer, c.analyzerOn ? 1.0 : 0.0);
  editor.SetParam(kRtaScale, c.linear ? 1.0 : 0.0);
  // A ramp from the bottom edge to the top one, so that every point's height is checked.
  std::array<float, kDisplayPoints> ramp;
  for (int j = 0; j < kDisplayPoints; ++j)
    ramp[j] = j / 255.f;
  ZendravelProbe::PublishFrame(editor.Plugin(), ramp);

  CairoRecording recording;
  editor.UI().RenderToImage();
  const std::vector<RecordedDraw> draws = recording.DrawsClippedTo(kL, kT, kR, kB);
  ASSERT_EQ(draws.size(), c.analyzerOn ? 10u : 9u);
  size_t n = 0;

  const RecordedDraw& fill = draws[n++];
  EXPECT_EQ(fill.kind, RecordedDraw::kFill);
  ExpectRectangle(fill, kL, kT, kR, kB);
  ExpectColor(fill, 255, 10, 12, 15);

  const RecordedDraw& outline = draws[n++];
  ExpectDefaultStroke(outline, 1.0);
  ExpectRectangle(outline, kL, kT, kR, kB);
  ExpectColor(outline, 255, 50, 56, 64);

  const double gridY[5] = {100.16667, 134.33334, 168.5, 202.66667, 236.83333};
  for (double y : gridY)
  {
    SCOPED_TRACE(testing::Message() << "grid line at " << y);
    const RecordedDraw& line = draws[n++];
    ExpectDefaultStroke(line, 1.0);
    ExpectColor(line, 80, 55, 60, 68);
    ASSERT_EQ(line.path.size(), 2u);
    EXPECT_EQ(line.path[0].kind, RecordedSegment::kMoveTo);
    EXPECT_NEAR(line.path[0].x, kIL, kTolerance);
    EXPECT_NEAR(line.path[0].y, y, kTolerance);
    EXPECT_NEAR(line.path[1].x, kIR, kTolerance);
    EXPECT_NEAR(line.path[1].y, y, kTolerance);
  }

  if (c.analyzerOn)
  {
    const RecordedDraw& spectrum = draws[n++];
    ExpectDefaultStroke(spectrum, 1.5);
    ExpectColor(spectrum, 255, 85, 200, 175);
    ExpectLevelsPath(spectrum, ramp);
  }

  // Both bands at 0 dB: the curve lies on the third grid line.
  const RecordedDraw& curve = draws[n++];
  ExpectDefaultStroke(curve, 2.0);
  ExpectColor(curve, 255, 230, 180, 70);
  ExpectLevelsPath(curve, Flat(0.5f));

  const RecordedDraw& caption = draws[n++];
  EXPECT_EQ(caption.kind, RecordedDraw::kText);
  EXPECT_EQ(caption.text, c.linear ? "RTA post-EQ 32768 Blackman-Harris | linear | -120..+6 dB"
                                   : "RTA post-EQ 32768 Blackman-Harris | log | -120..+6 dB");
  ExpectColor(caption, 255, 170, 176, 184);
  EXPECT_NEAR(caption.textX, kIL, kTolerance);
  // Vertically centred on y = 75: the baseline sits below the middle, inside the 18-pixel caption row.
  EXPECT_GT(caption.textY, 75.0);
  EXPECT_LT(caption.textY, kIT + 18.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyzerDraw,
                         testing::Values(DrawCase{"OnLog", true, false}, DrawCase{"OnLinear", true, true},
                                         DrawCase{"OffLog", false, false}),
                         [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

struct CurveCase
{
  const char* name;
  double gainDb;
  bool invert;
  double expectedLevel; // at 20 Hz, from a peaking section's gain at its centre
};

// A bell at 20 Hz sits at the left edge of either axis, where the curve shows its whole gain.
TEST(AnalyzerDrawCurve, FollowsTheBandsAtTheLeftEdge)
{
  const CurveCase cases[] = {
    {"+12 dB", 12.0, false, 0.75}, {"+12 dB inverted", 12.0, true, 0.25}, {"+24 dB", 24.0, false, 1.0}};
  for (const CurveCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    EditorHarness editor;
    editor.SetParam(kEqFollowPlayrate, 0.0);
    editor.SetParam(kB1Freq, 20.0);
    editor.SetParam(kB1Gain, c.gainDb);
    editor.SetParam(kB1Invert, c.invert ? 1.0 : 0.0);
    editor.SetParam(kB2Gain, 0.0);
    CairoRecording recording;
    editor.UI().RenderToImage();
    const std::vector<RecordedDraw> draws = recording.DrawsClippedTo(kL, kT, kR, kB);
    ASSERT_EQ(draws.size(), 10u);
    const RecordedDraw& curve = draws[8];
    ExpectColor(curve, 255, 230, 180, 70);
    ASSERT_FALSE(curve.path.empty());
    EXPECT_NEAR(curve.path[0].x, kIL, kTolerance);
    EXPECT_NEAR(curve.path[0].y, kIB - 205.0 * c.expectedLevel, 1e-3);
  }
}

// Before any analysis every frame holds zeros: the spectrum lies along the bottom edge.
TEST(AnalyzerDrawSpectrum, StartsAsAFlatLineOnTheBottomEdge)
{
  EditorHarness editor;
  CairoRecording recording;
  editor.UI().RenderToImage();
  const std::vector<RecordedDraw> draws = recording.DrawsClippedTo(kL, kT, kR, kB);
  ASSERT_EQ(draws.size(), 10u);
  ExpectColor(draws[7], 255, 85, 200, 175);
  ExpectLevelsPath(draws[7], Flat(0.f));
}

// Only the redraw message marks the display for repaint, whatever the data; the idle hook sends it.
TEST(AnalyzerMessages, OnlyTheRedrawRequestMarksTheDisplayDirty)
{
  EditorHarness editor;
  IControl* analyzer = editor.UI().GetControlWithTag(kCtrlTagAnalyzer);
  ASSERT_NE(analyzer, nullptr);
  editor.UI().RenderToImage();
  ASSERT_FALSE(analyzer->IsDirty());

  const int32_t one = 1;
  for (int msgTag : {1, -1, 7})
  {
    analyzer->HandleDelegateMessage(msgTag, sizeof(one), &one);
    EXPECT_FALSE(analyzer->IsDirty()) << "message " << msgTag;
  }
  analyzer->HandleDelegateMessage(kMsgRedraw, 0, nullptr);
  EXPECT_TRUE(analyzer->IsDirty());

  editor.UI().RenderToImage();
  ASSERT_FALSE(analyzer->IsDirty());
  editor.Plugin().PollAnalyzer();
  EXPECT_TRUE(analyzer->IsDirty());
  // A redraw request touches no parameter.
  EXPECT_EQ(analyzer->GetParamIdx(), kNoParameter);
}

} // namespace
