// A button bound to an on/off parameter: each click flips it.
#pragma once

#include "IVectorBase.h"

namespace iplug {

class IVToggleControl : public IVectorBase
{
public:
  IVToggleControl(const IArea& bounds, int paramIdx, const char* label = "", const IVisualStyle& style = kDefaultStyle,
                  const char* offText = "OFF", const char* onText = "ON");

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;

  bool IsOn() const { return GetValue() > 0.5; }

protected:
  bool ValueBelowWidget() const override { return false; }
  void UpdateValueText() override;

private:
  std::string mOffText;
  std::string mOnText;
};

} // namespace iplug
