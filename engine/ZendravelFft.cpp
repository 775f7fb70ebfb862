// The analyzer's forward FFT: radix 2, in place, twiddles from a per-stage recurrence.
#include "ZendravelFft.h"

#include <cmath>
#include <cstddef>
#include <utility>

// The two-point vectors pass between functions that are all inlined into one built for AVX, so
// the calling convention for 32-byte vectors without AVX, which GCC warns about, never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Points whose early stages run together while they stay in cache (64 KiB; four passes of three
// stages, leaving one pass of three for the stages that span blocks of 32768 points).
constexpr size_t kCacheBlock = 4096;

// Bits of the index ends that the bit reversal exchanges as one tile (16 x 16 points).
constexpr unsigned kTileBits = 4;
constexpr size_t kTileSide = size_t{1} << kTileBits;

struct Twiddle
{
  double re;
  double im;
};

// The next factor of a stage's recurrence, w x step.
[[gnu::always_inline]] inline Twiddle Next(Twiddle w, Twiddle step)
{
  return {w.re * step.re - w.im * step.im, w.re * step.im + w.im * step.re};
}

inline Twiddle StageStep(size_t len)
{
  const double angle = -kTwoPi / static_cast<double>(len);
  return {std::cos(angle), std::sin(angle)};
}

size_t ReverseBits(size_t value, unsigned bits)
{
  size_t reversed = 0;
  for (unsigned b = 0; b < bits; ++b, value >>= 1)
    reversed = (reversed << 1) | (value & 1);
  return reversed;
}

// Entry i takes the value of entry reverse(i). An index is split into its top and bottom
// kTileBits and the bits between; reversal swaps and reverses the ends and reverses the middle,
// so the points of two middles are exchanged as two 16 x 16 tiles, each read and written in rows
// of 16 neighbours rather than one point at a time across the whole array.
void BitReverse(std::complex<double>* a, size_t n, unsigned bits)
{
  if (bits < 2 * kTileBits + 1)
  {
    for (size_t i = 0; i < n; ++i)
    {
      const size_t j = ReverseBits(i, bits);
      if (i < j)
        std::swap(a[i], a[j]);
    }
    return;
  }
  const unsigned middleBits = bits - 2 * kTileBits;
  const unsigned topShift = middleBits + kTileBits;
  size_t reversedEnd[kTileSide];
  for (size_t e = 0; e < kTileSide; ++e)
    reversedEnd[e] = ReverseBits(e, kTileBits);

  std::complex<double> tile[kTileSide][kTileSide];
  std::complex<double> partner[kTileSide][kTileSide];
  const auto at = [&](size_t top, size_t middle, size_t bottom) -> std::complex<double>& {
    return a[(top << topShift) | (middle << kTileBits) | bottom];
  };
  for (size_t middle = 0; middle < (size_t{1} << middleBits); ++middle)
  {
    const size_t mirrored = ReverseBits(middle, middleBits);
    if (mirrored < middle)
      continue;
    for (size_t top = 0; top < kTileSide; ++top)
      for (size_t bottom = 0; bottom < kTileSide; ++bottom)
      {
        tile[top][bottom] = at(top, middle, bottom);
        partner[top][bottom] = at(top, mirrored, bottom);
      }
    for (size_t top = 0; top < kTileSide; ++top)
      for (size_t bottom = 0; bottom < kTileSide; ++bottom)
      {
        at(top, middle, bottom) = partner[reversedEnd[bottom]][reversedEnd[top]];
        at(top, mirrored, bottom) = tile[reversedEnd[bottom]][reversedEnd[top]];
      }
  }
}

// Lanes points side by side, as (re, im) pairs, in one vector of the compiler's vector extension:
// two doubles for one point, four for two. Plain operators and __builtin_shufflevector, which GCC
// and Clang both offer, keep the code free of instruction-set intrinsics, so the same source
// compiles to SSE2 or, inside a function built for AVX, to AVX.
typedef double OnePoint __attribute__((vector_size(16)));
typedef double TwoPoints __attribute__((vector_size(32)));
typedef double OnePointUnaligned __attribute__((vector_size(16), aligned(8), may_alias));
typedef double TwoPointsUnaligned __attribute__((vector_size(32), aligned(8), may_alias));

