// What the vector controls share: the style, the label and value texts, and how the
// control's rectangle is divided into label, widget and value areas and drawn.
#pragma once

#include "IControl.h"
#include "IVisualStyle.h"

#include <string>

namespace iplug {

class IVectorBase : public IControl
{
public:
  IVectorBase(const IArea& bounds, int paramIdx, const char* label, const IVisualStyle& style);

  const IVisualStyle& GetStyle() const { return mStyle; }
  const std::string& GetLabel() const { return mLabel; }
  const std::string& GetValueText() const { return mValueText; }
  // The three parts of the rectangle: label on top, widget, value text at the bottom.
  const IArea& LabelBounds() const { return mLabelBounds; }
  const IArea& WidgetBounds() const { return mWidgetBounds; }
  const IArea& ValueBounds() const { return mValueBounds; }

  void OnAttached() override;
  void OnResize() override;

protected:
  // Whether the value text has an area of its own below the widget.
  virtual bool ValueBelowWidget() const { return true; }
  // The value text of the current value: the parameter's display text with its unit.
  // Each draw refreshes it, so that it always follows the value.
  virtual void UpdateValueText();
  void Divide();

  void DrawLabel(IGraphics& g) const;
  void DrawValue(IGraphics& g, const IArea& bounds) const;
  // A button face: shadow, fill in the background or pressed colour, frame. A pressed face
  // sinks onto its shadow. Answers the face's rectangle.
  IArea DrawButton(IGraphics& g, const IArea& bounds, bool pressed) const;

  IVisualStyle mStyle;
  std::string mLabel;
  std::string mValueText;
  IArea mLabelBounds;
  IArea mWidgetBounds;
  IArea mValueBounds;
};

} // namespace iplug
