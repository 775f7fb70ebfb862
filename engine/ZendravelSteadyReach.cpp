// The memories a steady bell can hold: whether a section's memory lies where its design could have brought it.
#include "ZendravelSteadyReach.h"

#include <algorithm>
#include <cmath>
#include <complex>

// Without input the memory s = (z1, z2) moves as s' = A s with A = [[-a1, 1], [-a2, 0]], and the
// sample x adds B x with B = (b1 - a1 b0, b2 - a2 b0). Fed inputs within +-1 for ever, the steady
// section reaches the set R of all sums sum_k A^k B x_k: a convex set, symmetric about zero, that A s
// + B x never leaves for s in R and |x| <= 1, and for every memory in it the output y = z1 + b0 x is
// that of some input within +-1, so at most sum_n |h(n)|. The test accepts a memory only inside a
// subset of R, so it answers for every length of block; a bound on z1 and z2 alone could not, as a
// low, narrow bell turns a memory within such a bound into a ring 1 / sin(w0) times larger.
//
// With h = -a1 / 2 and D = h^2 - a2 < 0, the coordinates v = z2 + h z1 and w = sqrt(-D) z1 turn A into
// r Rot(t), the rotation by the pole angle t scaled by the pole radius r = sqrt(a2), and B into b. R
// then reaches |b| S(f) in the direction at angle f, with S(f) = sum_k r^k |cos(k t - f)|. Expanding
// |cos u| = 2/pi + 4/pi sum_m (-1)^(m+1) cos(2 m u) / (4 m^2 - 1) gives S(f) >= 2 / (pi (1 - r)) - 4/pi
// sum_m 1 / ((4 m^2 - 1) |1 - r e^(2 i m t)|), the first terms summed and the rest bounded with
// |1 - r e^(..)| >= 1 - r: a disc that R contains. It fills R nearly where the poles turn many times
// while they decay (2 pi / t samples against 1 / (1 - r): a narrow bell); where they turn slowly, or
// are real, the inputs that reach furthest switch sign once, or alternate with a negative pole, and
// the hull of the memories that such inputs, square waves and sines leave lies in R as well. A memory
// in either is held.
namespace {

constexpr double kPi = 3.141592653589793;
// Fourier terms summed exactly in the disc's radius.
constexpr int kExactTerms = 16;
// Phases of each sine over half a turn; the other half are the same memories negated.
constexpr int kSinePhases = 8;
// Phases of each square wave over its half period, and the longest half period taken.
constexpr int kSquarePhases = 4;
constexpr double kLongestSquare = 65536.0;

struct Matrix
{
  double m11, m12, m21, m22;
};

Matrix Multiply(const Matrix& a, const Matrix& b)
{
  return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22, a.m21 * b.m11 + a.m22 * b.m21,
          a.m21 * b.m12 + a.m22 * b.m22};
}

// The switch points: every sample up to 8, then two per octave (8, 12, 16, 24, ...).
int64_t NextSwitch(int64_t n)
{
  if (n < 8)
    return n + 1;
  return (n & (n - 1)) == 0 ? n / 2 * 3 : n / 3 * 4;
}

Matrix Power(Matrix a, int64_t n)
{
  Matrix result{1.0, 0.0, 0.0, 1.0};
  for (; n > 0; n >>= 1, a = Multiply(a, a))
    if (n & 1)
      result = Multiply(result, a);
  return result;
}

} // namespace

// The disc, for complex poles; the outline waits until a memory needs it.
SteadyReach::SteadyReach(const BiquadSection& design) : mDesign(design)
{
  const double h = -0.5 * design.a1;
  const double discriminant = h * h - design.a2;
  if (!(discriminant < 0.0 && design.a2 < 1.0))
    return;
  mTurning = true;
  mH = h;
  mRoot = std::sqrt(-discriminant);
  const double radius = std::sqrt(design.a2);
  const std::complex<double> turn = std::pow(std::complex<double>(h, mRoot) / radius, 2);
  std::complex<double> turnM = 1.0;
  double ripple = 1.0 / (2.0 * (2 * kExactTerms + 1) * (1.0 - radius));
  for (int m = 1; m <= kExactTerms; ++m)
  {
    turnM *= turn;
    ripple += 1.0 / ((4.0 * m * m - 1.0) * std::abs(1.0 - radius * turnM));
  }
  const double extent = std::max(0.0, 2.0 / (kPi * (1.0 - radius)) - 4.0 / kPi * ripple);
  const double b1 = design.b1 - design.a1 * design.b0;
  const double b2 = design.b2 - design.a2 * design.b0;
  mDiscRadius = std::hypot(b2 + h * b1, mRoot * b1) * extent;
}

