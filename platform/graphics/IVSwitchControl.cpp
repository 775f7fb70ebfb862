// The list button: a click advances the parameter to its next value, from the last to the first.
#include "IVSwitchControl.h"

#include "IGraphics.h"
#include "IParam.h"

namespace iplug {

IVSwitchControl::IVSwitchControl(const IArea& bounds, int paramIdx, const char* label, const IVisualStyle& style,
                                 bool valueInButton)
  : IVectorBase(bounds, paramIdx, label, style)
  , mValueInButton(valueInButton)
{
}

void IVSwitchControl::Draw(IGraphics& g)
{
  UpdateValueText();
  DrawLabel(g);
  const IArea face = DrawButton(g, WidgetBounds(), mPressed);
  if (!mValueInButton)
    DrawValue(g, ValueBounds());
  else if (mStyle.mShowValue && !mValueText.empty())
    g.DrawString(mStyle.mValueText.WithAlign(kAlignCenter, kVAlignMiddle), mValueText.c_str(), face);
}

void IVSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  mPressed = true;
  const IParam* param = GetParam();
  if (!param)
  {
    SetValueFromUserInput(GetValue() < 0.5 ? 1.0 : 0.0);
    return;
  }
  const double step = param->Step() > 0.0 ? param->Step() : 1.0;
  const double next = param->FromNormalized(GetValue()) + step;
  // Half a step of tolerance: the last value plus a step lands beyond the maximum.
  SetValueFromUserInput(next > param->Max() + 0.5 * step ? 0.0 : param->ToNormalized(next));
}

void IVSwitchControl::OnMouseUp(float, float, const IMouseMod&)
{
  mPressed = false;
  MarkDirty(false);
}

} // namespace iplug
