// A panel: its rectangle filled with its paint.
#include "IPanelControl.h"

#include "IGraphics.h"

namespace iplug {

IPanelControl::IPanelControl(const IArea& bounds, const IPaint& paint)
  : IControl(bounds)
  , mPaint(paint)
{
  SetIgnoreMouse(true);
}

void IPanelControl::Draw(IGraphics& g)
{
  g.FillBounds(mPaint.Color(), GetBounds());
}

} // namespace iplug
