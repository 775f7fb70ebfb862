// The handle in the editor's bottom-right corner: dragging scales the editor, a double click
// restores the size it had when the handle was attached, at scale 1.
#pragma once

#include "IControl.h"

namespace iplug {

class ICornerResizerControl : public IControl
{
public:
  // graphicsBounds: the editor's area in editor units at the moment of attaching.
  ICornerResizerControl(const IArea& graphicsBounds, float size, const IArgb& color, const IArgb& mouseOverColor,
                        const IArgb& dragColor);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

  // Keeps the handle in the corner of an editor of that size.
  void PlaceInCorner(int graphicsWidth, int graphicsHeight);

private:
  float mSize;
  IArgb mColor;
  IArgb mMouseOverColor;
  IArgb mDragColor;
  int mInitialWidth;
  int mInitialHeight;
  bool mDragging = false;
  bool mMouseOver = false;
  float mDownX = 0.f;
  float mDownY = 0.f;
};

} // namespace iplug
