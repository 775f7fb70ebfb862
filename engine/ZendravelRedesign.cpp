// A bell's redesign: new coefficients for the next block, and what becomes of the memory they meet.
#include "ZendravelRedesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
// Fourier terms of |cos| summed exactly in the bounds of a narrow bell's reach.
constexpr int kExactTerms = 16;
// How far beyond its own reach a narrow bell's memory may lie, so that automation, which moves a
// memory a little further than its design alone could, leaves it alone.
constexpr double kNarrowMargin = 1.25;
// What counts as settled: a handed-over memory shrunk to this part.
constexpr double kSettled = 1.0 / 8.0;
// A design that has held for a steady spell of this many seconds (and settled) hands on all it could
// hold: a preset change or a Playrate step plays as plain bells do.
constexpr double kSteadySpell = 0.05;
// One that has settled but held for a shorter spell (automation in long host blocks) hands on up to
// this many times the new design's reach, or a ring up to this many times as loud as its own could
// be. More would let designs that settle within a block (wide bells switched every block) hand a
// narrow bell more than two bells in series can take.
constexpr double kHandOver = 4.0;
constexpr double kRingGrowth = 2.0;

} // namespace

// Without input the memory s = (z1, z2) moves as s' = A s with A = [[-a1, 1], [-a2, 0]], and the
// sample x adds B x with B = (b1 - a1 b0, b2 - a2 b0). With h = -a1 / 2, D = h^2 - a2 and any
// sigma > 0, the coordinates (v, w) = (z2 + h z1, sigma z1) turn A into [[h, D / sigma], [sigma, h]]
// and B into b = (B2 + h B1, sigma B1):
// - complex poles, sigma = sqrt(-D): the pole radius r = sqrt(a2) times a rotation by the pole angle t;
// - real poles, sigma = sqrt(D): a symmetric matrix, whose norm is the larger pole magnitude |h| + sigma;
// - poles near a double pole, where sqrt(|D|) would leave z1 all but unseen: sigma = (1 - |h|) / 2,
//   above sqrt(|D|), and a norm of at most |h| + sigma < 1.
// So the length of (v, w) shrinks by a factor k < 1 at every sample and grows by at most |b| |x|: the
// ball of radius |b| L / (1 - k) holds every memory reached from zero by inputs within +-L, and the
// steady section never leaves it.
//
// For complex poles the memories reached form a set R that is nearly round where the poles turn many
// times while they decay (a narrow bell): it reaches |b| S(f) in the direction at angle f, with
// S(f) = sum_k r^k |cos(k t - f)|. Expanding |cos u| = 2/pi + 4/pi sum_m (-1)^(m+1) cos(2 m u) /
// (4 m^2 - 1) puts S between 2 / (pi (1 - r)) -+ 4/pi sum_m 1 / ((4 m^2 - 1) |1 - r e^(2 i m t)|),
// the first terms summed and the rest bounded with |1 - r e^(..)| >= 1 - r. Where the margin times
// the lower bound reaches the upper one, the disc of that radius lies inside the margin times R, a
// set the steady section never leaves either, and holds all of R: it is the tighter bound then.
SteadyBound::SteadyBound(const BiquadSection& design)
{
  const double h = -0.5 * design.a1;
  const double discriminant = h * h - design.a2;
  const double root = std::sqrt(std::abs(discriminant));
  const double floor = 0.5 * (1.0 - std::abs(h));
  mH = h;
  mSigma = std::max(root, floor);
  const bool turning = discriminant < 0.0 && root >= floor;
  const double shrink = turning ? std::sqrt(design.a2) : std::abs(h) + mSigma;
  if (!(shrink < 1.0))
  {
    // A design that would not decay bounds nothing.
    mReach = mSettleFrames = std::numeric_limits<double>::infinity();
    return;
  }
  mSettleFrames = std::log(kSettled) / std::log(shrink);
  const double b1 = design.b1 - design.a1 * design.b0;
  const double b2 = design.b2 - design.a2 * design.b0;
  const double input = std::hypot(b2 + h * b1, mSigma * b1);
  mReach = input / (1.0 - shrink);
  if (!turning)
    return;

  const std::complex<double> turn = std::pow(std::complex<double>(h, root) / shrink, 2);
  std::complex<double> turnM = 1.0;
  double ripple = 1.0 / (2.0 * (2 * kExactTerms + 1) * (1.0 - shrink));
  for (int m = 1; m <= kExactTerms; ++m)
  {
    turnM *= turn;
    ripple += 1.0 / ((4.0 * m * m - 1.0) * std::abs(1.0 - shrink * turnM));
  }
  const double lower = 2.0 / (kPi * (1.0 - shrink)) - 4.0 / kPi * ripple;
  const double upper = 2.0 / (kPi * (1.0 - shrink)) + 4.0 / kPi * ripple;
  if (kNarrowMargin * lower >= upper)
    mReach = std::min(mReach, kNarrowMargin * lower * input);
}

