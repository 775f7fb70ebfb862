// Parsing of the channel-configuration text.
#include "ChannelIo.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace iplug {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator)
{
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Running to start == size keeps a trailing empty part, so "" gives one empty part and "2-2 "
  // gives "2-2" and "".
  while (start <= text.size())
  {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::optional<std::vector<int>> ParseBuses(std::string_view side)
{
  std::vector<int> buses;
  for (std::string_view bus : Split(side, '.'))
  {
    if (bus == "*")
    {
      buses.push_back(kAnyChannelCount);
      continue;
    }
    int channels = 0;
    const auto [end, error] = std::from_chars(bus.data(), bus.data() + bus.size(), channels);
    // An empty bus fails here, so "2..2" or an empty side (as in "-2") makes the whole
    // configuration malformed; trailing characters or a sign fail too.
    if (bus.empty() || error != std::errc() || end != bus.data() + bus.size() || channels < 0)
      return std::nullopt;
    // A 0-channel bus is dropped but not rejected: "0.2" yields the single bus 2.
    if (channels > 0)
      buses.push_back(channels);
  }
  return buses;
}

} // namespace

int ChannelIoConfig::TotalChannels(ERoute direction) const
{
  int total = 0;
  for (int channels : Buses(direction))
    total += std::max(channels, 0);
  return total;
}

ChannelIoLayout ParseChannelIo(std::string_view text)
{
  ChannelIoLayout layout;
  for (std::string_view config : Split(text, ' '))
  {
    // Doubled or trailing blanks give empty parts, which are skipped rather than counted as
    // malformed.
    if (config.empty())
      continue;
    const size_t dash = config.find('-');
    if (dash == std::string_view::npos)
      continue;
    auto inputs = ParseBuses(config.substr(0, dash));
    auto outputs = ParseBuses(config.substr(dash + 1));
    if (!inputs || !outputs)
      continue;
    ChannelIoConfig& added = layout.configs.emplace_back(ChannelIoConfig{std::move(*inputs), std::move(*outputs)});
    // The maxima run over all kept configurations; a "*" bus adds a bus but no channels, so "*-2"
    // yields maxInputBuses 1 and maxInputChannels 0.
    layout.maxInputChannels = std::max(layout.maxInputChannels, added.TotalChannels(kInput));
    layout.maxOutputChannels = std::max(layout.maxOutputChannels, added.TotalChannels(kOutput));
    layout.maxInputBuses = std::max(layout.maxInputBuses, static_cast<int>(added.inputBuses.size()));
    layout.maxOutputBuses = std::max(layout.maxOutputBuses, static_cast<int>(added.outputBuses.size()));
  }
  return layout;
}

} // namespace iplug