// Memories that inputs within +-1 leave: +1 for ever and -1 for the last n samples, or the same with
// inputs alternating in sign; with a positive and a negative pole, alternating for the last n samples
// and constant before, and the other way round; square waves of half periods 2, 4, 8, ...; and unit
// sines from two octaves below the bell's centre to two above, at sixteen phases. All lie in R, and
// so does their hull.
void SteadyReach::TraceOutline()
{
  mTraced = true;
  const BiquadSection& design = mDesign;
  const double a1 = design.a1;
  const double a2 = design.a2;
  const double h = -0.5 * a1;
  const double discriminant = h * h - a2;
  const double radius = discriminant >= 0.0 ? std::abs(h) + std::sqrt(discriminant) : std::sqrt(a2);
  const double below1 = 1.0 + a1 + a2; // det(I - A)
  const double aboveMinus1 = 1.0 - a1 + a2; // det(I + A)
  if (!(radius < 1.0 && below1 > 0.0 && aboveMinus1 > 0.0))
    return; // a section that would not decay holds no memory
  const double b1 = design.b1 - a1 * design.b0;
  const double b2 = design.b2 - a2 * design.b0;
  const Point steady{(b1 + b2) / below1, (-a2 * b1 + (1.0 + a1) * b2) / below1};                // +1 for ever
  const Point alternating{(b1 - b2) / aboveMinus1, (a2 * b1 + (1.0 - a1) * b2) / aboveMinus1}; // newest +1
  const Matrix a{-a1, 1.0, -a2, 0.0};

  std::array<Point, kMaxPoints> points;
  int count = 0;
  const auto add = [&](double z1, double z2) {
    points[count++] = {z1, z2};
    points[count++] = {-z1, -z2};
  };
  add(steady.z1, steady.z2);
  add(alternating.z1, alternating.z2);
  // Switches older than this lie where the poles have died away to e^-40.
  const double span = std::min(40.0 / (1.0 - radius), 1e9);
  for (int64_t n = 1; n <= span && count + 8 <= kMaxPoints; n = NextSwitch(n))
  {
    const Matrix an = Power(a, n);
    const double sign = n % 2 ? -1.0 : 1.0;
    const Point s{an.m11 * steady.z1 + an.m12 * steady.z2, an.m21 * steady.z1 + an.m22 * steady.z2};
    const Point t{sign * (an.m11 * alternating.z1 + an.m12 * alternating.z2),
                  sign * (an.m21 * alternating.z1 + an.m22 * alternating.z2)};
    if (a2 >= 0.0 && h >= 0.0)
      add(2.0 * s.z1 - steady.z1, 2.0 * s.z2 - steady.z2);
    else if (a2 >= 0.0)
      add(2.0 * t.z1 - alternating.z1, 2.0 * t.z2 - alternating.z2);
    else
      for (double side : {1.0, -1.0})
      {
        add(alternating.z1 - t.z1 + side * s.z1, alternating.z2 - t.z2 + side * s.z2);
        add(steady.z1 - s.z1 + side * t.z1, steady.z2 - s.z2 + side * t.z2);
      }
  }

  // A square wave of half period m, at the switch to -1: s* = (I + A^m)^-1 (I - A^m) g1; j samples
  // later A^j s* - (I - A^j) g1.
  for (int64_t m = 2; m <= std::min(span, kLongestSquare) && count + 2 * kSquarePhases <= kMaxPoints; m *= 2)
  {
    const Matrix am = Power(a, m);
    const double r1 = steady.z1 - (am.m11 * steady.z1 + am.m12 * steady.z2);
    const double r2 = steady.z2 - (am.m21 * steady.z1 + am.m22 * steady.z2);
    const double det = (1.0 + am.m11) * (1.0 + am.m22) - am.m12 * am.m21;
    const Point atSwitch{((1.0 + am.m22) * r1 - am.m12 * r2) / det, ((1.0 + am.m11) * r2 - am.m21 * r1) / det};
    for (int k = 0; k < kSquarePhases; ++k)
    {
      const Matrix aj = Power(a, m * k / kSquarePhases);
      add(aj.m11 * atSwitch.z1 + aj.m12 * atSwitch.z2 - steady.z1 + (aj.m11 * steady.z1 + aj.m12 * steady.z2),
          aj.m21 * atSwitch.z1 + aj.m22 * atSwitch.z2 - steady.z2 + (aj.m21 * steady.z1 + aj.m22 * steady.z2));
    }
  }

  // A unit sine of frequency f leaves Re(e^(i phase) c), c = (I - A e^(-i f))^-1 B.
  const double centre = std::acos(std::clamp(-a1 / (1.0 + a2), -1.0, 1.0)); // cos w0 = -a1 / (1 + a2)
  for (int octave = -2; octave <= 2 && count + 2 * kSinePhases <= kMaxPoints; ++octave)
  {
    const std::complex<double> e = std::polar(1.0, -std::min(kPi, centre * std::exp2(octave)));
    const std::complex<double> m11 = 1.0 + a1 * e, m12 = -e, m21 = a2 * e, m22 = 1.0;
    const std::complex<double> det = m11 * m22 - m12 * m21;
    const std::complex<double> c1 = (m22 * b1 - m12 * b2) / det;
    const std::complex<double> c2 = (m11 * b2 - m21 * b1) / det;
    for (int k = 0; k < kSinePhases; ++k)
    {
      const std::complex<double> phase = std::polar(1.0, kPi * k / kSinePhases);
      add((phase * c1).real(), (phase * c2).real());
    }
  }

  // Andrew's monotone chain: the hull counter-clockwise, without collinear points.
  std::sort(points.begin(), points.begin() + count,
            [](const Point& p, const Point& q) { return p.z1 < q.z1 || (p.z1 == q.z1 && p.z2 < q.z2); });
  const auto turnsLeft = [](const Point& o, const Point& p, const Point& q) {
    return (p.z1 - o.z1) * (q.z2 - o.z2) - (p.z2 - o.z2) * (q.z1 - o.z1) > 0.0;
  };
  int hull = 0;
  for (int pass = 0; pass < 2; ++pass)
  {
    const int start = hull;
    for (int k = 0; k < count; ++k)
    {
      const Point& p = points[pass == 0 ? k : count - 1 - k];
      while (hull >= start + 2 && !turnsLeft(mOutline[hull - 2], mOutline[hull - 1], p))
        --hull;
      mOutline[hull++] = p;
    }
    --hull; // the last point starts the other chain
  }
  mOutlineCount = hull;
}

