// The product's configuration record and twelve parameters: table, defaults, texts, edge cases and state bytes.
#include "ZendravelIdentity.h"
#include "ZendravelProbe.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using iplug::IParam;

namespace {

// Formats a value as the parameter itself displays it and returns it as a std::string, so tests
// can compare it with ==. The final true lets bool and enum parameters give display texts such as
// "off" or "Log".
std::string Text(const IParam& param, double value, bool normalized = false)
{
  std::string out;
  param.FormatParamValue(value, normalized, out, true);
  return out;
}

} // namespace

// Builds the plug-in with an empty argument and checks it before any host has set it up, which is
// why the sample rate read at the end is the 48000 Hz it starts with. Every channel configuration
// has as many inputs as outputs, so the plug-in never changes the channel count between its input
// and output.
TEST(ZendravelConfig, IdentityChannelsAndEditorSize)
{
  zendravel plug({});
  EXPECT_EQ(plug.NParams(), 12);
  EXPECT_EQ(plug.NPresets(), 0);
  EXPECT_EQ(plug.PluginName(), "zendravel");
  EXPECT_EQ(plug.ProductName(), "zendravel");
  EXPECT_EQ(plug.VendorName(), "holmwetter");
  EXPECT_EQ(plug.VendorVersion(), 0x00010000);
  // 'z' 'd' 'r' 'v' and 'h' 'l' 'm' 'w', first character in the most significant byte.
  EXPECT_EQ(plug.UniqueCode(), 0x7A647276);
  EXPECT_EQ(plug.VendorCode(), 0x686C6D77);
  EXPECT_STREQ(kZendravelVersionText, "0.1.0");
  EXPECT_EQ(plug.LatencySamples(), 0);
  EXPECT_FALSE(plug.DoesMidiIn());
  EXPECT_FALSE(plug.DoesMidiOut());
  EXPECT_FALSE(plug.DoesMPE());
  EXPECT_FALSE(plug.IsInstrument());
  EXPECT_FALSE(plug.StateChunks());
  EXPECT_TRUE(plug.HasEditor());
  // The five configurations run from 1 to 8 channels, and their largest width is the maximum that
  // MaxChannels reports for both directions.
  ASSERT_EQ(plug.ChannelConfigs().size(), 5u);
  const int widths[] = {1, 2, 4, 6, 8};
  for (size_t i = 0; i < 5; ++i)
  {
    EXPECT_EQ(plug.ChannelConfigs()[i].inputBuses, std::vector<int>{widths[i]});
    EXPECT_EQ(plug.ChannelConfigs()[i].outputBuses, std::vector<int>{widths[i]});
  }
  EXPECT_EQ(plug.MaxChannels(iplug::kInput), 8);
  EXPECT_EQ(plug.MaxChannels(iplug::kOutput), 8);
  EXPECT_EQ(plug.BundleId(), "");
  EXPECT_EQ(plug.AppGroupId(), "");
  EXPECT_EQ(plug.CurrentSampleRate(), 48000.0);
}

