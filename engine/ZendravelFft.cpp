// The analyzer's forward FFT: radix 2, in place, twiddles from a per-stage recurrence.
#include "ZendravelFft.h"

#include <cmath>
#include <cstddef>
#include <emmintrin.h>
#include <utility>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Points whose early stages run together while they sit in the first-level cache (32 KiB).
constexpr size_t kCacheBlock = 2048;

struct Twiddle
{
  double re;
  double im;
};

// The next factor of a stage's recurrence, w x step.
inline Twiddle Next(Twiddle w, Twiddle step)
{
  return {w.re * step.re - w.im * step.im, w.re * step.im + w.im * step.re};
}

inline Twiddle StageStep(size_t len)
{
  const double angle = -kTwoPi / static_cast<double>(len);
  return {std::cos(angle), std::sin(angle)};
}

// Swaps each entry with the one at its bit-reversed index.
void BitReverse(std::complex<double>* a, size_t n)
{
  size_t j = 0;
  for (size_t i = 1; i < n; ++i)
  {
    size_t bit = n >> 1;
    while (j & bit)
    {
      j ^= bit;
      bit >>= 1;
    }
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
}

// One butterfly on interleaved (re, im) pairs: t = b x w, then u + t and u - t. The sign flip and
// the addition give exactly b.re w.re - b.im w.im, as a subtraction would.
inline void Butterfly(double* top, double* bottom, __m128d wRe, __m128d wIm, __m128d negateRe)
{
  const __m128d b = _mm_loadu_pd(bottom);
  const __m128d u = _mm_loadu_pd(top);
  const __m128d reTerms = _mm_mul_pd(b, wRe);                                           // b.re w.re, b.im w.re
  const __m128d imTerms = _mm_xor_pd(_mm_mul_pd(_mm_shuffle_pd(b, b, 1), wIm), negateRe); // -b.im w.im, b.re w.im
  const __m128d t = _mm_add_pd(reTerms, imTerms);
  _mm_storeu_pd(top, _mm_add_pd(u, t));
  _mm_storeu_pd(bottom, _mm_sub_pd(u, t));
}

// One stage of butterfly length len over count points. The twiddle for index k is the same in every
// group, so k runs outermost and each factor serves all groups.
void RunStage(std::complex<double>* a, size_t count, size_t len)
{
  double* data = reinterpret_cast<double*>(a);
  const size_t half = len / 2;
  const Twiddle step = StageStep(len);
  const __m128d negateRe = _mm_set_pd(0.0, -0.0);
  Twiddle w{1.0, 0.0};
  for (size_t k = 0; k < half; ++k)
  {
    const __m128d wRe = _mm_set1_pd(w.re);
    const __m128d wIm = _mm_set1_pd(w.im);
    for (size_t s = k; s < count; s += len)
      Butterfly(data + 2 * s, data + 2 * (s + half), wRe, wIm, negateRe);
    w = Next(w, step);
  }
}

} // namespace

void FftInPlace(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  if (n < 2 || (n & (n - 1)) != 0)
    return;
  std::complex<double>* a = data.data();
  BitReverse(a, n);

  // Stages up to the block length complete one block at a time; the later stages span blocks.
  const size_t block = n < kCacheBlock ? n : kCacheBlock;
  for (size_t start = 0; start < n; start += block)
    for (size_t len = 2; len <= block; len <<= 1)
      RunStage(a + start, block, len);
  for (size_t len = block << 1; len <= n; len <<= 1)
    RunStage(a, n, len);
}
