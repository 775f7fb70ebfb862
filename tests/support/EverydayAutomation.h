// Everyday material for the bells, and bells that simply carry their memory: what automation must sound like.
#pragma once

#include "ZendravelBiquad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Both bells' settings, in the parameters' own units.
struct Bells
{
  double freq1, gain1, q1;
  double freq2, gain2, q2;
};

// The two bells of one channel as the equaliser designs them, each memory carried as it is.
struct CarryOverChannel
{
  BiquadSection band1;
  BiquadSection band2;

  void Design(double sampleRate, const Bells& bells)
  {
    DesignPeakingBiquad(band1, sampleRate, bells.freq1, bells.gain1, bells.q1);
    DesignPeakingBiquad(band2, sampleRate, bells.freq2, bells.gain2, bells.q2);
  }
  double Process(double x) { return ProcessBiquad(band2, ProcessBiquad(band1, x)); }
};

// Sample n of a naive 110 Hz square at -1 dBFS: a full step every half period.
inline double NaiveSquare(int64_t n, double sampleRate)
{
  const double peak = std::pow(10.0, -1.0 / 20.0);
  return std::fmod(static_cast<double>(n) * 110.0 / sampleRate, 1.0) < 0.5 ? peak : -peak;
}

// Sample n of a 440 Hz sine driven 10 dB into a hard clip at -1 dBFS.
inline double ClippedSine(int64_t n, double sampleRate)
{
  const double peak = std::pow(10.0, -1.0 / 20.0);
  const double phase = 6.283185307179586 * 440.0 * static_cast<double>(n) / sampleRate;
  return std::clamp(3.16 * std::sin(phase), -peak, peak);
}

// The everyday signals, by name.
struct EverydaySignal
{
  const char* name;
  double (*sample)(int64_t n, double sampleRate);
};
inline constexpr EverydaySignal kEverydaySignals[] = {{"naive square", NaiveSquare}, {"clipped sine", ClippedSine}};
