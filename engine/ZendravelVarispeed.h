// The playback-rate stage's geometry: history length, glide, guard distance, jumps, crossfades and the ring read.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Seconds of input that every history ring holds.
inline constexpr double kHistorySeconds = 5.0;
// A Playrate closer to 1 than this passes the audio through unchanged.
inline constexpr double kPassThroughTolerance = 0.0005;
// The longest ring (5 s at 53 MHz). Keeps the ring length an int32 for any sample rate a host may
// report, and leaves the write count room to fold back by whole ring lengths.
inline constexpr int32_t kMaxHistoryLength = int32_t{1} << 28;

// Frames per ring: ceil(5 s x sampleRate), at least 1 and at most kMaxHistoryLength.
int32_t HistoryLength(double sampleRate);

// The one-pole coefficient that glides the rate towards its target with a 20 ms time constant.
double GlideCoefficient(double sampleRate);

// Where the read head may go relative to the newest frame, in lags (frames behind it).
//
// Rates above 1 close in on the newest frame: below a lag of 2X the head crossfades into the
// position J frames further back, and below X + 2 it jumps there. Rates below 1 fall behind: above
// a lag of L - 1 - X the head crossfades into the position J frames further forward, and above
// L - 3 it jumps there, so no frame older than the ring holds is ever read. The two rules mirror
// each other, and J = L - 3 - 3X keeps every position read, crossfade partners included, between
// X + 2 and L - 3 frames behind the newest, and the landing place of either jump outside the other
// jump's crossfade.
struct VarispeedLoop
{
  // guard: X = max(16, 10 ms of frames); length: L, the ring length.
  VarispeedLoop(double sampleRate, int32_t ringLength);

  int32_t guard;
  int32_t length;
  int32_t jump;

  // Rings too short for both crossfades (below about 14 Hz) leave the stage nowhere to play from.
  bool Fits() const { return length >= 4 * guard + 4; }

  // Lag at which the head is placed on entering the stage with writeCount frames recorded.
  int32_t StartLag(int32_t writeCount) const { return std::min(std::max(guard, writeCount), length - guard - 2); }

  bool TooClose(double lag) const { return lag < guard + 2.0; }
  bool TooFar(double lag) const { return lag > length - 3.0; }
  bool FadingTowardsOlder(double lag) const { return lag < 2.0 * guard; }
  bool FadingTowardsNewer(double lag) const { return lag > length - 1.0 - guard; }

  // Weight of the current position while fading; the partner takes the rest.
  double NearWeight(double lag) const { return std::min(1.0, std::max(0.0, (lag - guard) / guard)); }
  double FarWeight(double lag) const { return std::min(1.0, std::max(0.0, ((length - 1.0) - lag) / guard)); }
};

// The ring's value at a fractional frame position, linearly interpolated; frame n lies in slot n mod length.
inline double ReadRing(const double* ring, int32_t length, double position)
{
  const double whole = std::floor(position);
  int64_t index = static_cast<int64_t>(whole) % length;
  if (index < 0)
    index += length;
  const int64_t next = index + 1 == length ? 0 : index + 1;
  const double frac = position - whole;
  return (ring[next] - ring[index]) * frac + ring[index];
}
