// The parameters as a CLAP host sees them: information, values, texts and parsing.
#include "ClapTestHost.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace clap_test;

namespace {

// One expected row per parameter, indexed by parameter id. The rows marked stepped are also the
// ones the round-trip test requires to read back as a rounded step.
struct InfoRow
{
  const char* name;
  const char* module;
  bool stepped;
  double defaultValue;
};

// Continuous parameters are presented on 0..1 with the normalised default of their shape.
const InfoRow kInfo[] = {
  {"Playrate", "Tape", false, std::sqrt(0.75 / 3.75)},
  {"B1 Freq", "Band 1", false, std::cbrt(100.0 / 19980.0)},
  {"B1 Gain", "Band 1", false, 0.5},
  {"B1 Q", "Band 1", false, std::sqrt(0.9 / 17.9)},
  {"B1 Invert", "", true, 0.0},
  {"B2 Freq", "Band 2", false, std::cbrt(2480.0 / 19980.0)},
  {"B2 Gain", "Band 2", false, 0.5},
  {"B2 Q", "Band 2", false, std::sqrt(0.9 / 17.9)},
  {"B2 Invert", "", true, 0.0},
  {"EQ Follow Playrate", "", true, 1.0},
  {"Analyzer", "", true, 1.0},
  {"RTA Scale", "", true, 0.0},
};

// Each test gets a fresh module, host and plug-in. The members are built in declaration order, so
// the host exists before the plug-in takes its pointer, and params is taken from a plug-in that
// already exists.
class ClapParams : public ::testing::Test
{
protected:
  ModuleInit init;
  TestHost host;
  Plugin plugin{host.Host()};
  const clap_plugin_params& params = plugin.Params();

  // Passes the plug-in pointer to text_to_value and returns its success, with the parsed
  // normalised value left in value.
  bool ToValue(clap_id id, const char* text, double& value)
  {
    return params.text_to_value(plugin.Get(), id, text, &value);
  }
};

} // namespace

TEST_F(ClapParams, InformationTable)
{
  ASSERT_EQ(params.count(plugin.Get()), 12u);
  for (uint32_t i = 0; i < 12; ++i)
  {
    SCOPED_TRACE(kInfo[i].name);
    clap_param_info info;
    // The struct is first filled with a non-zero byte pattern. Any field that get_info leaves
    // unwritten then shows up as a mismatch instead of passing as zero or null.
    std::memset(&info, 0xAB, sizeof(info));
    ASSERT_TRUE(params.get_info(plugin.Get(), i, &info));
    EXPECT_EQ(info.id, i);
    EXPECT_EQ(info.cookie, nullptr);
    EXPECT_STREQ(info.name, kInfo[i].name);
    EXPECT_STREQ(info.module, kInfo[i].module);
    // Every parameter is automatable and requires processing. Only the stepped ones also carry the
    // stepped flag.
    const uint32_t flags = CLAP_PARAM_REQUIRES_PROCESS | CLAP_PARAM_IS_AUTOMATABLE |
                           (kInfo[i].stepped ? uint32_t(CLAP_PARAM_IS_STEPPED) : 0u);
    EXPECT_EQ(info.flags, flags);
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, 1.0);
    // The defaults follow the shapes the texts below bear out. Playrate reads 0.25 + 3.75·n², so
    // sqrt(0.75/3.75) squared is 0.2 and gives 1.000 x. B1 Freq reads 20 + 19980·n³, so
    // cbrt(100/19980) gives 120 Hz.
    EXPECT_NEAR(info.default_value, kInfo[i].defaultValue, 1e-15);
    EXPECT_NEAR(plugin.Value(i), kInfo[i].defaultValue, 1e-15) << "a fresh plug-in holds its defaults";
  }
}

