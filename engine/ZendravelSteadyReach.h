// The memories a steady bell can hold: whether a section's memory lies where its design could have brought it.
#pragma once

#include "ZendravelBiquad.h"

#include <array>
#include <vector>

// For one design, a set of memories that the section, held steady and fed inputs within +-1, can
// reach and never leaves (scaled by the input level for other levels). A memory inside it rings no
// louder than the steady section can for any input within that level: at most the sum of the
// magnitudes of its impulse response, for any length of block.
class SteadyReach
{
public:
  explicit SteadyReach(const BiquadSection& design);

  // Whether the memory of a section with this design lies within the set for inputs within its
  // inputPeak. False for a memory that is not finite. The outline is traced at the first memory
  // that the disc does not hold, so designs whose memories all lie in the disc never pay for it.
  bool Holds(const BiquadSection& section);

private:
  struct Point
  {
    double z1;
    double z2;
  };
  // Reachable memories the outline is built from, at most.
  static constexpr int kMaxPoints = 1024;

  void TraceOutline();

  BiquadSection mDesign;
  bool mTraced = false;

  // Complex poles: the memory, seen as (v, w) = (z2 + h z1, root z1), turns by the pole angle and
  // shrinks by the pole radius at every sample, and the set contains the disc of the given radius.
  bool mTurning = false;
  double mH = 0.0;
  double mRoot = 0.0;
  double mDiscRadius = 0.0;
  // And the convex hull of reachable memories, counter-clockwise: a memory in either is held.
  std::array<Point, kMaxPoints> mOutline{};
  int mOutlineCount = 0;
};

// Takes over the design's coefficients for the next block. The memory carries on, except that a
// memory that is not finite (a non-finite sample would otherwise silence the channel for good), or
// one that new coefficients find outside their steady reach (switching designs could otherwise
// pump it up without end), starts again from zero. Unchanged coefficients skip the reach test, so a
// steady setting plays exactly as an untouched section. reach is the design's, needed only where the
// coefficients change (without it such a memory starts from zero).
void Redesign(BiquadSection& section, const BiquadSection& design, SteadyReach* reach);

// Whether the section's coefficients are those of the design.
bool SameCoefficients(const BiquadSection& section, const BiquadSection& design);

// Redesign for one bell of every channel: every entry holds the same coefficients, so the first tells
// whether the design changed, and only then is its reach worked out, once for all channels.
void RedesignBand(std::vector<EqChannelState>& states, BiquadSection EqChannelState::*band, const BiquadSection& design);
