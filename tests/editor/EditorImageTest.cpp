// The rendered editor: pixels whose colours follow from the geometry, and the ink rows of its labels.
#include "EditorHarness.h"

#include "IVectorBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace iplug;

namespace {

// The rendered picture at a few pixels whose colour follows from the geometry: lines centred on their
// coordinates, coverage blended source-over.
struct PixelCase
{
  const char* what;
  int x;
  int y;
  IArgb expected;
};

IArgb Over(IArgb below, IArgb above, double coverage)
{
  const double a = above.A / 255.0 * coverage;
  const auto mix = [a](int b, int t) { return static_cast<int>(std::lround(b + (t - b) * a)); };
  return {255, mix(below.R, above.R), mix(below.G, above.G), mix(below.B, above.B)};
}

TEST(EditorImage, ShowsTheDisplayAndTheControlStatesAtKnownPixels)
{
  EditorHarness editor;
  editor.SetParam(kB1Invert, 0.0);
  editor.SetParam(kEqFollowPlayrate, 1.0);
  editor.UI().RenderToImage();
  ASSERT_EQ(editor.UI().ImageWidth(), 920);
  ASSERT_EQ(editor.UI().ImageHeight(), 560);

  const IArgb panel{255, 15, 17, 20};
  const IArgb display{255, 10, 12, 15};
  const IArgb grid{80, 55, 60, 68};
  const IArgb spectrum{255, 85, 200, 175};
  const IArgb curve{255, 230, 180, 70};
  const IArgb pressed{255, 220, 180, 80};
  const IArgb released{255, 24, 27, 32};

  // The toggles' faces: pressed while on, in the background colour while off.
  const IControl* follow = editor.UI().GetMouseControl(200, 359);
  const IControl* invert = editor.UI().GetMouseControl(358, 467);
  ASSERT_NE(dynamic_cast<const IVectorBase*>(follow), nullptr);
  ASSERT_NE(dynamic_cast<const IVectorBase*>(invert), nullptr);
  const IArea followFace = static_cast<const IVectorBase*>(follow)->WidgetBounds();
  const IArea invertFace = static_cast<const IVectorBase*>(invert)->WidgetBounds();

  const PixelCase cases[] = {
    {"background panel", 4, 520, panel},
    {"display inside its margin", 16, 200, display},
    {"first grid line, two thirds covered", 500, 100, Over(display, grid, 2.0 / 3.0)},
    {"last grid line, two thirds covered", 500, 236, Over(display, grid, 2.0 / 3.0)},
    {"0 dB curve on the third grid line", 500, 168, curve},
    {"empty spectrum on the bottom edge", 500, 270, Over(display, spectrum, 0.75)},
    {"EQ FOLLOW on", static_cast<int>(followFace.L) + 8, static_cast<int>(followFace.T) + 8, pressed},
    {"INVERT GAIN off", static_cast<int>(invertFace.L) + 8, static_cast<int>(invertFace.T) + 8, released},
  };
  for (const PixelCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const IArgb p = editor.UI().GetPixel(c.x, c.y);
    EXPECT_EQ(p.A, 255);
    EXPECT_NEAR(p.R, c.expected.R, 2);
    EXPECT_NEAR(p.G, c.expected.G, 2);
    EXPECT_NEAR(p.B, c.expected.B, 2);
  }
}

// The capital labels of one row and style, as rendered: the rows where their ink is at least half
// strong. A label whose top pixel row went missing starts a row below its neighbours.
struct InkRows
{
  int top = -1;
  int bottom = -1;
};

struct LabelCase
{
  const char* text;
  IArea bounds;
  // Q's tail reaches below the baseline: such labels end lower than the others, all on one row.
  bool tail;
};

InkRows FindInkRows(const IGraphics& ui, const IArea& bounds, float scale, IArgb ink)
{
  const IArgb panel{255, 15, 17, 20};
  const auto strong = [&](const IArgb& p) {
    const auto coverage = [](int c, int below, int above) { return double(c - below) / (above - below); };
    return std::min({coverage(p.R, panel.R, ink.R), coverage(p.G, panel.G, ink.G), coverage(p.B, panel.B, ink.B)}) >=
           0.5;
  };
  InkRows rows;
  for (int y = static_cast<int>(std::floor(bounds.T * scale)); y < static_cast<int>(std::ceil(bounds.B * scale)); ++y)
    for (int x = static_cast<int>(std::floor(bounds.L * scale)); x < static_cast<int>(std::ceil(bounds.R * scale)); ++x)
      if (strong(ui.GetPixel(x, y)))
      {
        if (rows.top < 0)
          rows.top = y;
        rows.bottom = y;
        break;
      }
  return rows;
}

TEST(EditorImage, CapitalLabelsOfOneRowLineUpAndShowWholeAtEveryScale)
{
  // The text labels above the knobs, and the labels of the switch and toggles in the lowest row
  // (their label band: the control's top 13 + 4 units).
  const IArgb textLabel{255, 215, 220, 228};
  const IArgb controlLabel{255, 235, 238, 242};
  const struct
  {
    IArgb ink;
    std::vector<LabelCase> labels;
  } rows[] = {
    {textLabel,
     {{"PLAYRATE", {24, 321, 112, 339}, false},
      {"FREQ", {286, 321, 374, 339}, true},
      {"GAIN", {390, 321, 478, 339}, false},
      {"Q", {494, 321, 582, 339}, true},
      {"FREQ", {610, 321, 698, 339}, true},
      {"GAIN", {714, 321, 802, 339}, false},
      {"Q", {818, 321, 906, 339}, true}}},
    {controlLabel,
     {{"RTA SCALE", {130, 445, 270, 462}, false},
      {"INVERT GAIN", {286, 445, 431, 462}, false},
      {"INVERT GAIN", {610, 445, 755, 462}, false}}},
  };

  EditorHarness editor;
  for (int tenths = 5; tenths <= 40; ++tenths)
  {
    const float scale = tenths / 10.f;
    editor.Plugin().ResizeEditor(920, 560, scale, false);
    editor.UI().RenderToImage();
    for (const auto& row : rows)
    {
      std::optional<InkRows> first, firstWithTail;
      for (const LabelCase& label : row.labels)
      {
        SCOPED_TRACE(std::string(label.text) + " at scale " + std::to_string(scale));
        const InkRows ink = FindInkRows(editor.UI(), label.bounds, scale, row.ink);
        ASSERT_GE(ink.top, 0) << "no ink";
        // Clear of the rectangle's edge rows, which would cut the text off.
        EXPECT_GT(ink.top, static_cast<int>(std::floor(label.bounds.T * scale)));
        EXPECT_LT(ink.bottom, static_cast<int>(std::ceil(label.bounds.B * scale)) - 1);
        std::optional<InkRows>& same = label.tail ? firstWithTail : first;
        if (!same)
          same = ink;
        EXPECT_EQ(ink.top, same->top);
        EXPECT_EQ(ink.bottom, same->bottom);
      }
      if (first && firstWithTail)
      {
        EXPECT_EQ(firstWithTail->top, first->top) << "scale " << scale;
      }
    }
  }
}

} // namespace
