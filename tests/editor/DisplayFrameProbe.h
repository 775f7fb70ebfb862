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
    const int32_t frame = p.mDisplayWriteIndex.load();
    p.mDisplayFrames[frame] = levels;
    p.mDisplayReadyIndex.store(frame, std::memory_order_release);
    p.mDisplayWriteIndex.store((frame + 1) % kDisplayFrameCount);
  }
};
