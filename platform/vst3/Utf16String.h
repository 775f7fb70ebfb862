// Conversions between our UTF-8 texts and the zero-terminated UTF-16 texts of the VST3 interface.
#pragma once

#include "VstTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vst3 {

// Writes text into dest as UTF-16, cut at a whole character to fit capacity including the terminating
// zero, and fills the rest with zeros.
void CopyUtf8ToUtf16(std::string_view text, char16* dest, size_t capacity);

template <size_t N>
void CopyUtf8ToUtf16(std::string_view text, char16 (&dest)[N])
{
  CopyUtf8ToUtf16(text, dest, N);
}

// Reads a host's zero-terminated UTF-16 text, at most maxUnits code units of it; unpaired surrogates
// become U+FFFD.
std::string Utf16ToUtf8(const char16* text, size_t maxUnits);

} // namespace vst3
