// The analyzer's frequency axis, shared by the spectrum, the equaliser curve and the editor's grid.
#pragma once

#include <cmath>

inline constexpr double kAxisLowHz = 20.0;
inline constexpr double kAxisHighHz = 20000.0;

// "RTA Scale": list index 0 is the logarithmic axis, anything that truncates to another integer the linear one.
inline bool IsLinearAxis(double rtaScaleValue)
{
  return std::trunc(rtaScaleValue) != 0.0;
}

// The frequency at position x (0 at the left edge, 1 at the right) of the axis.
inline double AxisFrequency(double x, bool linear)
{
  if (linear)
    return kAxisLowHz + (kAxisHighHz - kAxisLowHz) * x;
  return kAxisLowHz * std::pow(kAxisHighHz / kAxisLowHz, x);
}

