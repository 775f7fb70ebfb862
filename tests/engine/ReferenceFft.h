// The analyzer's FFT written plainly, loop for loop as the algorithm reads, for checking the fast one.
#pragma once

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

inline void ReferenceFft(std::vector<std::complex<double>>& a)
{
  const size_t n = a.size();
  if (n < 2)
    return;
  // Bit-reversal reordering: j counts up from the top bit down while i counts up normally, so for
  // n = 8, i = 1 gives j = 4 and i = 3 gives j = 6; swapping only when i < j exchanges each pair
  // once.
  size_t j = 0;
  for (size_t i = 1; i < n; ++i)
  {
    size_t bit = n / 2;
    while (j & bit)
    {
      j ^= bit;
      bit /= 2;
    }
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  // Butterfly passes over blocks of len, doubling len each pass; the negative angle gives the
  // forward transform, and no scaling is applied.
  for (size_t len = 2; len <= n; len *= 2)
  {
    const double angle = -2.0 * 3.141592653589793 / static_cast<double>(len);
    const double stepRe = std::cos(angle), stepIm = std::sin(angle);
    for (size_t s = 0; s < n; s += len)
    {
      double wRe = 1.0, wIm = 0.0;
      for (size_t k = 0; k < len / 2; ++k)
      {
        const std::complex<double> b = a[s + k + len / 2];
        const std::complex<double> t(b.real() * wRe - b.imag() * wIm, b.imag() * wRe + b.real() * wIm);
        const std::complex<double> u = a[s + k];
        a[s + k] = std::complex<double>(u.real() + t.real(), u.imag() + t.imag());
        a[s + k + len / 2] = std::complex<double>(u.real() - t.real(), u.imag() - t.imag());
        // The next twiddle comes from multiplying by the step rather than a fresh cos and sin, so
        // rounding error accumulates along k.
        const double nextRe = wRe * stepRe - wIm * stepIm;
        const double nextIm = wRe * stepIm + wIm * stepRe;
        wRe = nextRe;
        wIm = nextIm;
      }
    }
  }
}
