// The drawing operations checked on rendered pixels: fills, strokes, caps, clipping to each
// control's area, scale, text, and repainting only what is dirty.
#include "GraphicsTestPlug.h"
#include "IFontCache.h"

#include <gtest/gtest.h>

#include <functional>

using namespace graphics_test;

namespace {

constexpr IArgb kClear{0, 0, 0, 0};
constexpr IArgb kRed{255, 200, 10, 20};

// A control that draws whatever the test gives it.
class Probe final : public IControl
{
public:
  Probe(const IArea& bounds, std::function<void(IGraphics&, const IArea&)> draw)
    : IControl(bounds)
    , mDraw(std::move(draw))
  {
  }
  // Counts each call so the repaint test can tell whether this control was drawn.
  void Draw(IGraphics& g) override
  {
    ++draws;
    mDraw(g, GetBounds());
  }
  int draws = 0;

private:
  std::function<void(IGraphics&, const IArea&)> mDraw;
};

// A 100 by 80 editor without a window whose layout the test supplies.
class Canvas final : public IPlugHeadless
{
public:
  // Opens the editor and renders one full frame at once, so the pixels are ready when construction
  // returns; scale multiplies the image size.
  explicit Canvas(std::function<void(IGraphics&)> layout, float scale = 1.f)
    : IPlugHeadless({}, TestConfig(100, 80, 10, 1000, 10, 1000, 0))
  {
    mCreateGraphicsCallback = [this, scale] { return new IGraphics(*this, 100, 80, 30, scale); };
    mLayoutCallback = [layout](IGraphics* g) { layout(*g); };
    OpenEditorWindow(0);
    GetUI()->RenderToImage();
  }
  IArgb At(int x, int y) const { return GetUI()->GetPixel(x, y); }
  // No audio runs in these tests, and the host notifications below go nowhere.
  void RenderBlock(double**, double**, int) override {}

protected:
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int, double) override {}
  void EndInformHostOfParamChange(int) override {}
};

struct Pixel
{
  int x, y;
  IArgb color;
};

