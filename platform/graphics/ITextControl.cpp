// Static text: an optional background fill under one line of text.
#include "ITextControl.h"

#include "IGraphics.h"

namespace iplug {

// A null text is stored as an empty string, so every later c_str() call has a string to read.
ITextControl::ITextControl(const IArea& bounds, const char* text, const ITextStyle& style, const IArgb& bgColor,
                           bool setBoundsBasedOnStr)
  : IControl(bounds)
  , mText(text ? text : "")
  , mStyle(style)
  , mBGColor(bgColor)
  , mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  SetIgnoreMouse(true);
}

void ITextControl::OnAttached()
{
  // Measuring needs the graphics context, so without one, or when not asked, the given rectangle
  // stays.
  if (!mSetBoundsBasedOnStr || !GetUI())
    return;
  const IArea size = GetUI()->MeasureString(mStyle, mText.c_str());
  // An empty measured size keeps the rectangle rather than shrinking it to nothing.
  if (size.Empty())
    return;
  const IArea r = GetBounds();
  // The text box keeps the alignment it had inside the old rectangle: for L 0, R 100, centred text
  // 40 wide, l = 50 - 20 = 30, giving 30 to 70.
  const float l = mStyle.mAlign == kAlignCenter ? r.MW() - 0.5f * size.W()
                  : mStyle.mAlign == kAlignFar  ? r.R - size.W()
                                                : r.L;
  const float t = mStyle.mVAlign == kVAlignMiddle   ? r.MH() - 0.5f * size.H()
                  : mStyle.mVAlign == kVAlignBottom ? r.B - size.H()
                                                    : r.T;
  SetBounds({l, t, l + size.W(), t + size.H()});
}

void ITextControl::SetText(const char* text)
{
  mText = text ? text : "";
  MarkDirty(false);
}

void ITextControl::Draw(IGraphics& g)
{
  // The default colour has alpha 0, so no background is filled.
  if (mBGColor.A > 0)
    g.FillBounds(mBGColor, GetBounds());
  g.DrawString(mStyle, mText.c_str(), GetBounds());
}

} // namespace iplug
