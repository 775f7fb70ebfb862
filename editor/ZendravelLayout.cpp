// The editor's layout: title, analyzer display, section titles, labels, knobs, toggles and switch.
#include "ZendravelLayout.h"

#include "ICornerResizerControl.h"
#include "IGraphics.h"
#include "ITextControl.h"
#include "IVKnobControl.h"
#include "IVSwitchControl.h"
#include "IVToggleControl.h"
#include "ZendravelAnalyzerControl.h"
#include "ZendravelIdentity.h"
#include "zendravel.h"

using namespace iplug;

namespace {

constexpr const char* kFontId = "Roboto-Regular";
constexpr IArgb kTransparent{0, 0, 0, 0};
constexpr IArgb kHeadingColor{255, 245, 247, 250};

constexpr ITextStyle kTitleStyle{kFontId, 26.f, kHeadingColor, kAlignNear, kVAlignMiddle};
constexpr ITextStyle kSectionStyle{kFontId, 18.f, kHeadingColor, kAlignNear, kVAlignMiddle};
constexpr ITextStyle kLabelStyle{kFontId, 13.f, {255, 215, 220, 228}, kAlignCenter, kVAlignMiddle};

constexpr IVisualStyle kControlStyle =
  kDefaultStyle.WithColor(kBG, {255, 24, 27, 32})
    .WithColor(kFG, {255, 90, 190, 170})
    .WithColor(kPR, {255, 220, 180, 80})
    .WithColor(kFR, {255, 55, 60, 68})
    .WithLabelText(kDefaultLabelText.WithSize(13.f).WithColor({255, 235, 238, 242}).WithFont(kFontId))
    .WithValueText(kDefaultValueText.WithSize(14.f).WithColor({255, 255, 255, 255}).WithFont(kFontId));

// Top of the control rows: 18 below the analyzer display.
constexpr float kRowsTop = 299.f;
// Knobs and their capital labels share a column width.
constexpr float kKnobWidth = 88.f;
constexpr float kKnobPitch = 104.f;

void AddText(IGraphics& g, const IArea& area, const char* text, const ITextStyle& style)
{
  g.AddControl(new ITextControl(area, text, style, kTransparent, false));
}

void AddKnob(IGraphics& g, float left, int paramIdx)
{
  constexpr float t = kRowsTop;
  g.AddControl(new IVKnobControl({left, t + 40.f, left + kKnobWidth, t + 128.f}, paramIdx, "", kControlStyle,
                                 false, false, -135.f, 135.f, -135.f, kVertical, 4.0, 2.f));
}

void AddToggle(IGraphics& g, const IArea& area, int paramIdx, const char* label)
{
  g.AddControl(new IVToggleControl(area, paramIdx, label, kControlStyle, "OFF", "ON"));
}

// One bell's section: title, the three capital labels, the three knobs and the invert toggle.
// freqIdx is the band's first parameter; gain, Q and invert follow it.
void AddBandSection(IGraphics& g, float left, const char* title, int freqIdx)
{
  constexpr float t = kRowsTop;
  AddText(g, {left, t - 8.f, left + 280.f, t + 18.f}, title, kSectionStyle);
  const char* const labels[3] = {"FREQ", "GAIN", "Q"};
  for (int k = 0; k < 3; ++k)
  {
    const float x = left + k * kKnobPitch;
    AddText(g, {x, t + 22.f, x + kKnobWidth, t + 40.f}, labels[k], kLabelStyle);
  }
  for (int k = 0; k < 3; ++k)
    AddKnob(g, left + k * kKnobPitch, freqIdx + k);
  AddToggle(g, {left, t + 146.f, left + 145.f, t + 190.f}, freqIdx + 3, "INVERT GAIN");
}

} // namespace

void LayoutEditor(zendravel* plug, IGraphics* graphics)
{
  IGraphics& g = *graphics;
  g.AddCornerResizer(kUIResizerScale, false, {10, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, 20.f);
  g.AddBackgroundPanel(IPaint({255, 15, 17, 20}));
  g.LoadSystemFont(kFontId, "Arial", kFontStyleNormal);
  g.EnableMouseOver(false);

  // Only the title and the analyzer display follow the width; the rows below keep their places.
  const float W = static_cast<float>(g.GraphicsWidth());
  constexpr float t = kRowsTop;
  AddText(g, {12.f, 12.f, W - 12.f, 48.f}, kZendravelName, kTitleStyle);
  g.AddControl(new ZendravelAnalyzerControl({12.f, 56.f, W - 12.f, 281.f}, plug), kCtrlTagAnalyzer);

  AddText(g, {24.f, t - 8.f, 254.f, t + 18.f}, "Tape / Analyzer", kSectionStyle);
  AddText(g, {24.f, t + 22.f, 112.f, t + 40.f}, "PLAYRATE", kLabelStyle);
  AddKnob(g, 24.f, kPlayrate);
  AddToggle(g, {130.f, t + 38.f, 270.f, t + 82.f}, kEqFollowPlayrate, "EQ FOLLOW");
  AddToggle(g, {130.f, t + 92.f, 270.f, t + 136.f}, kAnalyzer, "ANALYZER");
  g.AddControl(new IVSwitchControl({130.f, t + 146.f, 270.f, t + 190.f}, kRtaScale, "RTA SCALE", kControlStyle, true));

  AddBandSection(g, 286.f, "Band 1", kB1Freq);
  AddBandSection(g, 610.f, "Band 2", kB2Freq);
}