// Reports the coordinates of each mismatch, not only the first.
void ExpectPixels(const Canvas& c, std::initializer_list<Pixel> pixels)
{
  for (const Pixel& p : pixels)
    EXPECT_EQ(c.At(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
}

// One probe spanning the whole editor, drawing what the test gives it at the given scale.
Canvas Drawing(std::function<void(IGraphics&, const IArea&)> draw, float scale = 1.f)
{
  return Canvas([draw](IGraphics& g) { g.AddControl(new Probe(g.GetBounds(), draw)); }, scale);
}

} // namespace

TEST(Drawing, FillBoundsCoversExactlyTheRectangle)
{
  Canvas c = Drawing([](IGraphics& g, const IArea&) { g.FillBounds(kRed, {10, 10, 30, 20}); });
  // Right and bottom edges are exclusive: {10, 10, 30, 20} paints columns 10 to 29 and rows 10 to
  // 19.
  ExpectPixels(c, {{10, 10, kRed}, {29, 19, kRed}, {9, 15, kClear}, {30, 15, kClear}, {15, 20, kClear}});
}

TEST(Drawing, StrokesAreCentredOnTheirLinesWithTheirWidthAndCaps)
{
  Canvas c = Drawing([](IGraphics& g, const IArea&) {
    // Width 2 centred on the edge at x = 40 paints columns 39 and 40 only.
    g.StrokeBounds(kRed, {40, 10, 60, 30}, nullptr, 2.f);
    g.StrokeSegment(kRed, 10, 50, 30, 50, nullptr, 2.f);
    IStrokeStyle round;
    round.mCap = kCapRound;
    g.BeginShape();
    g.ShapeMoveTo(50, 50);
    g.ShapeLineTo(70, 50);
    // A round cap at width 6 extends 3 beyond each end, so x = 48 and x = 71 are painted and x =
    // 74 is not.
    g.StrokeShape(IPaint(kRed), 6.f, round);
  });
  ExpectPixels(c, {
                    // The outline covers one pixel on each side of each edge, and nothing inside.
                    {39, 20, kRed}, {40, 20, kRed}, {38, 20, kClear}, {41, 20, kClear}, {50, 20, kClear},
                    {50, 9, kRed}, {60, 30, kRed},
                    // A butt-capped segment ends where it ends.
                    {20, 49, kRed}, {20, 50, kRed}, {20, 48, kClear}, {29, 50, kRed}, {30, 50, kClear},
                    // A round cap reaches half the width beyond each end.
                    {71, 50, kRed}, {48, 50, kRed}, {74, 50, kClear},
                  });
}

TEST(Drawing, StrokeShapeDiscardsThePathUnlessPreserved)
{
  Canvas c = Drawing([](IGraphics& g, const IArea&) {
    g.BeginShape();
    g.ShapeMoveTo(10, 10);
    g.ShapeLineTo(40, 10);
    g.ShapeLineTo(40, 40);
    g.ShapeClose();
    // Stroking without mPreserve clears the current path, so the fill after it draws nothing and
    // the inside of the first triangle stays clear.
    g.StrokeShape(IPaint(kRed), 1.f, IStrokeStyle{});
    g.FillShape(IPaint(kRed)); // nothing left to fill
    g.BeginShape();
    g.ShapeMoveTo(60, 10);
    g.ShapeLineTo(90, 10);
    g.ShapeLineTo(90, 40);
    g.ShapeClose();
    IStrokeStyle keep;
    keep.mPreserve = true;
    // With mPreserve the path survives the stroke and the fill covers the second triangle.
    g.StrokeShape(IPaint(kRed), 1.f, keep);
    g.FillShape(IPaint(kRed));
  });
  EXPECT_EQ(c.At(35, 15), kClear);
  EXPECT_EQ(c.At(85, 15), kRed);
}

TEST(Drawing, EachControlIsClippedToItsArea)
{
  Canvas c([](IGraphics& g) {
    // The fill asks for the whole editor, but only the probe's own 60 to 80 square receives paint.
    g.AddControl(new Probe({60, 60, 80, 80}, [](IGraphics& gr, const IArea&) { gr.FillBounds(kRed, {0, 0, 100, 80}); }));
  });
  ExpectPixels(c, {{70, 70, kRed}, {59, 70, kClear}, {70, 59, kClear}});
}

TEST(Drawing, BlendWeightMultipliesTheAlpha)
{
  const IBlendMode half{kBlendDefault, 0.5f};
  // Weight 0.5 halves the alpha to about 128 while the colour channel read back stays 255.
  Canvas c = Drawing([&half](IGraphics& g, const IArea&) { g.FillBounds({255, 255, 0, 0}, {0, 0, 10, 10}, &half); });
  const IArgb p = c.At(5, 5);
  EXPECT_NEAR(p.A, 128, 1);
  EXPECT_EQ(p.R, 255);
}

TEST(Drawing, ScaleEnlargesEditorCoordinatesIntoPixels)
{
  // At scale 2 the 100 by 80 editor becomes a 200 by 160 image, and the rectangle covers pixels 20
  // to 59 across and 20 to 39 down.
  Canvas c = Drawing([](IGraphics& g, const IArea&) { g.FillBounds(kRed, {10, 10, 30, 20}); }, 2.f);
  EXPECT_EQ(c.GetUI()->ImageWidth(), 200);
  EXPECT_EQ(c.GetUI()->ImageHeight(), 160);
  ExpectPixels(c, {{20, 20, kRed}, {59, 39, kRed}, {60, 30, kClear}, {19, 30, kClear}});
}

TEST(Drawing, TextIsDrawnOnlyInALoadedFont)
{
  // Counts pixels with any alpha in the top 40 rows, where the string is drawn.
  const auto inked = [](const Canvas& c) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x)
        n += c.At(x, y).A > 0;
    return n;
  };
  const ITextStyle style{"Probe-Font", 20.f, {255, 255, 255, 255}, kAlignNear, kVAlignMiddle};
  const auto text = [&style](IGraphics& g, const IArea&) { g.DrawString(style, "Hello", {0, 0, 100, 40}); };

  Canvas missing([&](IGraphics& g) {
    // A family that does not resolve fails to load, and drawing in that font name leaves no ink.
    EXPECT_FALSE(g.LoadSystemFont("Probe-Font-Missing", "No Such Font Family 1234", kFontStyleNormal));
    g.AddControl(new Probe(g.GetBounds(), [&](IGraphics& gr, const IArea&) {
      gr.DrawString(style.WithFont("Probe-Font-Missing"), "Hello", {0, 0, 100, 40});
    }));
  });
  EXPECT_EQ(inked(missing), 0);
  // The style's font name was never loaded in this editor, so the same text draws nothing.
  Canvas unloaded = Drawing(text);
  EXPECT_EQ(inked(unloaded), 0);

  if (IFontCache::ResolveFamily("Arial", kFontStyleNormal).empty())
    GTEST_SKIP() << "neither Arial nor Liberation Sans is installed";
  Canvas loaded([&](IGraphics& g) {
    EXPECT_TRUE(g.LoadSystemFont("Probe-Font", "Arial", kFontStyleNormal));
    g.AddControl(new Probe(g.GetBounds(), text));
  });
  EXPECT_GT(inked(loaded), 50);
  // Left-aligned from x = 0, vertically centred on y = 20: ink near both, none far right.
  int left = 0, right = 0;
  for (int y = 0; y < 40; ++y)
  {
    left += loaded.At(2, y).A > 0;
    right += loaded.At(98, y).A > 0;
  }
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);
}

