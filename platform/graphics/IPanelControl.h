// A rectangle filled with a paint; takes no pointer input.
#pragma once

#include "IControl.h"

namespace iplug {

class IPanelControl : public IControl
{
public:
  IPanelControl(const IArea& bounds, const IPaint& paint);

  void Draw(IGraphics& g) override;

private:
  IPaint mPaint;
};

} // namespace iplug
