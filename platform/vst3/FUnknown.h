// The VST3 binary interface's basic types, result codes and interface identifiers, and FUnknown.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace vst3 {

using int8 = char;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TUID = char[16];
using FIDString = const char8*;

// The result codes of platforms other than Windows; Windows uses the COM values instead.
enum : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6
};

// An identifier's 16 bytes as they travel through the interface.
using Iid = std::array<char, 16>;

// Outside Windows the interface is not COM-compatible: the 16 bytes are the four 32-bit words,
// each with its most significant byte first.
constexpr Iid MakeIid(uint32 w1, uint32 w2, uint32 w3, uint32 w4)
{
  Iid iid{};
  const uint32 words[4] = {w1, w2, w3, w4};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b)
      iid[w * 4 + b] = static_cast<char>(static_cast<uint8>(words[w] >> (24 - 8 * b)));
  return iid;
}

// Identifiers come from the host: a null pointer names no interface.
inline bool IidEqual(const void* iid, const Iid& other)
{
  return iid != nullptr && std::memcmp(iid, other.data(), other.size()) == 0;
}

class FUnknown
{
public:
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

  static constexpr Iid iid = MakeIid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
  // Interfaces are released, never deleted through; a virtual destructor would change the table.
  ~FUnknown() = default;
};

} // namespace vst3