bool SteadyReach::Holds(const BiquadSection& section)
{
  const double z1 = section.z1;
  const double z2 = section.z2;
  if (!std::isfinite(z1) || !std::isfinite(z2))
    return false;
  if (z1 == 0.0 && z2 == 0.0)
    return true;
  const double level = section.inputPeak;
  if (mTurning)
  {
    const double v = z2 + mH * z1;
    const double w = mRoot * z1;
    const double reach = level * mDiscRadius;
    if (v * v + w * w <= reach * reach)
      return true;
  }
  if (!mTraced)
    TraceOutline();
  if (mOutlineCount < 3 || !(level > 0.0))
    return false;
  const Point s{z1 / level, z2 / level};
  for (int i = 0; i < mOutlineCount; ++i)
  {
    const Point& p = mOutline[i];
    const Point& q = mOutline[i + 1 < mOutlineCount ? i + 1 : 0];
    if ((q.z1 - p.z1) * (s.z2 - p.z2) - (q.z2 - p.z2) * (s.z1 - p.z1) < 0.0)
      return false;
  }
  return true;
}

bool SameCoefficients(const BiquadSection& section, const BiquadSection& design)
{
  return section.b0 == design.b0 && section.b1 == design.b1 && section.b2 == design.b2 && section.a1 == design.a1 &&
         section.a2 == design.a2;
}

void Redesign(BiquadSection& section, const BiquadSection& design, SteadyReach* reach)
{
  const bool changed = !SameCoefficients(section, design);
  section.b0 = design.b0;
  section.b1 = design.b1;
  section.b2 = design.b2;
  section.a1 = design.a1;
  section.a2 = design.a2;
  const bool finite = std::isfinite(section.z1) && std::isfinite(section.z2);
  const bool kept = finite && (!changed || (reach && reach->Holds(section)));
  if (kept)
    return;
  section.z1 = section.z2 = 0.0;
  if (!finite) // the sample that poisoned the memory counts no more
    section.inputPeak = 0.0;
}

namespace {

// Kept out of line, so that the reach's outline takes stack only in blocks whose design changed.
[[gnu::noinline]] void RedesignChanged(std::vector<EqChannelState>& states, BiquadSection EqChannelState::*band,
                                       const BiquadSection& design)
{
  SteadyReach reach(design);
  for (EqChannelState& state : states)
    Redesign(state.*band, design, &reach);
}

} // namespace

void RedesignBand(std::vector<EqChannelState>& states, BiquadSection EqChannelState::*band, const BiquadSection& design)
{
  if (states.empty() || !SameCoefficients(states.front().*band, design))
  {
    RedesignChanged(states, band, design);
    return;
  }
  for (EqChannelState& state : states)
    Redesign(state.*band, design, nullptr);
}
