// The on/off button: a click flips the value, the face sinks and shows the on text while on.
#include "IVToggleControl.h"

#include "IGraphics.h"

namespace iplug {

IVToggleControl::IVToggleControl(const IArea& bounds, int paramIdx, const char* label, const IVisualStyle& style,
                                 const char* offText, const char* onText)
  : IVectorBase(bounds, paramIdx, label, style)
  , mOffText(offText ? offText : "")
  , mOnText(onText ? onText : "")
{
}

void IVToggleControl::UpdateValueText()
{
  mValueText = IsOn() ? mOnText : mOffText;
}

void IVToggleControl::Draw(IGraphics& g)
{
  UpdateValueText();
  DrawLabel(g);
  const IArea face = DrawButton(g, WidgetBounds(), IsOn());
  if (mStyle.mShowValue && !mValueText.empty())
    g.DrawString(mStyle.mValueText.WithAlign(kAlignCenter, kVAlignMiddle), mValueText.c_str(), face);
}

void IVToggleControl::OnMouseDown(float, float, const IMouseMod&)
{
  SetValueFromUserInput(IsOn() ? 0.0 : 1.0);
}

} // namespace iplug
