// The equaliser's second-order sections: the peaking design, the per-sample step and the response.
#include "ZendravelBiquad.h"

#include <algorithm>
#include <cmath>
#include <complex>

void DesignPeakingBiquad(BiquadSection& section, double sampleRate, double freqHz, double gainDb, double q)
{
  constexpr double kTwoPi = 6.283185307179586;
  const double a = std::pow(10.0, gainDb / 40.0);
  const double clampedQ = std::min(18.0, std::max(0.1, q));
  // The lower bound first: where the two cross (rates below 44.44 Hz) the upper one wins.
  const double f = std::min(std::min(0.45 * sampleRate, 20000.0), std::max(20.0, freqHz));
  const double w0 = f * kTwoPi / sampleRate;
  const double alpha = std::sin(w0) / (clampedQ + clampedQ);
  const double a0 = 1.0 + alpha / a;
  const double cosTerm = (-2.0 * std::cos(w0)) / a0;
  section.b0 = (1.0 + alpha * a) / a0;
  section.b1 = cosTerm;
  section.b2 = (1.0 - alpha * a) / a0;
  section.a1 = cosTerm;
  section.a2 = (1.0 - alpha / a) / a0;
}

double BiquadMagnitude(const BiquadSection& section, double w)
{
  const std::complex<double> z1 = std::exp(std::complex<double>(0.0, -w));
  const std::complex<double> z2 = std::exp(std::complex<double>(0.0, -2.0 * w));
  const std::complex<double> numerator = section.b0 + section.b1 * z1 + section.b2 * z2;
  const std::complex<double> denominator = 1.0 + section.a1 * z1 + section.a2 * z2;
  const std::complex<double> h = numerator / denominator;
  return std::hypot(h.real(), h.imag());
}
