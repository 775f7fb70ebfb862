// The product's names, version and four-character codes, shared by the configuration and both module entries.
#pragma once

#include "PluginConfigRecord.h"

#include <cstdint>

inline constexpr const char* kZendravelName = "zendravel";
inline constexpr const char* kZendravelVendor = "holmwetter";
// The vendor's site and addresses, on the domain reserved for examples; the same in both modules.
inline constexpr const char* kZendravelVendorUrl = "https://holmwetter.example/zendravel";
inline constexpr const char* kZendravelSupportUrl = "https://holmwetter.example/zendravel/issues";
inline constexpr const char* kZendravelVendorEmail = "info@holmwetter.example";
inline constexpr const char* kZendravelVersionText = "0.1.0";
inline constexpr int32_t kZendravelVersionNumber = 0x00010000;
inline constexpr int32_t kZendravelUniqueCode = iplug::FourCharCode("zdrv");
inline constexpr int32_t kZendravelVendorCode = iplug::FourCharCode("hlmw");
