// The corner handle: its drag scales the editor uniformly; a double click restores the size.
#include "ICornerResizerControl.h"

#include "IGEditorDelegate.h"
#include "IGraphics.h"

#include <algorithm>

namespace iplug {

ICornerResizerControl::ICornerResizerControl(const IArea& graphicsBounds, float size, const IArgb& color,
                                             const IArgb& mouseOverColor, const IArgb& dragColor)
  : IControl({graphicsBounds.R - size, graphicsBounds.B - size, graphicsBounds.R, graphicsBounds.B})
  , mSize(size)
  , mColor(color)
  , mMouseOverColor(mouseOverColor)
  , mDragColor(dragColor)
  , mInitialWidth(static_cast<int>(graphicsBounds.W()))
  , mInitialHeight(static_cast<int>(graphicsBounds.H()))
{
}

void ICornerResizerControl::PlaceInCorner(int graphicsWidth, int graphicsHeight)
{
  const float w = static_cast<float>(graphicsWidth);
  const float h = static_cast<float>(graphicsHeight);
  SetBounds({w - mSize, h - mSize, w, h});
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IArea& r = GetBounds();
  const IArgb& color = mDragging ? mDragColor : mMouseOver ? mMouseOverColor : mColor;
  g.FillTriangle(color, r.R, r.T, r.R, r.B, r.L, r.B);
}

void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  mDragging = true;
  mDownX = x;
  mDownY = y;
  MarkDirty(false);
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&)
{
  mDragging = false;
  MarkDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  IGraphics* ui = GetUI();
  if (!mDragging || !ui || !ui->GetDelegate() || mDownX <= 0.f || mDownY <= 0.f)
    return;
  // The pointer's editor coordinates shrink as the scale grows, so s * x / x0 stays the ratio
  // of the pointer's pixel positions to the scale at the press.
  const float s = ui->GetDrawScale();
  const float scale = std::min(s * x / mDownX, s * y / mDownY);
  ui->GetDelegate()->ResizeEditor(ui->GraphicsWidth(), ui->GraphicsHeight(), scale, true);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  if (IGEditorDelegate* dlg = GetUI() ? GetUI()->GetDelegate() : nullptr)
    dlg->ResizeEditor(mInitialWidth, mInitialHeight, 1.f, true);
}

void ICornerResizerControl::OnMouseOver(float, float, const IMouseMod&)
{
  if (!mMouseOver)
    MarkDirty(false);
  mMouseOver = true;
}

void ICornerResizerControl::OnMouseOut()
{
  mMouseOver = false;
  MarkDirty(false);
}

} // namespace iplug
