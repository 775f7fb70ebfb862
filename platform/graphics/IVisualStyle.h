// The style record of the vector controls (knob, toggle, switch) and the default control style.
#pragma once

#include "IGraphicsStructs.h"

namespace iplug {

// Colour slots of a visual style.
enum EVColor : int
{
  kBG = 0, // background
  kFG,     // foreground
  kPR,     // pressed
  kFR,     // frame
  kHL,     // highlight
  kSH,     // shadow
  kX1,     // extra 1: the knobs' value track
  kX2,     // extra 2
  kX3,     // extra 3
  kNumVColors
};

enum ELabelPosition : int32_t { kLabelTop = 0, kLabelBottom = 1 };

inline constexpr ITextStyle kDefaultLabelText{"Roboto-Regular", 19.f, {255, 0, 0, 0}, kAlignCenter, kVAlignTop};
inline constexpr ITextStyle kDefaultValueText{"Roboto-Regular", 14.f, {255, 0, 0, 0}, kAlignCenter, kVAlignBottom};

struct IVisualStyle
{
  bool mHideCursor = true; // while a knob is dragged
  bool mShowLabel = true;
  bool mShowValue = true;
  bool mDrawFrame = true;
  bool mDrawShadows = true;
  bool mEmboss = false;
  float mRoundness = 0.f; // corner radius as a fraction of half the shorter side
  float mFrameThickness = 1.f;
  float mShadowOffset = 3.f;
  float mWidgetFrac = 1.f;
  float mAngle = 0.f;
  IArgb mColors[kNumVColors] = {
    {0, 0, 0, 0},         {255, 200, 200, 200}, {255, 240, 240, 240}, {255, 70, 70, 70}, {10, 0, 0, 0},
    {60, 0, 0, 0},        {255, 0, 0, 0},       {255, 0, 255, 0},     {255, 0, 0, 255},
  };
  ITextStyle mLabelText = kDefaultLabelText;
  ITextStyle mValueText = kDefaultValueText;
  int32_t mLabelPosition = kLabelTop;

  constexpr IArgb Color(EVColor slot) const { return mColors[slot]; }

  constexpr IVisualStyle WithColor(EVColor slot, IArgb color) const
  {
    IVisualStyle s = *this;
    s.mColors[slot] = color;
    return s;
  }
  constexpr IVisualStyle WithLabelText(const ITextStyle& text) const
  {
    IVisualStyle s = *this;
    s.mLabelText = text;
    return s;
  }
  constexpr IVisualStyle WithValueText(const ITextStyle& text) const
  {
    IVisualStyle s = *this;
    s.mValueText = text;
    return s;
  }
};

// The platform's default control style.
inline constexpr IVisualStyle kDefaultStyle{};

} // namespace iplug
