// The analyzer's forward FFT: radix 2, in place, twiddles from a per-stage recurrence.
#pragma once

#include <complex>
#include <vector>

// X[k] = sum over m of x[m] e^(-2 pi i k m / n), unscaled. n must be a power of two; other sizes,
// and sizes below 2, leave the data unchanged. Allocates nothing.
//
// Each stage derives its twiddle factors from one cosine and one sine by repeated complex products,
// restarting at (1, 0) for every group; the result is bit for bit that of the plain three-loop
// algorithm, only the order of the butterflies differs.
// Processors with AVX take two points per vector; the result is the same to the bit.
void FftInPlace(std::vector<std::complex<double>>& data);

// The same transform restricted to the baseline instruction set, whatever the processor.
void FftInPlaceBaseline(std::vector<std::complex<double>>& data);
