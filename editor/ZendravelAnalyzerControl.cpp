// The analyzer display: the newest spectrum frame and the equaliser curve over a grid, with a caption.
#include "ZendravelAnalyzerControl.h"

#include "IGraphics.h"
#include "ZendravelDisplayAxis.h"
#include "zendravel.h"

namespace {

using iplug::IArgb;

constexpr IArgb kBackgroundColor{255, 10, 12, 15};
constexpr IArgb kOutlineColor{255, 50, 56, 64};
constexpr IArgb kGridColor{80, 55, 60, 68};
constexpr IArgb kSpectrumColor{255, 85, 200, 175};
constexpr IArgb kEqCurveColor{255, 230, 180, 70};
constexpr IArgb kCaptionColor{255, 170, 176, 184};

constexpr float kInnerMargin = 10.f;
constexpr int kGridBands = 6; // five lines, six equal bands
constexpr float kSpectrumThickness = 1.5f;
constexpr float kEqCurveThickness = 2.f;
constexpr float kCaptionHeight = 18.f;

constexpr iplug::ITextStyle kCaptionStyle{"Roboto-Regular", 12.f, kCaptionColor, iplug::kAlignNear,
                                          iplug::kVAlignMiddle};
constexpr const char* kCaptionLinear = "RTA post-EQ 32768 Blackman-Harris | linear | -120..+6 dB";
constexpr const char* kCaptionLog = "RTA post-EQ 32768 Blackman-Harris | log | -120..+6 dB";

} // namespace

ZendravelAnalyzerControl::ZendravelAnalyzerControl(const iplug::IArea& bounds, zendravel* plug)
  : iplug::IControl(bounds, iplug::kNoParameter, nullptr)
  , mPlug(plug)
{
}

void ZendravelAnalyzerControl::HandleDelegateMessage(int msgTag, int /*dataSize*/, const void* /*data*/)
{
  // Only kMsgRedraw repaints; PollAnalyzer sends it with a single int, and both the size and the
  // data are ignored here.
  if (msgTag == kMsgRedraw)
    MarkDirty(false, iplug::kNoValIdx);
}

void ZendravelAnalyzerControl::DrawAnalyzer(iplug::IGraphics& g)
{
  // An analyzer value of 0.5 or above counts as on. The setting only decides whether the spectrum
  // is drawn; capture runs whatever it is.
  const bool show = mPlug->ParamValue(kAnalyzer) >= 0.5;
  const bool linear = IsLinearAxis(mPlug->ParamValue(kRtaScale));
  // The frame is copied even while hidden, so that switching the analyzer on shows the last one at once.
  mPlug->CopyDisplayFrame(mSpectrum);
  // The EQ curve is recomputed on every draw from the current parameters, so it is shown even
  // while the analyzer is hidden.
  mPlug->ComputeEqCurve(mEqCurve.data(), kDisplayPoints);

  const iplug::IArea& bounds = GetBounds();
  g.FillBounds(kBackgroundColor, bounds, nullptr);
  g.StrokeBounds(kOutlineColor, bounds, nullptr, 1.f);

  const iplug::IArea inner = bounds.Inset(kInnerMargin);
  const float h = inner.H();
  // Example: with an inner height of 120 there are six bands of 20, so lines fall at T+20, 40, 60,
  // 80 and 100; i starts at 1 so that no line lies on the top or bottom edge.
  for (int i = 1; i < kGridBands; ++i)
  {
    const float y = (static_cast<float>(i) * h) / static_cast<float>(kGridBands) + inner.T;
    g.StrokeSegment(kGridColor, inner.L, y, inner.R, y, nullptr, 1.f);
  }

  if (show)
    StrokeLevels(g, mSpectrum, inner, kSpectrumColor, kSpectrumThickness);
  // The curve is stroked after the spectrum so that it lies on top of it.
  StrokeLevels(g, mEqCurve, inner, kEqCurveColor, kEqCurveThickness);

  // The caption is drawn last, over the top 18 units of the inner area, so it stays readable above
  // the grid and both traces.
  const iplug::IArea captionArea{inner.L, inner.T, inner.R, inner.T + kCaptionHeight};
  g.DrawString(kCaptionStyle, linear ? kCaptionLinear : kCaptionLog, captionArea, nullptr);
}

void ZendravelAnalyzerControl::StrokeLevels(iplug::IGraphics& g, const Levels& levels, const iplug::IArea& inner,
                                            const iplug::IArgb& color, float thickness)
{
  const float w = inner.W();
  const float h = inner.H();
  // Dividing by the last index rather than the count puts point 0 on the left edge and the last
  // point exactly on the right edge.
  constexpr float kLastPoint = static_cast<float>(kDisplayPoints - 1);
  g.BeginShape();
  for (int j = 0; j < kDisplayPoints; ++j)
  {
    const float x = (static_cast<float>(j) / kLastPoint) * w + inner.L;
    // Level 1 maps to B - h, the inner top; 0.5 maps to mid-height.
    const float y = inner.B - h * levels[j];
    if (j == 0)
      g.ShapeMoveTo(x, y);
    else
      g.ShapeLineTo(x, y);
  }
  g.StrokeShape(iplug::IPaint(color), thickness, iplug::IStrokeStyle{}, nullptr);
}
