// What the engine shares with its editor: parameter indices, analysis sizes and the redraw message's address.
#pragma once

#include <cstdint>

enum EParams : int
{
  kPlayrate = 0,
  kB1Freq,
  kB1Gain,
  kB1Q,
  kB1Invert,
  kB2Freq,
  kB2Gain,
  kB2Q,
  kB2Invert,
  kEqFollowPlayrate,
  kAnalyzer,
  kRtaScale,
  kNumParams
};

// Capture block, window and FFT length.
inline constexpr int kFftSize = 32768;
// Levels per display frame.
inline constexpr int kDisplayPoints = 256;
// The analyzer's display frames: one ready for the editor, one being written, one spare.
inline constexpr int kDisplayFrameCount = 3;

// The control tag of the analyzer display, and the message that asks it to redraw.
inline constexpr int kCtrlTagAnalyzer = 0;
inline constexpr int kMsgRedraw = 0;