TEST(Drawing, DisplayTickRepaintsOnlyDirtyAreasWithWhatLiesBeneath)
{
  IArgb color = kRed;
  Probe* a = nullptr;
  Probe* b = nullptr;
  Canvas c([&](IGraphics& g) {
    // An opaque background lies under both probes, so a repaint can be checked against what lies
    // beneath.
    g.AddBackgroundPanel(IPaint({255, 0, 0, 255}));
    a = static_cast<Probe*>(g.AddControl(new Probe({0, 0, 50, 80}, [&](IGraphics& gr, const IArea& r) {
      gr.FillBounds(color, r);
    })));
    // Half-transparent: repainting it without its background would darken it each time.
    b = static_cast<Probe*>(g.AddControl(new Probe({50, 0, 100, 80}, [](IGraphics& gr, const IArea& r) {
      gr.FillBounds({128, 255, 255, 255}, r);
    })));
  });
  IGraphics& g = *c.GetUI();
  const IArgb bBefore = c.At(75, 40);
  const int aDraws = a->draws;

  color = {255, 0, 200, 0};
  g.OnDisplayTick(); // nothing dirty: nothing drawn
  EXPECT_EQ(c.At(25, 40), kRed);
  EXPECT_EQ(a->draws, aDraws);

  // b is repainted twice; since it is half-transparent, an unchanged pixel shows its background
  // was redrawn under it each time, and a was not drawn.
  b->MarkDirty(false);
  g.OnDisplayTick();
  b->MarkDirty(false);
  g.OnDisplayTick();
  EXPECT_EQ(c.At(75, 40), bBefore);
  EXPECT_EQ(c.At(25, 40), kRed);
  EXPECT_EQ(a->draws, aDraws);

  a->MarkDirty(false);
  g.OnDisplayTick();
  // Only after a is marked dirty does the tick redraw it, now in the new colour, and clear its
  // dirty flag.
  EXPECT_EQ(c.At(25, 40), (IArgb{255, 0, 200, 0}));
  EXPECT_FALSE(a->IsDirty());
}

TEST(Drawing, PngOfTheImage)
{
  Canvas c = Drawing([](IGraphics& g, const IArea&) { g.FillBounds(kRed, {10, 10, 30, 20}); });
  const std::string path = ::testing::TempDir() + "graphics_drawing.png";
  EXPECT_TRUE(c.GetUI()->WritePng(path.c_str()));
  // Writing into a directory that does not exist reports failure instead of success.
  EXPECT_FALSE(c.GetUI()->WritePng("/nonexistent-dir/x.png"));
}