template <int Lanes>
struct Points;

template <>
struct Points<1>
{
  using Vec = OnePoint;
  [[gnu::always_inline]] static Vec Load(const double* p) { return *reinterpret_cast<const OnePointUnaligned*>(p); }
  [[gnu::always_inline]] static void Store(double* p, Vec v) { *reinterpret_cast<OnePointUnaligned*>(p) = v; }
  // (re, im) -> (im, re) in every point.
  [[gnu::always_inline]] static Vec SwapParts(Vec v) { return __builtin_shufflevector(v, v, 1, 0); }
  [[gnu::always_inline]] static Vec LoadApart(const double* p, size_t) { return Load(p); }
  [[gnu::always_inline]] static void StoreApart(double* p, size_t, Vec v) { Store(p, v); }
};

template <>
struct Points<2>
{
  using Vec = TwoPoints;
  [[gnu::always_inline]] static Vec Load(const double* p) { return *reinterpret_cast<const TwoPointsUnaligned*>(p); }
  [[gnu::always_inline]] static void Store(double* p, Vec v) { *reinterpret_cast<TwoPointsUnaligned*>(p) = v; }
  [[gnu::always_inline]] static Vec SwapParts(Vec v) { return __builtin_shufflevector(v, v, 1, 0, 3, 2); }
  // Two points that lie apart doubles from each other.
  [[gnu::always_inline]] static Vec LoadApart(const double* p, size_t apart)
  {
    const OnePoint first = Points<1>::Load(p);
    const OnePoint second = Points<1>::Load(p + apart);
    return Vec{first[0], first[1], second[0], second[1]};
  }
  [[gnu::always_inline]] static void StoreApart(double* p, size_t apart, Vec v)
  {
    Points<1>::Store(p, OnePoint{v[0], v[1]});
    Points<1>::Store(p + apart, OnePoint{v[2], v[3]});
  }
};

// The twiddles of Lanes neighbouring k: the real part over both parts of its point, and the
// imaginary part negated over the real part and plain over the imaginary part.
template <int Lanes>
struct Factor
{
  typename Points<Lanes>::Vec re;
  typename Points<Lanes>::Vec im;
};

template <int Lanes>
[[gnu::always_inline]] inline Factor<Lanes> MakeFactor(const Twiddle* w)
{
  Factor<Lanes> f;
  for (int i = 0; i < Lanes; ++i)
  {
    f.re[2 * i] = f.re[2 * i + 1] = w[i].re;
    f.im[2 * i] = -w[i].im;
    f.im[2 * i + 1] = w[i].im;
  }
  return f;
}

// t = b x w, then u + t and u - t, for Lanes points. t.re = b.re w.re + b.im (-w.im), which is
// b.re w.re - b.im w.im exactly (a product with a negated factor is the negated product, and
// adding a negation is subtracting), and t.im = b.im w.re + b.re w.im.
template <int Lanes>
[[gnu::always_inline]] inline void Butterfly(typename Points<Lanes>::Vec& u, typename Points<Lanes>::Vec& b,
                                             const Factor<Lanes>& w)
{
  const auto t = b * w.re + Points<Lanes>::SwapParts(b) * w.im;
  b = u - t;
  u = u + t;
}

// Up to three consecutive stages, of butterfly lengths len, 2 len, ..., done in one pass. Stage j
// of the pass needs its factors for the indices k + c len/2 (c below 2^j) at once; each runs as its
// own cursor of the stage's recurrence, started c len/2 steps in, so every factor is the one the
// single recurrence from (1, 0) would give at that index. The starting points are worked out once
// per transform and serve every block the pass runs over.
//
// Finding them walks each stage's recurrence, one product waiting for the one before; for the last
// pass that is thousands of products. The stages' walks are independent, so they run side by side
// and the wait is that of the longest walk alone rather than of all of them in turn.
struct FusedPass
{
  static constexpr int kMaxDepth = 3;

