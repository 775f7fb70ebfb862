// Publishes a display frame into a plug-in object the way the analysis does, so that the display
// tests choose what the analyzer shows.
#pragma once

#include "zendravel.h"

#include <array>

// The plug-in class names this friend for tests.
struct ZendravelProbe
{
  static void PublishFrame(zendravel& p, const std::array<float, kDisplayPoints>& levels)
  {
    p.mDisplayFrames[p.mDisplayWriteIndex.load()] = levels;
    p.PublishDisplayFrame();
  }
};
