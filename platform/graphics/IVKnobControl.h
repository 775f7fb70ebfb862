// A rotary knob bound to a parameter: a 270 degree sweep with a value track, changed by dragging.
#pragma once

#include "IVectorBase.h"

namespace iplug {

enum EDirection : int { kVertical = 0, kHorizontal = 1 };

constexpr double kDefaultGearing = 4.0;

class IVKnobControl : public IVectorBase
{
public:
  // With an empty label the knob shows its parameter's name. gearing divides the drag: larger
  // is finer; a drag over the widget's height times gearing covers the whole range. Typing a
  // value is not offered: valueIsEditable is accepted and has no effect.
  IVKnobControl(const IArea& bounds, int paramIdx, const char* label = "", const IVisualStyle& style = kDefaultStyle,
                bool valueIsEditable = false, bool valueInWidget = false, float a1 = -135.f, float a2 = 135.f,
                float aAnchor = -135.f, EDirection direction = kVertical, double gearing = kDefaultGearing,
                float trackSize = 2.f);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // Back to the parameter's default value.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;

  bool IsDragging() const { return mDragging; }

protected:
  bool ValueBelowWidget() const override { return !mValueInWidget; }

private:
  float AngleOf(double value) const { return mAngle1 + static_cast<float>(value) * (mAngle2 - mAngle1); }

  bool mValueInWidget;
  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  EDirection mDirection;
  double mGearing;
  float mTrackSize;
  bool mDragging = false;
  double mDragValue = 0.0; // unsnapped, so that stepped parameters follow a slow drag
};

} // namespace iplug