  FusedPass() = default;
  FusedPass(size_t firstLen, int stages) : len(firstLen), depth(stages)
  {
    const size_t spacing = len / 2;
    Twiddle w[kMaxDepth];
    for (int j = 0; j < depth; ++j)
    {
      steps[j] = StageStep(len << j);
      w[j] = {1.0, 0.0};
    }
    const int lastCursor = (1 << (depth - 1)) - 1;
    for (int c = 0;; ++c)
    {
      for (int j = 0; j < depth; ++j)
        if (c < (1 << j))
          starts[j][c] = w[j];
      if (c == lastCursor)
        break;
      // Only the stages with a cursor beyond c walk on. Unrolled over the fixed most stages, the
      // loop keeps each stage's factor in registers.
      for (size_t k = 0; k < spacing; ++k)
#pragma GCC unroll 3
        for (int j = 0; j < kMaxDepth; ++j)
          if (j < depth && c + 1 < (1 << j))
            w[j] = Next(w[j], steps[j]);
    }
  }

  size_t len = 0;
  int depth = 0;
  Twiddle steps[kMaxDepth];
  Twiddle starts[kMaxDepth][1 << (kMaxDepth - 1)];
};

// The passes that take the stages from length first up to last: three at a time, the one or two
// left over first. The last pass is the one with the fewest groups, whose factors' recurrences
// are the longest; with three stages it has seven of them to run side by side.
struct StagePlan
{
  StagePlan(size_t first, size_t last)
  {
    int stages = 0;
    for (size_t len = first; len <= last; len <<= 1)
      ++stages;
    size_t len = first;
    for (int depth = stages % 3; stages > 0; stages -= depth, len <<= depth, depth = 3)
      if (depth > 0)
        passes[count++] = FusedPass(len, depth);
  }

  FusedPass passes[64 / FusedPass::kMaxDepth + 1];
  int count = 0;
};

// One pass of Depth stages over count points. Each set of 2^Depth points, len/2 apart, goes through
// all of its butterflies of those stages while held in registers. The twiddle for index k is the
// same in every group, so k runs outermost and each factor serves all groups of the pass.
//
// The Lanes points of a vector belong to neighbouring k of one group or, in a pass of butterflies
// too short for that (len 2 has k = 0 alone), to neighbouring groups at the same k.
template <int Depth, int Lanes, bool AcrossGroups>
[[gnu::always_inline]] inline void RunFusedStages(double* data, size_t count, const FusedPass& pass)
{
  using P = Points<Lanes>;
  constexpr int kPoints = 1 << Depth;
  const size_t spacing = pass.len / 2;
  const size_t groupLength = spacing * kPoints;
  const size_t laneApart = 2 * groupLength; // doubles between the lanes' points across groups
  const size_t setStep = AcrossGroups ? Lanes * groupLength : groupLength;
  Twiddle cursors[Depth][kPoints / 2];
  for (int j = 0; j < Depth; ++j)
    for (int c = 0; c < (1 << j); ++c)
      cursors[j][c] = pass.starts[j][c];

  for (size_t k = 0; k < spacing; k += AcrossGroups ? 1 : Lanes)
  {
    Factor<Lanes> factors[Depth][kPoints / 2];
#pragma GCC unroll 3
    for (int j = 0; j < Depth; ++j)
#pragma GCC unroll 4
      for (int c = 0; c < (1 << j); ++c)
      {
        Twiddle w[Lanes];
#pragma GCC unroll 2
        for (int i = 0; i < Lanes; ++i)
        {
          w[i] = cursors[j][c];
          if (!AcrossGroups || i + 1 == Lanes)
            cursors[j][c] = Next(cursors[j][c], pass.steps[j]);
        }
        factors[j][c] = MakeFactor<Lanes>(w);
      }
    // The set's loops unroll completely, so that its points stay in registers.
    for (size_t s = k; s < count; s += setStep)
    {
      typename P::Vec x[kPoints];
#pragma GCC unroll 8
      for (int m = 0; m < kPoints; ++m)
      {
        const double* point = data + 2 * (s + m * spacing);
        x[m] = AcrossGroups ? P::LoadApart(point, laneApart) : P::Load(point);
      }
#pragma GCC unroll 3
      for (int j = 0; j < Depth; ++j)
#pragma GCC unroll 8
        for (int m = 0; m < kPoints; ++m)
          if ((m & (1 << j)) == 0)
            Butterfly<Lanes>(x[m], x[m + (1 << j)], factors[j][m & ((1 << j) - 1)]);
#pragma GCC unroll 8
      for (int m = 0; m < kPoints; ++m)
      {
        double* point = data + 2 * (s + m * spacing);
        if (AcrossGroups)
          P::StoreApart(point, laneApart, x[m]);
        else
          P::Store(point, x[m]);
      }
    }
  }
}

