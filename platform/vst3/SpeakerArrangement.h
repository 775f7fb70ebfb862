// The VST3 speaker bits and the standard arrangements of one to eight channels that this platform offers.
#pragma once

#include "VstTypes.h"

#include <bit>

namespace vst3 {

using Speaker = uint64;

inline constexpr Speaker kSpeakerL = 1 << 0;
inline constexpr Speaker kSpeakerR = 1 << 1;
inline constexpr Speaker kSpeakerC = 1 << 2;
inline constexpr Speaker kSpeakerLfe = 1 << 3;
inline constexpr Speaker kSpeakerLs = 1 << 4;
inline constexpr Speaker kSpeakerRs = 1 << 5;
inline constexpr Speaker kSpeakerSl = 1 << 9;
inline constexpr Speaker kSpeakerSr = 1 << 10;
inline constexpr Speaker kSpeakerM = 1 << 19;

inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
// 4.0 quadraphonic: L R Ls Rs.
inline constexpr SpeakerArrangement k40Music = kSpeakerL | kSpeakerR | kSpeakerLs | kSpeakerRs;
// 5.1: L R C Lfe Ls Rs.
inline constexpr SpeakerArrangement k51 = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLfe | kSpeakerLs | kSpeakerRs;
// 7.1 (ITU 0+7+0.1): L R C Lfe Ls Rs Sl Sr.
inline constexpr SpeakerArrangement k71Music = k51 | kSpeakerSl | kSpeakerSr;

// One speaker per set bit.
constexpr int ChannelCount(SpeakerArrangement arrangement)
{
  return std::popcount(arrangement);
}

} // namespace vst3