TEST_F(ClapParams, UnknownIdsAndIndicesAreRefused)
{
  clap_param_info info{};
  double value = 7.0;
  char text[64] = "untouched";
  // 12 is the first id past the twelve parameters, 13 the next, and the last two lie far beyond.
  // No refusal may change value or text, which is checked after the loop.
  for (uint32_t id : {12u, 13u, 0x10000u, UINT32_MAX})
  {
    EXPECT_FALSE(params.get_info(plugin.Get(), id, &info));
    EXPECT_FALSE(params.get_value(plugin.Get(), id, &value));
    EXPECT_FALSE(params.value_to_text(plugin.Get(), id, 0.5, text, sizeof(text)));
    EXPECT_FALSE(params.text_to_value(plugin.Get(), id, "1", &value));
  }
  EXPECT_EQ(value, 7.0);
  EXPECT_STREQ(text, "untouched");
  // Null output pointers are refused even for the valid id 0.
  EXPECT_FALSE(params.get_info(plugin.Get(), 0, nullptr));
  EXPECT_FALSE(params.get_value(plugin.Get(), 0, nullptr));
  EXPECT_FALSE(params.value_to_text(plugin.Get(), 0, 0.5, nullptr, 64));
  // A value that is not a number has no text, whether the parameter is continuous or stepped.
  for (clap_id id : {0u, 2u, 4u, 11u})
    EXPECT_FALSE(params.value_to_text(plugin.Get(), id, std::nan(""), text, sizeof(text))) << id;
  EXPECT_STREQ(text, "untouched");
  EXPECT_FALSE(params.text_to_value(plugin.Get(), 0, nullptr, &value));
  EXPECT_FALSE(params.text_to_value(plugin.Get(), 0, "1", nullptr));
}

TEST_F(ClapParams, ValueTexts)
{
  const struct
  {
    clap_id id;
    double value;
    const char* text;
  } cases[] = {
    {0, std::sqrt(0.75 / 3.75), "1.000 x"},
    {0, 1.0, "4.000 x"},
    {1, std::cbrt(100.0 / 19980.0), "120.00 Hz"},
    {1, 0.5, "2517.50 Hz"},
    {2, 0.5, "0.00 dB"},
    {2, 0.0, "-24.00 dB"},
    {3, 0.5, "4.575"},
    {4, 1.0, "on"},
    {4, 0.0, "off"},
    {9, 1.0, "on"},
    {11, 1.0, "Linear"},
    {11, 0.0, "Log"},
    // Stepped values between steps read as the step they would be stored as.
    {4, 0.0101, "off"},
    {4, 0.4999, "off"},
    {4, 0.5, "on"},
    {4, 0.6, "on"},
    {4, 7.0, "on"},
    {4, -3.0, "off"},
    {10, 0.49, "off"},
    {11, 0.4, "Log"},
    {11, 0.51, "Linear"},
  };
  // Worked values: Freq at 0.5 gives 20 + 19980 × 0.125 = 2517.50 Hz. Gain is linear over −24..+24
  // dB, so 0.5 reads 0.00 dB. Stepped values split at 0.5 and clamp outside 0..1, as 7.0 and −3.0
  // show.
  for (const auto& c : cases)
    EXPECT_EQ(plugin.Text(c.id, c.value), c.text) << "id " << c.id << " value " << c.value;
}

TEST_F(ClapParams, ValueTextNeedsRoomForItsTerminatingZero)
{
  char buffer[16];
  std::memset(buffer, '#', sizeof(buffer));
  // A capacity of 7 holds the seven characters but not the terminating zero, so the call fails. A
  // capacity of 0 fails the same way, and neither call touches the buffer.
  EXPECT_FALSE(params.value_to_text(plugin.Get(), 2, 0.5, buffer, 7)); // "0.00 dB" is 7 characters
  EXPECT_EQ(buffer[0], '#') << "nothing is written when the text does not fit";
  EXPECT_FALSE(params.value_to_text(plugin.Get(), 2, 0.5, buffer, 0));
  EXPECT_EQ(buffer[0], '#');
  ASSERT_TRUE(params.value_to_text(plugin.Get(), 2, 0.5, buffer, 8));
  EXPECT_STREQ(buffer, "0.00 dB");
  // Index 8 is the first byte past the capacity of 8, so it must still hold the fill.
  EXPECT_EQ(buffer[8], '#') << "nothing beyond the capacity";
}

