// The analyzer display: the newest spectrum frame and the equaliser curve over a grid, with a caption.
#pragma once

#include "IControl.h"
#include "ZendravelConstants.h"

#include <array>

class zendravel;

class ZendravelAnalyzerControl : public iplug::IControl
{
public:
  ZendravelAnalyzerControl(const iplug::IArea& bounds, zendravel* plug);

  // kMsgRedraw marks the display for repaint; every other message is ignored.
  void HandleDelegateMessage(int msgTag, int dataSize, const void* data) override;
  void Draw(iplug::IGraphics& g) override { DrawAnalyzer(g); }

  // Repaints the whole panel from the engine's current frame and parameter values.
  void DrawAnalyzer(iplug::IGraphics& g);

private:
  using Levels = std::array<float, kDisplayPoints>;

  // Strokes levels 0..1 as an open path across the inner rectangle, level 0 on its bottom edge.
  static void StrokeLevels(iplug::IGraphics& g, const Levels& levels, const iplug::IArea& inner,
                           const iplug::IArgb& color, float thickness);

  zendravel* mPlug;
  Levels mSpectrum{};
  Levels mEqCurve{};
};
