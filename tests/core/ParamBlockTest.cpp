// The parameter block: byte layout, short and malformed blocks.
#include "IPlugHeadless.h"
#include "ParamBlockBytes.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace iplug;
using test_support::ParamBlockBytes;

namespace {

class ThreeParams final : public IPlugHeadless
{
public:
  ThreeParams() : IPlugHeadless({}, Config())
  {
    GetParam(0)->DefineDoubleParam("Freq", 120.0, 20.0, 20000.0, 0.01, "Hz", 0, "", IParam::ShapePowCurve(3.0));
    GetParam(1)->DefineBoolParam("On", true, "", 0, "", "off", "on");
    GetParam(2)->DefineEnumParam("Scale", 0, {"Log", "Linear"}, 0, "");
  }
  void RenderBlock(double**, double**, int) override {}

private:
  // A paramCount of 3 gives a block of three 8-byte values, 24 bytes in all.
  static PluginConfigRecord Config()
  {
    PluginConfigRecord config;
    config.paramCount = 3;
    return config;
  }
};

} // namespace

TEST(ParamBlock, WritesLittleEndianDoublesInIndexOrder)
{
  ThreeParams plug;
  std::vector<uint8_t> chunk;
  ASSERT_TRUE(plug.SerializeParams(chunk));
  EXPECT_EQ(chunk, ParamBlockBytes({120.0, 1.0, 0.0}));
  // 120.0 is 0x405E000000000000: its least significant byte comes first.
  EXPECT_EQ(chunk[0], 0x00);
  EXPECT_EQ(chunk[7], 0x40);
  EXPECT_EQ(chunk[6], 0x5E);
}

TEST(ParamBlock, AppliesSnappedAndClampedValues)
{
  ThreeParams plug;
  // The result is the position just after the block: 0 + 3 · 8 = 24. The bool rounds 0.4 down to 0
  // and the enum rounds 0.5 up to 1; later, 5 Hz clamps to 20, 1.7 to 1 and -3 to 0.
  EXPECT_EQ(plug.UnserializeParams(ParamBlockBytes({123.456, 0.4, 0.5}), 0), 24);
  EXPECT_EQ(plug.ParamValue(0), 123.456);
  EXPECT_EQ(plug.ParamValue(1), 0.0);
  EXPECT_EQ(plug.ParamValue(2), 1.0);
  EXPECT_EQ(plug.UnserializeParams(ParamBlockBytes({5.0, 1.7, -3.0}), 0), 24);
  EXPECT_EQ(plug.ParamValue(0), 20.0);
  EXPECT_EQ(plug.ParamValue(1), 1.0);
  EXPECT_EQ(plug.ParamValue(2), 0.0);
}

TEST(ParamBlock, ShortBlocksApplyWhatIsCompleteAndFail)
{
  // Each complete 8-byte value is applied in order and a partial one is ignored, yet the result is
  // -1. With 8 bytes freq becomes 500, and with 16 the bool also becomes 0. The enum's 1.0 never
  // arrives whole, so the enum stays 0.
  const struct { size_t bytes; double freq; double on; } cases[] = {
    {0, 120.0, 1.0}, {7, 120.0, 1.0}, {8, 500.0, 1.0}, {12, 500.0, 1.0}, {16, 500.0, 0.0}, {23, 500.0, 0.0}};
  for (const auto& c : cases)
  {
    ThreeParams plug;
    std::vector<uint8_t> chunk = ParamBlockBytes({500.0, 0.0, 1.0});
    chunk.resize(c.bytes);
    EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1) << c.bytes;
    EXPECT_EQ(plug.ParamValue(0), c.freq) << c.bytes;
    EXPECT_EQ(plug.ParamValue(1), c.on) << c.bytes;
    EXPECT_EQ(plug.ParamValue(2), 0.0) << c.bytes;
  }
}

TEST(ParamBlock, StartPositionAndTrailingBytes)
{
  ThreeParams plug;
  std::vector<uint8_t> chunk = {0xAA, 0xBB};
  const std::vector<uint8_t> block = ParamBlockBytes({300.0, 0.0, 1.0});
  chunk.insert(chunk.end(), block.begin(), block.end());
  chunk.push_back(0xCC);
  // Reading starts at byte 2 and returns 2 + 24 = 26, leaving the trailing byte unread. A negative
  // start fails with -1.
  EXPECT_EQ(plug.UnserializeParams(chunk, 2), 26);
  EXPECT_EQ(plug.ParamValue(0), 300.0);
  EXPECT_EQ(plug.UnserializeParams(chunk, -4), -1);
}

TEST(ParamBlock, NaNValuesLeaveParametersAsTheyWere)
{
  ThreeParams plug;
  // NaN values are skipped, but the block still counts as read and returns 24, and the enum still
  // takes its 1.0.
  EXPECT_EQ(plug.UnserializeParams(ParamBlockBytes({std::nan(""), std::nan(""), 1.0}), 0), 24);
  EXPECT_EQ(plug.ParamValue(0), 120.0);
  EXPECT_EQ(plug.ParamValue(1), 1.0);
  EXPECT_EQ(plug.ParamValue(2), 1.0);
}