TEST_F(ClapParams, TextToValue)
{
  double value = -1.0;
  ASSERT_TRUE(ToValue(10, "on", value));
  EXPECT_EQ(value, 1.0);
  ASSERT_TRUE(ToValue(10, "ON", value));
  // Text that matches no display text of a stepped parameter, such as "ON" or "yes", is still
  // accepted and reads as 0.
  EXPECT_EQ(value, 0.0) << "display texts match case-sensitively";
  ASSERT_TRUE(ToValue(10, "yes", value));
  EXPECT_EQ(value, 0.0);
  ASSERT_TRUE(ToValue(11, "Linear", value));
  EXPECT_EQ(value, 1.0);
  ASSERT_TRUE(ToValue(1, "250", value));
  // Only the leading number is parsed, so 250 Hz gives (250 − 20) / 19980 = 230/19980 before the
  // cube root, with or without " Hz". 50000 lies above the range and clamps to 1.0.
  EXPECT_DOUBLE_EQ(value, std::cbrt(230.0 / 19980.0));
  ASSERT_TRUE(ToValue(1, "250.00 Hz", value));
  EXPECT_DOUBLE_EQ(value, std::cbrt(230.0 / 19980.0));
  ASSERT_TRUE(ToValue(1, "50000", value));
  EXPECT_EQ(value, 1.0);
  ASSERT_TRUE(ToValue(1, "Hz", value));
  EXPECT_EQ(value, 0.0) << "no leading number reads as 0, clamped to 20 Hz";
  ASSERT_TRUE(ToValue(2, "-6 dB", value));
  // −6 dB is 18 dB above −24 on the 48 dB span, which gives 18/48. Playrate "2" gives (2 − 0.25) /
  // 3.75 = 1.75/3.75 before the square root.
  EXPECT_DOUBLE_EQ(value, 18.0 / 48.0);
  ASSERT_TRUE(ToValue(0, "2", value));
  EXPECT_DOUBLE_EQ(value, std::sqrt(1.75 / 3.75));
}

// A value read back from its own text reads the same text again, and stepped values read as their step.
TEST_F(ClapParams, ValueTextValueRoundTripsAreStable)
{
  for (clap_id id = 0; id < 12; ++id)
  {
    const bool stepped = kInfo[id].stepped;
    for (int i = 0; i <= 2000; ++i)
    {
      // 2001 evenly spaced values cover 0..1 including both ends. The first text may move the
      // value through rounding, but after one pass both the value and its text must stay fixed.
      const double value = i / 2000.0;
      const std::string text = plugin.Text(id, value);
      double once = 0.0, twice = 0.0;
      ASSERT_TRUE(ToValue(id, text.c_str(), once)) << text;
      const std::string again = plugin.Text(id, once);
      ASSERT_TRUE(ToValue(id, again.c_str(), twice)) << again;
      ASSERT_EQ(twice, once) << kInfo[id].name << " at " << value << ": " << text << " / " << again;
      ASSERT_EQ(plugin.Text(id, twice), again);
      if (stepped)
      {
        // Stepped values must parse back to the nearest step, for example 0.4995 to 0 and 0.5 to
        // 1, and must reproduce their first text unchanged.
        ASSERT_EQ(once, std::round(value)) << kInfo[id].name << " at " << value;
        ASSERT_EQ(again, text);
      }
    }
  }
}

TEST_F(ClapParams, ValuesFromTheHostAreStoredAsTheyWouldBePlayed)
{
  // SetValue stores what the host sent after the same rounding the texts use: stepped values snap
  // to 0 or 1, and 2.0 clamps to 1.0. Value therefore returns the stored value, not the value
  // sent.
  plugin.SetValue(2, 0.5);
  EXPECT_EQ(plugin.Text(2, plugin.Value(2)), "0.00 dB");
  plugin.SetValue(4, 0.4);
  EXPECT_EQ(plugin.Value(4), 0.0);
  plugin.SetValue(4, 0.6);
  EXPECT_EQ(plugin.Value(4), 1.0);
  plugin.SetValue(11, 0.5);
  EXPECT_EQ(plugin.Value(11), 1.0);
  plugin.SetValue(0, 2.0);
  EXPECT_EQ(plugin.Value(0), 1.0) << "normalised values are clamped to 0..1";
  plugin.SetValue(1, 0.5);
  EXPECT_EQ(plugin.Text(1, plugin.Value(1)), "2517.50 Hz");
}
