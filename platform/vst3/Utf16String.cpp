// UTF-8 and UTF-16 conversion for the interface's texts.
#include "Utf16String.h"

#include <algorithm>

namespace vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at pos and advances pos; malformed input gives U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos)
{
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t cp = 0;
  // The lead byte's high bits give the number of continuation bytes, and its low bits give the
  // start of the code point: 0xC3 means one extra byte and a start of 0x03.
  if (lead < 0x80)
    cp = lead;
  else if ((lead & 0xE0) == 0xC0)
    extra = 1, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0)
    extra = 2, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0)
    extra = 3, cp = lead & 0x07;
  else
  {
    ++pos;
    return kReplacement;
  }
  // A sequence that runs past the end of the text is cut off. Only the lead byte is consumed, so
  // the bytes after it are decoded afresh.
  if (pos + extra >= text.size())
  {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i)
  {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80)
    {
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += extra + 1;
  // Values out of range and surrogate values use up their whole sequence but still read as U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80)
    out.push_back(static_cast<char>(cp));
  else if (cp < 0x800)
  {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  else if (cp < 0x10000)
  {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  else
  {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

} // namespace

void CopyUtf8ToUtf16(std::string_view text, char16* dest, size_t capacity)
{
  if (!dest || capacity == 0)
    return;
  size_t written = 0;
  size_t pos = 0;
  while (pos < text.size())
  {
    const char32_t cp = DecodeUtf8(text, pos);
    const size_t units = cp >= 0x10000 ? 2 : 1;
    // One unit is kept free for the terminating zero, and a surrogate pair is written only if both
    // of its units fit. At capacity 128 with 126 units written, a pair needs 129, so the copy
    // stops.
    if (written + units + 1 > capacity)
      break;
    if (units == 2)
    {
      // As an example, 0x1F600 becomes D83D DE00.
      dest[written++] = static_cast<char16>(0xD800 + ((cp - 0x10000) >> 10));
      dest[written++] = static_cast<char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    else
      dest[written++] = static_cast<char16>(cp);
  }
  // Zeros fill the rest of dest, so the written text is always terminated, even when it is cut
  // short or empty.
  std::fill(dest + written, dest + capacity, char16(0));
}

std::string Utf16ToUtf8(const char16* text, size_t maxUnits)
{
  std::string out;
  if (!text)
    return out;
  for (size_t i = 0; i < maxUnits && text[i] != 0; ++i)
  {
    const char32_t unit = text[i];
    // A high surrogate is combined only with a low one that lies within maxUnits. D83D DE00 gives
    // 0x1F600, and ++i then skips the low unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    }
    else if (unit >= 0xD800 && unit <= 0xDFFF)
      AppendUtf8(out, kReplacement);
    else
      AppendUtf8(out, unit);
  }
  return out;
}

} // namespace vst3
