// The analysis stages around the FFT: the window, and the reduction of the transformed capture block to display levels.
#pragma once

#include "ZendravelConstants.h"

#include <complex>
#include <vector>

// Fills the symmetric four-term Blackman-Harris window over the vector's whole length.
void FillBlackmanHarrisWindow(std::vector<double>& window);

// Bin magnitude that reads as 0 dB: the window's coherent gain (0.36) times the transform length.
inline constexpr double kFullScaleMagnitude = 0.36 * kFftSize;
// The display's level range in dB; 0 and 1 at its ends, linear in between.
inline constexpr double kSpectrumFloorDb = -120.0;
inline constexpr double kSpectrumCeilingDb = 6.0;

// Reduces the bins of a kFftSize-point transform to kDisplayPoints levels 0..1 on the display
// axis: each point shows the loudest bin of its frequency range, never DC or Nyquist.
void SpectrumToLevels(const std::complex<double>* bins, double sampleRate, bool linearAxis, float* levels);
