// Static text in a rectangle, over an optional background colour; takes no pointer input.
#pragma once

#include "IControl.h"

#include <string>

namespace iplug {

class ITextControl : public IControl
{
public:
  // With setBoundsBasedOnStr the rectangle shrinks around the text once the control is attached.
  ITextControl(const IArea& bounds, const char* text, const ITextStyle& style, const IArgb& bgColor = {0, 0, 0, 0},
               bool setBoundsBasedOnStr = false);

  void Draw(IGraphics& g) override;
  void OnAttached() override;

  const std::string& GetText() const { return mText; }
  void SetText(const char* text);
  const ITextStyle& GetTextStyle() const { return mStyle; }

private:
  std::string mText;
  ITextStyle mStyle;
  IArgb mBGColor;
  bool mSetBoundsBasedOnStr;
};

} // namespace iplug
