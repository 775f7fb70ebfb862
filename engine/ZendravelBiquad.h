// The equaliser's second-order sections: the peaking design, the per-sample step and the response.
#pragma once

// One section in transposed direct form II: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// The defaults are the identity section.
struct BiquadSection
{
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double z1 = 0.0;
  double z2 = 0.0;
  // The largest input magnitude the section has been fed since it was created, and the frames it has
  // run since its coefficients last changed: what its memory may hold when they change again.
  double inputPeak = 0.0;
  double heldFrames = 0.0;
};

// The two bells of one channel, in processing order.
struct EqChannelState
{
  BiquadSection band1;
  BiquadSection band2;
};

// Writes the coefficients of a peaking bell, leaving the memory alone. Q is held within 0.1..18 and
// the frequency within 20 Hz..min(0.45 x sampleRate, 20 kHz); the caller keeps the rate at 1 Hz or more.
void DesignPeakingBiquad(BiquadSection& section, double sampleRate, double freqHz, double gainDb, double q);

// With a0 = 1 and A = 1 the section reproduces its input exactly: b0 is 1, and b1 x - a1 y and
// b2 x - a2 y cancel to zero, so the memory stays zero.
inline double ProcessBiquad(BiquadSection& section, double x)
{
  const double y = section.b0 * x + section.z1;
  section.z1 = section.b1 * x - section.a1 * y + section.z2;
  section.z2 = section.b2 * x - section.a2 * y;
  return y;
}

// |H(e^jw)| of the section's coefficients at the angular frequency w (radians per sample).
double BiquadMagnitude(const BiquadSection& section, double w);
