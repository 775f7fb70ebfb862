// The analyzer's FFT: known transforms, and bit-identity with the plainly written algorithm.
#include "ReferenceFft.h"
#include "ZendravelFft.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

using Bins = std::vector<std::complex<double>>;

namespace {

constexpr size_t kSize = 32768;

Bins RandomBins(size_t n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::normal_distribution<double> dist(0.0, 1.0);
  Bins v(n);
  for (auto& x : v)
    x = {dist(gen), dist(gen)};
  return v;
}

} // namespace

TEST(FftInPlace, KnownTransforms)
{
  const size_t n = kSize;
  const double tolerance = 1e-9 * n;

  Bins impulse(n);
  impulse[0] = 1.0;
  FftInPlace(impulse);
  for (size_t k = 0; k < n; ++k)
    ASSERT_NEAR(std::abs(impulse[k] - std::complex<double>(1.0, 0.0)), 0.0, 1e-12) << k;

  Bins ones(n, 1.0);
  FftInPlace(ones);
  EXPECT_NEAR(std::abs(ones[0] - std::complex<double>(double(n), 0.0)), 0.0, tolerance);
  for (size_t k = 1; k < n; ++k)
    ASSERT_NEAR(std::abs(ones[k]), 0.0, tolerance) << k;

  // e^(2 pi i k0 m / n) is a single line of height n at k0; a delayed impulse turns the phase.
  for (size_t k0 : {size_t{1}, size_t{777}, size_t{16384}, size_t{32767}})
  {
    Bins tone(n);
    for (size_t m = 0; m < n; ++m)
      tone[m] = std::polar(1.0, 2.0 * std::numbers::pi * double((k0 * m) % n) / double(n));
    FftInPlace(tone);
    for (size_t k = 0; k < n; ++k)
      ASSERT_NEAR(std::abs(tone[k] - std::complex<double>(k == k0 ? double(n) : 0.0, 0.0)), 0.0, tolerance)
        << "k0 " << k0 << " k " << k;
  }

  Bins delayed(8);
  delayed[1] = 1.0;
  FftInPlace(delayed);
  for (size_t k = 0; k < 8; ++k)
    EXPECT_NEAR(std::abs(delayed[k] - std::polar(1.0, -2.0 * std::numbers::pi * double(k) / 8.0)), 0.0, 1e-15);
}

TEST(FftInPlace, MatchesADirectTransform)
{
  // Against the defining sum at a size where it is cheap, on random data.
  const size_t n = 512;
  const Bins x = RandomBins(n, 7);
  Bins fast = x;
  FftInPlace(fast);
  for (size_t k = 0; k < n; ++k)
  {
    std::complex<double> sum = 0.0;
    for (size_t m = 0; m < n; ++m)
      sum += x[m] * std::polar(1.0, -2.0 * std::numbers::pi * double((k * m) % n) / double(n));
    ASSERT_NEAR(std::abs(fast[k] - sum), 0.0, 1e-10) << k;
  }
}

TEST(FftInPlace, BitIdenticalToThePlainAlgorithm)
{
  // Every size from 2 up to beyond the cache block and the analyzer's, on the processor's own
  // path (AVX where there is one) and on the baseline path.
  for (size_t n = 2; n <= 65536; n *= 2)
  {
    Bins fast = RandomBins(n, static_cast<unsigned>(n));
    Bins baseline = fast;
    Bins plain = fast;
    FftInPlace(fast);
    FftInPlaceBaseline(baseline);
    ReferenceFft(plain);
    ASSERT_EQ(std::memcmp(fast.data(), plain.data(), n * sizeof(fast[0])), 0) << n;
    ASSERT_EQ(std::memcmp(baseline.data(), plain.data(), n * sizeof(fast[0])), 0) << n;
  }
  // Zeros of both signs, infinities and extremes in the analyzer's size.
  Bins edge = RandomBins(kSize, 99);
  edge[3] = {-0.0, -0.0};
  edge[100] = {0.0, -0.0};
  edge[2000] = {1e300, -1e300};
  edge[2001] = {4.9e-324, -4.9e-324};
  Bins fast = edge, baseline = edge, plain = edge;
  FftInPlace(fast);
  FftInPlaceBaseline(baseline);
  ReferenceFft(plain);
  EXPECT_EQ(std::memcmp(fast.data(), plain.data(), kSize * sizeof(fast[0])), 0);
  EXPECT_EQ(std::memcmp(baseline.data(), plain.data(), kSize * sizeof(fast[0])), 0);
}

TEST(FftInPlace, SizesItDoesNotServeStayUnchanged)
{
  for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{12}, size_t{1000}})
  {
    const Bins before = RandomBins(n, 3);
    Bins data = before;
    FftInPlace(data);
    EXPECT_EQ(data, before) << n;
    FftInPlaceBaseline(data);
    EXPECT_EQ(data, before) << n;
  }
}
