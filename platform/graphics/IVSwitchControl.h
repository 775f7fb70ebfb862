// A button bound to a list parameter: each click advances to the next value, wrapping.
#pragma once

#include "IVectorBase.h"

namespace iplug {

class IVSwitchControl : public IVectorBase
{
public:
  IVSwitchControl(const IArea& bounds, int paramIdx, const char* label = "", const IVisualStyle& style = kDefaultStyle,
                  bool valueInButton = true);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;

protected:
  bool ValueBelowWidget() const override { return !mValueInButton; }

private:
  bool mValueInButton;
  bool mPressed = false;
};

} // namespace iplug
