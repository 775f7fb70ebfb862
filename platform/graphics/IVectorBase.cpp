// How the vector controls divide their rectangle and draw their label, value and button face.
#include "IVectorBase.h"

#include "IGraphics.h"
#include "IParam.h"

#include <algorithm>

namespace iplug {

namespace {

// Room around a line of text, so that descenders and accents stay inside their area.
constexpr float kTextPadding = 4.f;

} // namespace

// The three areas are computed here already, so they are valid before the control is attached; the
// label may still be empty at this point and take no height.
IVectorBase::IVectorBase(const IArea& bounds, int paramIdx, const char* label, const IVisualStyle& style)
  : IControl(bounds, paramIdx)
  , mStyle(style)
  , mLabel(label ? label : "")
{
  Divide();
}

void IVectorBase::OnAttached()
{
  // An empty label falls back to the parameter's name, which is reachable only once the control is
  // attached; Divide runs again because the label strip's height depends on whether the label is
  // empty.
  if (mLabel.empty())
    if (const IParam* param = GetParam())
      mLabel = param->Name();
  Divide();
}

void IVectorBase::OnResize()
{
  Divide();
}

void IVectorBase::Divide()
{
  const IArea r = GetBounds();
  // A strip gets the text size plus padding only when its text is shown. With the default style, a
  // label and a 100-high rectangle from 0: labelH = 19 + 4 = 23 and valueH = 14 + 4 = 18, so with
  // the label on top the label is 0..23, the widget 23..82 and the value 82..100.
  const float labelH = mStyle.mShowLabel && !mLabel.empty() ? mStyle.mLabelText.mSize + kTextPadding : 0.f;
  const float valueH = mStyle.mShowValue && ValueBelowWidget() ? mStyle.mValueText.mSize + kTextPadding : 0.f;
  IArea widget;
  // With the label at the bottom the value strip sits just above the label; otherwise the label
  // takes the top and the value the bottom.
  if (mStyle.mLabelPosition == kLabelBottom)
  {
    mValueBounds = {r.L, r.B - labelH - valueH, r.R, r.B - labelH};
    mLabelBounds = {r.L, r.B - labelH, r.R, r.B};
    widget = {r.L, r.T, r.R, r.B - labelH - valueH};
  }
  else
  {
    mLabelBounds = {r.L, r.T, r.R, r.T + labelH};
    mValueBounds = {r.L, r.B - valueH, r.R, r.B};
    widget = {r.L, r.T + labelH, r.R, r.B - valueH};
  }
  // The widget shrinks about its centre and the clamp keeps a fraction outside 0..1 from inverting
  // or enlarging it: frac 0.5 on a widget 100 wide gives dx = 25, so 25..75.
  const float frac = std::clamp(mStyle.mWidgetFrac, 0.f, 1.f);
  const float dx = 0.5f * widget.W() * (1.f - frac);
  const float dy = 0.5f * widget.H() * (1.f - frac);
  mWidgetBounds = {widget.L + dx, widget.T + dy, widget.R - dx, widget.B - dy};
}

void IVectorBase::UpdateValueText()
{
  const IParam* param = GetParam();
  if (!param)
  {
    mValueText.clear();
    return;
  }
  param->FormatParamValue(GetValue(), true, mValueText, true);
  const char* unit = param->ParamUnitText();
  // A non-empty unit is joined to the formatted value with one space.
  if (unit && *unit)
    mValueText.append(" ").append(unit);
}

void IVectorBase::DrawLabel(IGraphics& g) const
{
  if (mStyle.mShowLabel && !mLabel.empty())
    g.DrawString(mStyle.mLabelText, mLabel.c_str(), mLabelBounds);
}

void IVectorBase::DrawValue(IGraphics& g, const IArea& bounds) const
{
  if (mStyle.mShowValue && !mValueText.empty())
    g.DrawString(mStyle.mValueText, mValueText.c_str(), bounds);
}

IArea IVectorBase::DrawButton(IGraphics& g, const IArea& bounds, bool pressed) const
{
  // The shadow offset is taken off the right and bottom, so both faces fit the bounds: offset 3 on
  // 0..50 gives a resting face 0..47 and a pressed face 3..50.
  const float off = mStyle.mDrawShadows ? mStyle.mShadowOffset : 0.f;
  const IArea rest{bounds.L, bounds.T, bounds.R - off, bounds.B - off};
  const IArea face = pressed ? rest.Offset(off, off) : rest;
  // Roundness 1 gives corners of half the shorter side; the default 0 gives square corners.
  const float radius = mStyle.mRoundness * 0.5f * std::min(face.W(), face.H());
  if (mStyle.mDrawShadows && !pressed)
    g.FillRoundBounds(mStyle.Color(kSH), rest.Offset(off, off), radius);
  g.FillRoundBounds(mStyle.Color(pressed ? kPR : kBG), face, radius);
  if (mStyle.mEmboss)
  {
    g.StrokeSegment(mStyle.Color(kHL), face.L + 1.f, face.T + 1.f, face.R - 1.f, face.T + 1.f);
    g.StrokeSegment(mStyle.Color(kHL), face.L + 1.f, face.T + 1.f, face.L + 1.f, face.B - 1.f);
  }
  // The frame is inset by half its thickness so the whole stroke lies inside the face.
  if (mStyle.mDrawFrame)
    g.StrokeRoundBounds(mStyle.Color(kFR), face.Inset(0.5f * mStyle.mFrameThickness), radius, nullptr,
                        mStyle.mFrameThickness);
  return face;
}

} // namespace iplug
