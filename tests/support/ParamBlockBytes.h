// The parameter block as the tests expect it: each value a little-endian double, in index order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

inline std::vector<uint8_t> ParamBlockBytes(const std::vector<double>& values)
{
  std::vector<uint8_t> bytes;
  for (double value : values)
  {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte)
      bytes.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
  }
  return bytes;
}

// The whole values the bytes hold; a shorter rest is left out.
inline std::vector<double> ParamBlockValues(const std::vector<uint8_t>& bytes)
{
  std::vector<double> values;
  for (size_t pos = 0; pos + 8 <= bytes.size(); pos += 8)
  {
    uint64_t bits = 0;
    for (int byte = 0; byte < 8; ++byte)
      bits |= static_cast<uint64_t>(bytes[pos + byte]) << (8 * byte);
    values.push_back(std::bit_cast<double>(bits));
  }
  return values;
}

} // namespace test_support