TEST(ZendravelParams, TableAndDefaultTexts)
{
  // Each row gives one parameter as its table defines it. The text column is the default value
  // formatted by Text, and unit is the unit text.
  const struct
  {
    int index;
    const char* name;
    IParam::EParamType type;
    double value, min, max, step;
    const char* label;
    const char* group;
    int precision;
    const char* text;
    const char* unit;
  } rows[] = {
    {kPlayrate, "Playrate", IParam::kTypeDouble, 1.0, 0.25, 4.0, 0.001, "x", "Tape", 3, "1.000", "x"},
    {kB1Freq, "B1 Freq", IParam::kTypeDouble, 120.0, 20.0, 20000.0, 0.01, "Hz", "Band 1", 2, "120.00", "Hz"},
    {kB1Gain, "B1 Gain", IParam::kTypeDouble, 0.0, -24.0, 24.0, 0.01, "dB", "Band 1", 2, "0.00", "dB"},
    {kB1Q, "B1 Q", IParam::kTypeDouble, 1.0, 0.1, 18.0, 0.001, "", "Band 1", 3, "1.000", ""},
    {kB1Invert, "B1 Invert", IParam::kTypeBool, 0.0, 0.0, 1.0, 1.0, "Band 1", "", 0, "off", ""},
    {kB2Freq, "B2 Freq", IParam::kTypeDouble, 2500.0, 20.0, 20000.0, 0.01, "Hz", "Band 2", 2, "2500.00", "Hz"},
    {kB2Gain, "B2 Gain", IParam::kTypeDouble, 0.0, -24.0, 24.0, 0.01, "dB", "Band 2", 2, "0.00", "dB"},
    {kB2Q, "B2 Q", IParam::kTypeDouble, 1.0, 0.1, 18.0, 0.001, "", "Band 2", 3, "1.000", ""},
    {kB2Invert, "B2 Invert", IParam::kTypeBool, 0.0, 0.0, 1.0, 1.0, "Band 2", "", 0, "off", ""},
    {kEqFollowPlayrate, "EQ Follow Playrate", IParam::kTypeBool, 1.0, 0.0, 1.0, 1.0, "", "", 0, "on", ""},
    {kAnalyzer, "Analyzer", IParam::kTypeBool, 1.0, 0.0, 1.0, 1.0, "", "", 0, "on", ""},
    {kRtaScale, "RTA Scale", IParam::kTypeEnum, 0.0, 0.0, 1.0, 1.0, "", "", 0, "Log", ""},
  };
  zendravel plug({});
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const IParam& param = *plug.GetParam(row.index);
    EXPECT_EQ(param.Name(), row.name);
    EXPECT_EQ(param.Type(), row.type);
    EXPECT_EQ(param.Value(), row.value);
    EXPECT_EQ(param.Default(), row.value);
    EXPECT_EQ(param.Min(), row.min);
    EXPECT_EQ(param.Max(), row.max); // no maximum raised by the bound rule
    EXPECT_EQ(param.Step(), row.step);
    EXPECT_EQ(param.Label(), row.label);
    EXPECT_EQ(param.Group(), row.group);
    EXPECT_EQ(param.DisplayPrecision(), row.precision);
    EXPECT_EQ(Text(param, param.Value()), row.text);
    EXPECT_STREQ(param.ParamUnitText(), row.unit);
    EXPECT_TRUE(param.CanAutomate());
    // Only bool and enum parameters snap to their steps. Doubles keep any value inside their
    // range, even though they declare a step.
    EXPECT_EQ(param.Stepped(), row.type != IParam::kTypeDouble);
  }
  // An index one past the last parameter gives no parameter at all.
  EXPECT_EQ(plug.GetParam(kNumParams), nullptr);
}

TEST(ZendravelParams, ShapesAndDisplayTexts)
{
  zendravel plug({});
  const struct { int index; double exponent; } curves[] = {
    {kPlayrate, 2.0}, {kB1Freq, 3.0}, {kB1Q, 2.0}, {kB2Freq, 3.0}, {kB2Q, 2.0}};
  for (const auto& c : curves)
  {
    // A dynamic_cast to the shape type gives nullptr when the shape is of any other kind. The
    // exponent then fixes how a normalised position maps to a value, as the writes below trace.
    const auto* shape = dynamic_cast<const IParam::ShapePowCurve*>(&plug.GetParam(c.index)->GetShape());
    ASSERT_NE(shape, nullptr) << c.index;
    EXPECT_EQ(shape->mShape, c.exponent);
  }
  for (int index : {kB1Gain, kB2Gain, kB1Invert, kB2Invert, kEqFollowPlayrate, kAnalyzer, kRtaScale})
    EXPECT_NE(dynamic_cast<const IParam::ShapeLinear*>(&plug.GetParam(index)->GetShape()), nullptr) << index;

  for (int index : {kB1Invert, kB2Invert, kEqFollowPlayrate, kAnalyzer})
  {
    const auto& texts = plug.GetParam(index)->DisplayTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].value, 0.0);
    EXPECT_EQ(texts[0].text, "off");
    EXPECT_EQ(texts[1].value, 1.0);
    EXPECT_EQ(texts[1].text, "on");
  }
  const auto& scale = plug.GetParam(kRtaScale)->DisplayTexts();
  ASSERT_EQ(scale.size(), 2u);
  EXPECT_EQ(scale[0].text, "Log");
  EXPECT_EQ(scale[1].text, "Linear");
  for (int index : {kPlayrate, kB1Freq, kB1Gain, kB1Q, kB2Freq, kB2Gain, kB2Q})
    EXPECT_TRUE(plug.GetParam(index)->DisplayTexts().empty()) << index;
}

