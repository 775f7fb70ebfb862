// The configuration record a plug-in hands its wrapper base: identity, channels, editor size.
#pragma once

#include <cstdint>

namespace iplug {

// A four-character code: the first character is the most significant byte.
constexpr int32_t FourCharCode(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

enum EPlugType : int32_t { kEffect = 0, kInstrument = 1 };

struct PluginConfigRecord
{
  int32_t paramCount = 0;
  int32_t presetCount = 0;
  const char* channelIo = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* vendorName = "";
  int32_t vendorVersion = 0;
  int32_t uniqueCode = 0;
  int32_t vendorCode = 0;
  int32_t latencySamples = 0;
  bool midiIn = false;
  bool midiOut = false;
  bool mpe = false;
  bool stateChunks = false;
  int32_t plugType = kEffect;
  bool hasEditor = false;
  int32_t editorWidth = 0;
  int32_t editorHeight = 0;
  int32_t minWidth = 0;
  int32_t maxWidth = 0;
  int32_t minHeight = 0;
  int32_t maxHeight = 0;
  bool hostResize = false;
  const char* bundleId = "";
  const char* appGroupId = "";
};

} // namespace iplug