// Lanes neighbouring k where the butterflies are long enough, else Lanes neighbouring groups where
// the points hold enough groups, else one point at a time.
template <int Depth, int Lanes>
[[gnu::always_inline]] inline void RunPass(double* data, size_t count, const FusedPass& pass)
{
  const size_t groupLength = (pass.len / 2) << Depth;
  if (pass.len >= 2 * Lanes)
    RunFusedStages<Depth, Lanes, false>(data, count, pass);
  else if (count % (Lanes * groupLength) == 0)
    RunFusedStages<Depth, Lanes, true>(data, count, pass);
  else
    RunFusedStages<Depth, 1, false>(data, count, pass);
}

// The planned passes over count points.
template <int Lanes>
[[gnu::always_inline]] inline void RunStages(double* data, size_t count, const StagePlan& plan)
{
  for (int p = 0; p < plan.count; ++p)
  {
    const FusedPass& pass = plan.passes[p];
    // Groups longer than a cache block run one after the other: their points lie a power of two
    // apart, and several groups' sets at once would crowd the same cache sets.
    const size_t groupLength = pass.len << (pass.depth - 1);
    const size_t part = groupLength > kCacheBlock ? groupLength : count;
    for (size_t start = 0; start < count; start += part)
    {
      if (pass.depth == 3)
        RunPass<3, Lanes>(data + 2 * start, part, pass);
      else if (pass.depth == 2)
        RunPass<2, Lanes>(data + 2 * start, part, pass);
      else
        RunPass<1, Lanes>(data + 2 * start, part, pass);
    }
  }
}

// All stages after the bit reversal: those up to the block length one block at a time, then the
// stages that span blocks.
template <int Lanes>
[[gnu::always_inline]] inline void RunAllStages(double* points, size_t n)
{
  const size_t block = n < kCacheBlock ? n : kCacheBlock;
  const StagePlan inBlock(2, block);
  for (size_t start = 0; start < n; start += block)
    RunStages<Lanes>(points + 2 * start, block, inBlock);
  RunStages<Lanes>(points, n, StagePlan(2 * block, n));
}

// Built for AVX and called only where the processor has it: two points per vector. No fused
// multiply-add is enabled, so every product and sum is rounded as in the baseline build.
// Everything the passes call must be compiled inside it, or the vectors would be split into SSE
// halves: GCC's flatten inlines the whole call tree, Clang's only the calls made here directly,
// which is why the functions on the way are marked always_inline as well.
__attribute__((target("avx"), flatten)) void RunAllStagesAvx(double* points, size_t n)
{
  RunAllStages<2>(points, n);
}

__attribute__((flatten)) void RunAllStagesBaseline(double* points, size_t n)
{
  RunAllStages<1>(points, n);
}

bool IsPowerOfTwo(size_t n)
{
  return n >= 2 && (n & (n - 1)) == 0;
}

unsigned Log2(size_t n)
{
  unsigned bits = 0;
  while ((size_t{1} << bits) < n)
    ++bits;
  return bits;
}

} // namespace

void FftInPlaceBaseline(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  if (!IsPowerOfTwo(n))
    return;
  BitReverse(data.data(), n, Log2(n));
  RunAllStagesBaseline(reinterpret_cast<double*>(data.data()), n);
}

void FftInPlace(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  if (!IsPowerOfTwo(n))
    return;
  BitReverse(data.data(), n, Log2(n));
  if (__builtin_cpu_supports("avx"))
    RunAllStagesAvx(reinterpret_cast<double*>(data.data()), n);
  else
    RunAllStagesBaseline(reinterpret_cast<double*>(data.data()), n);
}
