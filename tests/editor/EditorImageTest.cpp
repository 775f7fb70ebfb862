// The rendered editor at a few pixels whose colours follow from the geometry.
#include "EditorHarness.h"

#include "IVectorBase.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