TEST(ZendravelParams, WritesConversionsTextsAndParsingOfTheProduct)
{
  zendravel plug({});
  // With a power curve of exponent 2, normalised 0.5 squares to 0.25 of the 0.1..18 range (17.9
  // wide), added to the minimum.
  const double kB1QFromHalf = 0.25 * 17.9 + 0.1;

  // Plain writes: clamped always, snapped only where stepped.
  const struct { int index; double written; double stored; const char* text; } writes[] = {
    {kPlayrate, 5.0, 4.0, "4.000"},        {kPlayrate, 0.1, 0.25, "0.250"},   {kPlayrate, 1.2345, 1.2345, "1.234"},
    {kB1Invert, 0.5, 1.0, "on"},           {kB1Invert, 0.49, 0.0, "off"},     {kRtaScale, 0.5, 1.0, "Linear"},
    {kB2Invert, -0.5, 0.0, "off"},         {kB1Freq, 123.456, 123.456, "123.46"}, {kB1Freq, 5.0, 20.0, "20.00"},
    {kB1Gain, -0.0, -0.0, "0.00"},         {kB1Gain, -0.001, -0.001, "-0.00"}, {kB2Q, 0.0, 0.1, "0.100"},
    {kEqFollowPlayrate, 0.0, 0.0, "off"},  {kAnalyzer, 7.0, 1.0, "on"},
  };
  // Plain writes clamp to the range. Bool and enum values round to the nearest step, so 0.5 gives
  // 1 and 0.49 gives 0. Text keeps a negative sign through rounding: -0.001 at precision 2 shows
  // "-0.00", while -0.0 stays "0.00". Playrate 1.2345 at precision 3 shows "1.234".
  for (const auto& w : writes)
  {
    IParam& param = *plug.GetParam(w.index);
    param.Set(w.written);
    EXPECT_EQ(param.Value(), w.stored) << param.Name() << " " << w.written;
    EXPECT_EQ(Text(param, param.Value()), w.text) << param.Name() << " " << w.written;
  }

  // Normalised writes, as hosts automate.
  const struct { int index; double normalized; double stored; } normalized[] = {
    {kPlayrate, 0.5, 1.1875}, {kB1Freq, 0.5, 2517.5}, {kB1Q, 0.5, kB1QFromHalf}, {kB1Gain, 0.5, 0.0},
    {kRtaScale, 0.5, 1.0},    {kB2Freq, 1.0, 20000.0}, {kB2Freq, 0.0, 20.0},
  };
  // With a power curve, a value is min + range × normalised^exponent. Playrate 0.5 gives 0.25 +
  // 3.75 × 0.25 = 1.1875, and B1 Freq 0.5 gives 20 + 19980 × 0.125 = 2517.5. Gains are linear, so
  // 0.5 lands on 0 dB.
  for (const auto& n : normalized)
  {
    IParam& param = *plug.GetParam(n.index);
    param.SetNormalized(n.normalized);
    EXPECT_EQ(param.Value(), n.stored) << param.Name() << " " << n.normalized;
  }

  // The defaults' normalised values.
  zendravel fresh({});
  // This is the inverse mapping: ((1 - 0.25) / 3.75)^(1/2) = 0.2^0.5 for the Playrate default of
  // 1.
  EXPECT_DOUBLE_EQ(fresh.GetParam(kPlayrate)->GetNormalized(), 0.4472135954999579);
  EXPECT_DOUBLE_EQ(fresh.GetParam(kB1Freq)->GetNormalized(), 0.17105463189493755);
  EXPECT_DOUBLE_EQ(fresh.GetParam(kB2Freq)->GetNormalized(), 0.49882942715588763);
  EXPECT_DOUBLE_EQ(fresh.GetParam(kB2Q)->GetNormalized(), 0.22423052782558076);
  EXPECT_EQ(fresh.GetParam(kB2Gain)->GetNormalized(), 0.5);
  EXPECT_EQ(fresh.GetParam(kAnalyzer)->GetNormalized(), 1.0);

  // Texts typed or sent by a host.
  const struct { int index; const char* text; double value; } parsed[] = {
    {kB1Invert, "on", 1.0},  {kB1Invert, "ON", 0.0},       {kRtaScale, "Linear", 1.0},  {kRtaScale, "linear", 0.0},
    {kB1Freq, "250 Hz", 250.0}, {kB1Freq, "99999", 20000.0}, {kB1Gain, "boost", 0.0},   {kPlayrate, "2.5x", 2.5},
    {kB2Q, "0.01", 0.1},
  };
  // Parsing matches display texts by exact case, so "ON" and "linear" fall to 0. Text without a
  // number also gives 0. A number followed by a unit is read from its leading digits, and
  // out-of-range results are clamped, as with 99999 and 0.01.
  for (const auto& p : parsed)
    EXPECT_EQ(fresh.GetParam(p.index)->ParseParamText(p.text), p.value) << p.text;
}

