// The analyzer display: what one draw paints, where, in which colours, and when it asks to be drawn.
#include "DisplayFrameProbe.h"
#include "EditorHarness.h"
#include "RecordingGraphics.h"

#include "ZendravelAnalyzerControl.h"
#include "ZendravelEditorGraphics.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

using namespace iplug;

namespace {

// The display at the default width: bounds (12, 56, 908, 281), inner rectangle (22, 66, 898, 271).
constexpr double kL = 12, kT = 56, kR = 908, kB = 281;
constexpr double kIL = 22, kIT = 66, kIR = 898, kIB = 271;
constexpr double kTolerance = 1e-4;

// The editor laid out as usual, drawing through a recording graphics context.
class RecordingEditor : public EditorHarness
{
public:
  RecordingEditor()
    : EditorHarness([](zendravel& plug) -> IGraphics* {
      return new RecordingGraphics(plug, kEditorWidth, kEditorHeight, kEditorFps);
    })
  {
  }
  RecordingGraphics& Recorder() { return static_cast<RecordingGraphics&>(UI()); }
};

// One drawing call, with the shape building calls that led up to it (empty for all but shapes).
struct Draw
{
  RecordedCall call;
  std::vector<RecordedCall> path;
};

std::vector<Draw> FoldShapes(const std::vector<RecordedCall>& calls)
{
  std::vector<Draw> draws;
  std::vector<RecordedCall> path;
  for (const RecordedCall& c : calls)
  {
    if (c.op == RecordedCall::kBeginShape || c.op == RecordedCall::kShapeMoveTo || c.op == RecordedCall::kShapeLineTo)
    {
      path.push_back(c);
      continue;
    }
    draws.push_back({c, path});
    path.clear();
  }
  if (!path.empty())
    draws.push_back({RecordedCall{}, path}); // a shape never drawn
  return draws;
}

// The drawing calls of one repaint of the display, as the idle hook asks for it. The repaint draws the
// editor's panel beneath the display first; that call is checked and left out.
std::vector<Draw> RepaintDisplay(RecordingEditor& editor)
{
  editor.UI().RenderToImage();
  editor.Recorder().ClearCalls();
  editor.Plugin().PollAnalyzer();
  editor.UI().OnDisplayTick();
  std::vector<Draw> draws = FoldShapes(editor.Recorder().Calls());
  const bool panelFirst = !draws.empty() && draws[0].call.op == RecordedCall::kFillBounds &&
                          draws[0].call.rect == editor.UI().GetBounds() &&
                          draws[0].call.color == IArgb{255, 15, 17, 20};
  EXPECT_TRUE(panelFirst) << "the repaint starts with the panel beneath the display";
  if (panelFirst)
    draws.erase(draws.begin());
  return draws;
}

// The operation, its colour, no blend mode, and no shape unless it strokes one.
void ExpectDraw(const Draw& d, RecordedCall::Op op, const IArgb& color)
{
  EXPECT_EQ(d.call.op, op);
  EXPECT_EQ(d.call.color, color);
  EXPECT_FALSE(d.call.blend.has_value());
  if (op != RecordedCall::kStrokeShape)
  {
    EXPECT_TRUE(d.path.empty());
  }
}

void ExpectRectangle(const IArea& r, double l, double t, double rr, double b)
{
  EXPECT_NEAR(r.L, l, kTolerance);
  EXPECT_NEAR(r.T, t, kTolerance);
  EXPECT_NEAR(r.R, rr, kTolerance);
  EXPECT_NEAR(r.B, b, kTolerance);
}

// A stroked shape of the given thickness with butt caps, miter joins, miter limit 10 and no dashes, the
// path discarded afterwards.
void ExpectDefaultStroke(const Draw& d, float thickness)
{
  EXPECT_EQ(d.call.thickness, thickness);
  ASSERT_TRUE(d.call.strokeStyle.has_value());
  const IStrokeStyle& style = *d.call.strokeStyle;
  EXPECT_EQ(style.mCap, kCapButt);
  EXPECT_EQ(style.mJoin, kJoinMiter);
  EXPECT_EQ(style.mMiterLimit, 10.f);
  EXPECT_EQ(style.mDashCount, 0);
  EXPECT_FALSE(style.mPreserve);
}

// An open shape of 256 points across the inner rectangle, point j at x = 22 + 876 j / 255 and level 1
// on its top.
void ExpectLevelsPath(const Draw& d, const std::array<float, kDisplayPoints>& levels)
{
  ASSERT_EQ(d.path.size(), static_cast<size_t>(kDisplayPoints) + 1);
  EXPECT_EQ(d.path[0].op, RecordedCall::kBeginShape);
  for (int j = 0; j < kDisplayPoints; ++j)
  {
    SCOPED_TRACE(testing::Message() << "point " << j);
    const RecordedCall& s = d.path[j + 1];
    EXPECT_EQ(s.op, j == 0 ? RecordedCall::kShapeMoveTo : RecordedCall::kShapeLineTo);
    EXPECT_NEAR(s.x1, kIL + 876.0 * j / 255.0, kTolerance);
    EXPECT_NEAR(s.y1, kIB - 205.0 * levels[j], kTolerance);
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
  RecordingEditor editor;
  editor.SetParam(kAnalyzer, c.analyzerOn ? 1.0 : 0.0);
  editor.SetParam(kRtaScale, c.linear ? 1.0 : 0.0);
  // A ramp from the bottom edge to the top one, so that every point's height is checked.
  std::array<float, kDisplayPoints> ramp;
  for (int j = 0; j < kDisplayPoints; ++j)
    ramp[j] = j / 255.f;
  ZendravelProbe::PublishFrame(editor.Plugin(), ramp);

  const std::vector<Draw> draws = RepaintDisplay(editor);
  ASSERT_EQ(draws.size(), c.analyzerOn ? 10u : 9u);
  size_t n = 0;

  const Draw& fill = draws[n++];
  ExpectDraw(fill, RecordedCall::kFillBounds, {255, 10, 12, 15});
  ExpectRectangle(fill.call.rect, kL, kT, kR, kB);

  const Draw& outline = draws[n++];
  ExpectDraw(outline, RecordedCall::kStrokeBounds, {255, 50, 56, 64});
  ExpectRectangle(outline.call.rect, kL, kT, kR, kB);
  EXPECT_EQ(outline.call.thickness, 1.f);

  const double gridY[5] = {100.16667, 134.33334, 168.5, 202.66667, 236.83333};
  for (double y : gridY)
  {
    SCOPED_TRACE(testing::Message() << "grid line at " << y);
    const Draw& line = draws[n++];
    ExpectDraw(line, RecordedCall::kStrokeSegment, {80, 55, 60, 68});
    EXPECT_EQ(line.call.thickness, 1.f);
    EXPECT_NEAR(line.call.x1, kIL, kTolerance);
    EXPECT_NEAR(line.call.y1, y, kTolerance);
    EXPECT_NEAR(line.call.x2, kIR, kTolerance);
    EXPECT_NEAR(line.call.y2, y, kTolerance);
  }

  if (c.analyzerOn)
  {
    const Draw& spectrum = draws[n++];
    ExpectDraw(spectrum, RecordedCall::kStrokeShape, {255, 85, 200, 175});
    ExpectDefaultStroke(spectrum, 1.5f);
    ExpectLevelsPath(spectrum, ramp);
  }

  // Both bands at 0 dB: the curve lies on the third grid line.
  const Draw& curve = draws[n++];
  ExpectDraw(curve, RecordedCall::kStrokeShape, {255, 230, 180, 70});
  ExpectDefaultStroke(curve, 2.f);
  ExpectLevelsPath(curve, Flat(0.5f));

  // Left-aligned and vertically centred in the 18-unit caption row along the inner rectangle's top.
  const Draw& caption = draws[n++];
  ExpectDraw(caption, RecordedCall::kDrawString, {255, 170, 176, 184});
  EXPECT_EQ(caption.call.text, c.linear ? "RTA post-EQ 32768 Blackman-Harris | linear | -120..+6 dB"
                                        : "RTA post-EQ 32768 Blackman-Harris | log | -120..+6 dB");
  ExpectRectangle(caption.call.rect, kIL, kIT, kIR, kIT + 18.0);
  ASSERT_TRUE(caption.call.textStyle.has_value());
  EXPECT_EQ(caption.call.textStyle->mAlign, kAlignNear);
  EXPECT_EQ(caption.call.textStyle->mVAlign, kVAlignMiddle);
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
    RecordingEditor editor;
    editor.SetParam(kEqFollowPlayrate, 0.0);
    editor.SetParam(kB1Freq, 20.0);
    editor.SetParam(kB1Gain, c.gainDb);
    editor.SetParam(kB1Invert, c.invert ? 1.0 : 0.0);
    editor.SetParam(kB2Gain, 0.0);
    const std::vector<Draw> draws = RepaintDisplay(editor);
    ASSERT_EQ(draws.size(), 10u);
    const Draw& curve = draws[8];
    ExpectDraw(curve, RecordedCall::kStrokeShape, {255, 230, 180, 70});
    ASSERT_GE(curve.path.size(), 2u);
    EXPECT_NEAR(curve.path[1].x1, kIL, kTolerance);
    EXPECT_NEAR(curve.path[1].y1, kIB - 205.0 * c.expectedLevel, 1e-3);
  }
}

// Before any analysis every frame holds zeros: the spectrum lies along the bottom edge.
TEST(AnalyzerDrawSpectrum, StartsAsAFlatLineOnTheBottomEdge)
{
  RecordingEditor editor;
  const std::vector<Draw> draws = RepaintDisplay(editor);
  ASSERT_EQ(draws.size(), 10u);
  ExpectDraw(draws[7], RecordedCall::kStrokeShape, {255, 85, 200, 175});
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
