// The rotary knob: body, groove and value track over its sweep, pointer, and its drag gesture.
#include "IVKnobControl.h"

#include "IGraphics.h"
#include "IParam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iplug {

namespace {

// Gap between the body and the track ring.
constexpr float kTrackGap = 3.f;
// A shift-drag moves this much slower.
constexpr double kFineFactor = 0.1;
// One wheel notch moves the normalised value by this much (at least one step).
constexpr double kWheelStep = 0.01;

} // namespace

IVKnobControl::IVKnobControl(const IArea& bounds, int paramIdx, const char* label, const IVisualStyle& style,
                             bool /*valueIsEditable*/, bool valueInWidget, float a1, float a2, float aAnchor,
                             EDirection direction, double gearing, float trackSize)
  : IVectorBase(bounds, paramIdx, label, style)
  , mValueInWidget(valueInWidget)
  , mAngle1(a1)
  , mAngle2(a2)
  , mAnchorAngle(aAnchor)
  , mDirection(direction)
  , mGearing(gearing > 0.0 ? gearing : kDefaultGearing)
  , mTrackSize(std::max(trackSize, 0.f))
{
  Divide();
}

void IVKnobControl::Draw(IGraphics& g)
{
  UpdateValueText();
  DrawLabel(g);

  const IArea& w = WidgetBounds();
  const float cx = w.MW();
  const float cy = w.MH();
  // Radii from the outside in: a 60 by 60 widget with track size 2 gives outer 30, trackR 30 - 1 -
  // 1 = 28, and bodyR 28 - 1 - 3 = 24.
  const float outer = 0.5f * std::min(w.W(), w.H());
  const float trackR = outer - 0.5f * mTrackSize - 1.f;
  const float bodyR = trackR - 0.5f * mTrackSize - kTrackGap;
  // A widget too small for a body draws only its label, without the value text.
  if (bodyR <= 0.f)
    return;

  const float angle = AngleOf(GetValue());
  g.StrokeArc(mStyle.Color(kFR), cx, cy, trackR, mAngle1, mAngle2, nullptr, mTrackSize);
  // The value track runs between the anchor and the current angle; min and max let it grow either
  // way. With the default angles, value 0.5 gives -135 + 0.5 * 270 = 0, straight up.
  g.StrokeArc(mStyle.Color(kX1), cx, cy, trackR, std::min(mAnchorAngle, angle), std::max(mAnchorAngle, angle),
              nullptr, mTrackSize);

  if (mStyle.mDrawShadows)
    g.FillCircle(mStyle.Color(kSH), cx + 0.5f * mStyle.mShadowOffset, cy + mStyle.mShadowOffset, bodyR);
  g.FillCircle(mStyle.Color(kBG), cx, cy, bodyR);
  if (mStyle.mEmboss)
    g.StrokeArc(mStyle.Color(kHL), cx, cy, bodyR - 1.f, -60.f, 60.f);
  if (mStyle.mDrawFrame)
    g.StrokeCircle(mStyle.Color(kFR), cx, cy, bodyR, nullptr, mStyle.mFrameThickness);

  // Knob angles count clockwise from the top, so 90 is taken off before cos and sin; with y
  // growing downwards, angle 0 gives sin -1, a point above the centre.
  const double rad = (angle - 90.0) * std::numbers::pi / 180.0;
  const auto at = [&](float r) {
    return std::pair{cx + r * static_cast<float>(std::cos(rad)), cy + r * static_cast<float>(std::sin(rad))};
  };
  const auto [x1, y1] = at(0.3f * bodyR);
  const auto [x2, y2] = at(0.85f * bodyR);
  const IArgb pointer = mStyle.Color(mDragging ? kPR : kFG);
  g.BeginShape();
  g.ShapeMoveTo(x1, y1);
  g.ShapeLineTo(x2, y2);
  IStrokeStyle round;
  round.mCap = kCapRound;
  g.StrokeShape(IPaint(pointer), 2.f, round);

  DrawValue(g, mValueInWidget ? w : ValueBounds());
}

void IVKnobControl::OnMouseDown(float, float, const IMouseMod&)
{
  mDragging = true;
  // Drags add to this copy rather than to the parameter's value.
  mDragValue = GetValue();
  BeginGesture();
  if (mStyle.mHideCursor && GetUI())
    GetUI()->HideMouseCursor(true);
  MarkDirty(false);
}

void IVKnobControl::OnMouseUp(float, float, const IMouseMod&)
{
  if (mDragging && GetUI())
    GetUI()->HideMouseCursor(false);
  mDragging = false;
  EndGesture();
  MarkDirty(false);
}

void IVKnobControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  if (!mDragging)
    return;
  const float extent = mDirection == kVertical ? WidgetBounds().H() : WidgetBounds().W();
  const double travel = mDirection == kVertical ? -dY : dX;
  // For a vertical knob 60 high with gearing 4, dragging up 24 pixels gives 24 / 240 = 0.1, or
  // 0.01 with shift held.
  double delta = travel / (std::max(extent, 1.f) * mGearing);
  if (mod.S)
    delta *= kFineFactor;
  // Clamping here means a drag past an end responds as soon as it turns back.
  mDragValue = std::clamp(mDragValue + delta, 0.0, 1.0);
  SetValueFromUserInput(mDragValue);
}

void IVKnobControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  if (const IParam* param = GetParam())
    SetValueFromUserInput(param->GetDefaultNormalized());
}

void IVKnobControl::OnMouseWheel(float, float, const IMouseMod& mod, float delta)
{
  // A stepped parameter moves at least one step per notch: step 1 over range 10 gives 0.1. Only
  // the sign of delta counts.
  double step = kWheelStep * (mod.S ? kFineFactor : 1.0);
  if (const IParam* param = GetParam(); param && param->Stepped() && param->Range() > 0.0)
    step = std::max(step, param->Step() / param->Range());
  SetValueFromUserInput(GetValue() + (delta > 0.f ? step : delta < 0.f ? -step : 0.0));
}

} // namespace iplug