TEST(ZendravelParams, NotANumberFromAnyWriterLeavesTheValueAndTheAudio)
{
  EngineHarness host;
  zendravel& plug = host.Plugin();
  host.Set(kB1Gain, 6.0);
  host.Set(kPlayrate, 1.5);
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // Host automation (plain and normalised), an editor gesture, and a state block holding NaNs.
  plug.GetParam(kB1Gain)->Set(nan);
  plug.GetParam(kPlayrate)->SetNormalized(nan);
  // The editor path is a begin, send and end gesture, in the order the editor uses. The NaN comes
  // in between.
  plug.BeginInformHostOfParamChangeFromUI(kB1Q);
  plug.SendParameterValueFromUI(kB1Q, nan);
  plug.EndInformHostOfParamChangeFromUI(kB1Q);
  // One 8-byte double per parameter, in index order, gives 96 bytes. The load returns the position
  // after the last byte it read.
  std::vector<uint8_t> block(96);
  for (int i = 0; i < 12; ++i)
    std::memcpy(block.data() + 8 * i, &nan, 8);
  EXPECT_EQ(plug.UnserializeParams(block, 0), 96);

  // Analyzer keeps its default of 1.0 although the block held NaN there, so a NaN in a block is
  // skipped rather than clamped.
  EXPECT_EQ(plug.ParamValue(kB1Gain), 6.0);
  EXPECT_EQ(plug.ParamValue(kPlayrate), 1.5);
  EXPECT_EQ(plug.ParamValue(kB1Q), 1.0);
  EXPECT_EQ(plug.ParamValue(kAnalyzer), 1.0);

  std::vector<double> input(2048);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = std::sin(0.01 * static_cast<double>(i));
  // Processing after every rejected write must still give finite samples.
  for (double y : host.ProcessMono(input))
    ASSERT_TRUE(std::isfinite(y));
}

TEST(ZendravelState, ParameterBlockOfTheDefaults)
{
  zendravel plug({});
  std::vector<uint8_t> block;
  ASSERT_TRUE(plug.SerializeParams(block));
  ASSERT_EQ(block.size(), 96u);
  const double defaults[12] = {1.0, 120.0, 0.0, 1.0, 0.0, 2500.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0};
  for (int i = 0; i < 12; ++i)
  {
    // Byte b of each value is bits >> 8b, least significant first, so the block holds
    // little-endian doubles.
    const uint64_t bits = std::bit_cast<uint64_t>(defaults[i]);
    for (int byte = 0; byte < 8; ++byte)
      EXPECT_EQ(block[8 * i + byte], static_cast<uint8_t>(bits >> (8 * byte))) << "parameter " << i;
  }
  // 1.0 and 2500.0 as little-endian IEEE doubles, spelled out.
  const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const uint8_t b2Freq[8] = {0, 0, 0, 0, 0, 0x88, 0xA3, 0x40};
  EXPECT_EQ(std::memcmp(block.data(), one, 8), 0);
  // Offset 40 is parameter index 5 × 8 bytes, the slot of B2 Freq.
  EXPECT_EQ(std::memcmp(block.data() + 40, b2Freq, 8), 0);
}

TEST(ZendravelState, LoadingTheProductsValues)
{
  zendravel plug({});
  const double stored[12] = {10.0, 5.0, 3.5, 1.0, 0.4, 123.456, -30.0, 18.5, 1.7, -0.5, 0.5, 0.49};
  // Each stored value is clamped or snapped as a plain write would be. Playrate 10 is held at 4,
  // B1 Freq 5 at 20 and B2 Gain -30 at -24. The switches snap: 0.4 becomes 0, 1.7 becomes 1, -0.5
  // becomes 0, 0.5 becomes 1 and 0.49 becomes 0.
  const double loaded[12] = {4.0, 20.0, 3.5, 1.0, 0.0, 123.456, -24.0, 18.0, 1.0, 0.0, 1.0, 0.0};
  std::vector<uint8_t> block(96);
  std::memcpy(block.data(), stored, sizeof(stored));
  EXPECT_EQ(plug.UnserializeParams(block, 0), 96);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(plug.ParamValue(i), loaded[i]) << i;

  // 44 bytes: five values applied, the trailing partial value ignored, the load reports failure.
  zendravel partial({});
  // 44 bytes hold five whole values, indexes 0 to 4, in 40 bytes. B1 Invert at index 4 is applied
  // as 0.4 snapped to 0. B2 Freq at index 5 would need bytes 40 to 47, so it keeps its default.
  std::vector<uint8_t> shortBlock(block.begin(), block.begin() + 44);
  EXPECT_EQ(partial.UnserializeParams(shortBlock, 0), -1);
  EXPECT_EQ(partial.ParamValue(kB1Invert), 0.0);
  EXPECT_EQ(partial.ParamValue(kB1Gain), 3.5);
  EXPECT_EQ(partial.ParamValue(kB2Freq), 2500.0);

  // A complete in-range state saves back byte for byte.
  std::vector<uint8_t> saved;
  // The values saved here are the ones clamped and snapped on load. Loading them again changes
  // nothing, so the second save matches the first byte for byte.
  plug.SerializeParams(saved);
  zendravel other({});
  EXPECT_EQ(other.UnserializeParams(saved, 0), 96);
  std::vector<uint8_t> again;
  other.SerializeParams(again);
  EXPECT_EQ(again, saved);
}