double SteadyBound::Norm(double z1, double z2) const
{
  return std::hypot(z2 + mH * z1, mSigma * z1);
}

// The map from the other design's (v, w) to this one's is [[1, (h - h') / sigma'], [0, sigma / sigma']];
// the largest singular value of [[1, c], [0, d]] is sqrt((S + sqrt(S^2 - 4 d^2)) / 2), S = 1 + c^2 + d^2.
double SteadyBound::Stretch(const SteadyBound& other) const
{
  const double c = (mH - other.mH) / other.mSigma;
  const double d = mSigma / other.mSigma;
  const double s = 1.0 + c * c + d * d;
  return std::sqrt(0.5 * (s + std::sqrt(std::max(0.0, s * s - 4.0 * d * d))));
}

namespace {

bool SameCoefficients(const BiquadSection& section, const BiquadSection& design)
{
  return section.b0 == design.b0 && section.b1 == design.b1 && section.b2 == design.b2 && section.a1 == design.a1 &&
         section.a2 == design.a2;
}

// What a change from one design to another lets a memory carry: the new design's norm, and the
// largest norm in it, per unit of input level. That is the new design's reach, unless the old design
// has settled: then its memory is one it built itself, and may ring on under the new coefficients as
// far as any memory it could hold would, after a steady spell in full, else within the hand-over's
// bounds. A design that has not settled hands on what the one before handed it, and switching that
// way every block is what pumps a memory up.
struct CarryLimit
{
  CarryLimit(const BiquadSection& before, const BiquadSection& design, double sampleRate)
    : bound(design), perLevel(bound.Reach())
  {
    const SteadyBound old(before);
    if (before.heldFrames < old.SettleFrames())
      return;
    const double handedOn = bound.Stretch(old) * old.Reach();
    if (before.heldFrames >= kSteadySpell * sampleRate)
    {
      perLevel = std::max(perLevel, handedOn);
      return;
    }
    const double louderRing = kRingGrowth * old.Reach() / old.Sigma() * bound.Sigma();
    perLevel = std::max(perLevel, std::min(handedOn, std::max(kHandOver * perLevel, louderRing)));
  }

  SteadyBound bound;
  double perLevel;
};

// limit is null where the coefficients do not change.
void Carry(BiquadSection& section, const BiquadSection& design, const CarryLimit* limit)
{
  section.b0 = design.b0;
  section.b1 = design.b1;
  section.b2 = design.b2;
  section.a1 = design.a1;
  section.a2 = design.a2;
  if (limit)
    section.heldFrames = 0.0;
  if (!std::isfinite(section.z1) || !std::isfinite(section.z2))
  {
    section.z1 = section.z2 = 0.0;
    section.inputPeak = 0.0; // the sample that poisoned the memory counts no more
    return;
  }
  if (!limit)
    return;
  const double norm = limit->bound.Norm(section.z1, section.z2);
  const double allowed = limit->perLevel * section.inputPeak;
  if (norm > allowed)
  {
    const double scale = allowed / norm;
    section.z1 *= scale;
    section.z2 *= scale;
  }
}

} // namespace

void RedesignBand(std::vector<EqChannelState>& states, BiquadSection EqChannelState::*band, const BiquadSection& design,
                  double sampleRate)
{
  if (states.empty())
    return;
  if (SameCoefficients(states.front().*band, design))
  {
    for (EqChannelState& state : states)
      Carry(state.*band, design, nullptr);
    return;
  }
  const CarryLimit limit(states.front().*band, design, sampleRate);
  for (EqChannelState& state : states)
    Carry(state.*band, design, &limit);
}
