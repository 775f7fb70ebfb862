// Names and texts from the plug-in's definitions, held to the lengths the hosts' fixed fields take.
#pragma once

#include <cstddef>
#include <string>

namespace iplug {

// A copy of text (empty for null) cut to at most maxLength bytes.
inline std::string BoundedText(const char* text, size_t maxLength)
{
  std::string copy(text ? text : "");
  if (copy.size() > maxLength)
    copy.resize(maxLength);
  return copy;
}

} // namespace iplug
