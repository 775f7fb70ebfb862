// The channel configurations a plug-in offers, read from its "in-out in-out ..." text.
#pragma once

#include <string_view>
#include <vector>

namespace iplug {

enum ERoute { kInput = 0, kOutput = 1 };

// A bus of a channel configuration; kAnyChannelCount stands for "*".
inline constexpr int kAnyChannelCount = -1;

struct ChannelIoConfig
{
  std::vector<int> inputBuses;
  std::vector<int> outputBuses;

  const std::vector<int>& Buses(ERoute direction) const { return direction == kInput ? inputBuses : outputBuses; }
  // The channels of a direction, "*" buses counting as none.
  int TotalChannels(ERoute direction) const;
};

struct ChannelIoLayout
{
  std::vector<ChannelIoConfig> configs;
  int maxInputChannels = 0;
  int maxOutputChannels = 0;
  int maxInputBuses = 0;
  int maxOutputBuses = 0;

  int MaxChannels(ERoute direction) const { return direction == kInput ? maxInputChannels : maxOutputChannels; }
};

// Configurations are separated by blanks; each is "inputs-outputs", each side lists its
// buses separated by "." as channel counts or "*"; buses of 0 channels are not created.
// A malformed configuration is skipped.
ChannelIoLayout ParseChannelIo(std::string_view text);

} // namespace iplug
