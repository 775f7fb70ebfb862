// A class identifier built from four 32-bit words, held in the byte order of this platform's interface.
#pragma once

#include "FUnknown.h"

namespace vst3 {

class FUID
{
public:
  constexpr FUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4) : mWords{w1, w2, w3, w4}, mBytes(MakeIid(w1, w2, w3, w4)) {}

  constexpr uint32 GetIdWord1() const { return mWords[0]; }
  constexpr uint32 GetIdWord2() const { return mWords[1]; }
  constexpr uint32 GetIdWord3() const { return mWords[2]; }
  constexpr uint32 GetIdWord4() const { return mWords[3]; }
  // The 16 bytes by which hosts name the class.
  constexpr const Iid& Bytes() const { return mBytes; }

private:
  uint32 mWords[4];
  Iid mBytes;
};

} // namespace vst3
