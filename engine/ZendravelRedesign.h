// A bell's redesign: new coefficients for the next block, and what becomes of the memory they meet.
#pragma once

#include "ZendravelBiquad.h"

#include <vector>

// What one design lets a section's memory (z1, z2) hold. The memory is measured by a norm in which
// the steady section shrinks its own memory at every sample, and a memory within Reach() times the
// input level lies in a set that the steady section, fed inputs within that level, never leaves and
// that holds every memory it can reach from zero.
class SteadyBound
{
public:
  explicit SteadyBound(const BiquadSection& design);

  double Norm(double z1, double z2) const;
  // Per unit of input level.
  double Reach() const { return mReach; }
  // The largest norm under this design of a memory whose norm under `other` is 1.
  double Stretch(const SteadyBound& other) const;
  // A memory of norm N gives outputs that differ from those of an empty memory by at most N / Sigma(),
  // from now on for as long as the design holds.
  double Sigma() const { return mSigma; }
  // Frames after which whatever the design was handed has shrunk to an eighth: from then on its
  // memory is one that it built itself.
  double SettleFrames() const { return mSettleFrames; }

private:
  // The norm is the length of (v, w) = (z2 + h z1, sigma z1).
  double mH = 0.0;
  double mSigma = 1.0;
  double mReach = 0.0;
  double mSettleFrames = 0.0;
};

// Hands one bell of every channel the design's coefficients for the next block (every entry holds
// the same coefficients, so the bounds are worked out once for all channels, and only when they
// change). Each memory carries on as it is, unless
// - it is not finite (a non-finite sample would otherwise silence the channel for good): it starts
//   again from zero;
// - or it lies beyond what the new design can hold for the section's input level, and beyond what
//   the old design, if it has held long enough to settle, could hand on: it is scaled back onto that
//   bound. Only designs switching faster than they settle pump a memory that far.
void RedesignBand(std::vector<EqChannelState>& states, BiquadSection EqChannelState::*band, const BiquadSection& design,
                  double sampleRate);
