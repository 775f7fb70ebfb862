// Channel-configuration parsing.
#include "ChannelIo.h"

#include <gtest/gtest.h>

using namespace iplug;

TEST(ChannelIo, FiveConfigurationsOfOneBusEach)
{
  // Each space-separated item is one configuration, with input buses before the dash and output
  // buses after it.
  const ChannelIoLayout layout = ParseChannelIo("1-1 2-2 4-4 6-6 8-8");
  ASSERT_EQ(layout.configs.size(), 5u);
  const int widths[] = {1, 2, 4, 6, 8};
  for (size_t i = 0; i < 5; ++i)
  {
    EXPECT_EQ(layout.configs[i].inputBuses, std::vector<int>{widths[i]});
    EXPECT_EQ(layout.configs[i].outputBuses, std::vector<int>{widths[i]});
  }
  // The maximums come from the widest configuration, 8-8, and every configuration here has a
  // single bus on each side.
  EXPECT_EQ(layout.maxInputChannels, 8);
  EXPECT_EQ(layout.maxOutputChannels, 8);
  EXPECT_EQ(layout.maxInputBuses, 1);
  EXPECT_EQ(layout.maxOutputBuses, 1);
}

TEST(ChannelIo, BusesWildcardsAndEmptySides)
{
  const ChannelIoLayout layout = ParseChannelIo("2.2-2 *-* 0-2 1.0.3-4.4");
  ASSERT_EQ(layout.configs.size(), 4u);
  EXPECT_EQ(layout.configs[0].inputBuses, (std::vector<int>{2, 2}));
  EXPECT_EQ(layout.configs[1].inputBuses, std::vector<int>{kAnyChannelCount});
  EXPECT_TRUE(layout.configs[2].inputBuses.empty()); // a bus of 0 channels is not created
  EXPECT_EQ(layout.configs[3].inputBuses, (std::vector<int>{1, 3}));
  // Both 2.2 and 1.0.3 add up to 4 input channels, because the 0 adds none. 4.4 gives 8 outputs,
  // and the wildcard raises no maximum past these.
  EXPECT_EQ(layout.maxInputChannels, 4);
  EXPECT_EQ(layout.maxOutputChannels, 8);
  EXPECT_EQ(layout.maxInputBuses, 2);
  EXPECT_EQ(layout.maxOutputBuses, 2);
}

TEST(ChannelIo, MalformedConfigurationsAreSkipped)
{
  // Only 2-2 survives. An item with no dash, a non-numeric side, two dashes or a leading dash is
  // dropped, and the surrounding spaces are ignored.
  const ChannelIoLayout layout = ParseChannelIo("  2 x-1 1-y 3--3 -1-2 2-2  ");
  ASSERT_EQ(layout.configs.size(), 1u);
  EXPECT_EQ(layout.maxInputChannels, 2);
}
