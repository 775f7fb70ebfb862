// The edit controller as a host sees it: the parameter list with the bypass, units, texts, conversions and values.
#include "EffectInstance.h"
#include "zendravel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The bypass is reached by this ID, apart from the indices 0..11 of the twelve ordinary
// parameters; the tests use 12 and 0x10001 as IDs that do not exist.
constexpr vst3::ParamID kBypassId = 0x10000;

// Reads the raw 8-byte double at offset 8 * paramIdx, in the host's byte order; index 2, for
// example, reads bytes 16..23. The state must be long enough.
double StoredValue(const std::vector<uint8_t>& state, int paramIdx)
{
  double value;
  std::memcpy(&value, state.data() + 8 * paramIdx, 8);
  return value;
}

// A failed call is recorded as a test failure, but the text is still returned; it is then empty,
// because the buffer starts zeroed.
std::u16string Text(EffectInstance& effect, vst3::ParamID id, double normalized)
{
  vst3::String128 text{};
  EXPECT_EQ(effect.controller->getParamStringByValue(id, normalized, text), vst3::kResultOk) << id;
  return std::u16string(text);
}

} // namespace

TEST(Controller, ListsTheBypassFirstThenTheTwelveParameters)
{
  struct Row
  {
    vst3::ParamID id;
    std::u16string title;
    std::u16string units;
    int stepCount;
    double defaultNormalized;
    int unitId;
    int flags;
  };
  // Q is n² · 17.9 + 0.1 (0.5 gives 0.25 · 17.9 + 0.1), so this normalised value gives a plain Q
  // of 1.0 for both bands.
  const double qDefault = std::sqrt(0.9 / 17.9);
  // The defaults invert each curve. Playrate is n² · 3.75 + 0.25, so sqrt(0.75 / 3.75) plays at
  // 1.0. Frequency is n³ · 19980 + 20, so the band defaults are 120 Hz and 2500 Hz. Unit ids 1 to
  // 3 match the Tape and band units.
  const Row rows[] = {
    {kBypassId, u"Bypass", u"", 1, 0.0, 0, 65545},
    {0, u"Playrate", u"x", 0, std::sqrt(0.75 / 3.75), 1, 1},
    {1, u"B1 Freq", u"Hz", 0, std::cbrt(100.0 / 19980.0), 2, 1},
    {2, u"B1 Gain", u"dB", 0, 0.5, 2, 1},
    {3, u"B1 Q", u"", 0, qDefault, 2, 1},
    {4, u"B1 Invert", u"", 1, 0.0, 0, 1},
    {5, u"B2 Freq", u"Hz", 0, std::cbrt(2480.0 / 19980.0), 3, 1},
    {6, u"B2 Gain", u"dB", 0, 0.5, 3, 1},
    {7, u"B2 Q", u"", 0, qDefault, 3, 1},
    {8, u"B2 Invert", u"", 1, 0.0, 0, 1},
    {9, u"EQ Follow Playrate", u"", 1, 1.0, 0, 1},
    {10, u"Analyzer", u"", 1, 1.0, 0, 1},
    {11, u"RTA Scale", u"", 1, 0.0, 0, 9},
  };
  EffectInstance effect;
  ASSERT_EQ(effect.controller->getParameterCount(), 13);
  for (int index = 0; index < 13; ++index)
  {
    const Row& row = rows[index];
    vst3::ParameterInfo info;
    // Filling info with 0xCC first means that a field the call leaves unset fails its comparison,
    // instead of passing on a zeroed default.
    std::memset(&info, 0xCC, sizeof(info));
    ASSERT_EQ(effect.controller->getParameterInfo(index, info), vst3::kResultOk);
    EXPECT_EQ(info.id, row.id);
    EXPECT_EQ(std::u16string(info.title), row.title);
    EXPECT_EQ(std::u16string(info.shortTitle), u"");
    EXPECT_EQ(std::u16string(info.units), row.units) << index;
    EXPECT_EQ(info.stepCount, row.stepCount) << index;
    EXPECT_NEAR(info.defaultNormalizedValue, row.defaultNormalized, 1e-15) << index;
    EXPECT_EQ(info.unitId, row.unitId) << index;
    EXPECT_EQ(info.flags, row.flags) << index;
    // Before any edit, the controller's current value equals the listed default.
    EXPECT_NEAR(effect.controller->getParamNormalized(row.id), row.defaultNormalized, 1e-15) << index;
  }
  vst3::ParameterInfo info{};
  // Both one past the end and a negative index are refused.
  EXPECT_EQ(effect.controller->getParameterInfo(13, info), vst3::kResultFalse);
  EXPECT_EQ(effect.controller->getParameterInfo(-1, info), vst3::kResultFalse);
}

TEST(Controller, UnitsAreTheRootAndOnePerGroup)
{
  EffectInstance effect;
  ASSERT_EQ(effect.units->getUnitCount(), 4);
  // Unit 0 is the root, with parent -1; each group unit has the root as its parent.
  const std::pair<int, std::u16string> expected[] = {{0, u"Root"}, {1, u"Tape"}, {2, u"Band 1"}, {3, u"Band 2"}};
  for (int i = 0; i < 4; ++i)
  {
    vst3::UnitInfo unit{};
    ASSERT_EQ(effect.units->getUnitInfo(i, unit), vst3::kResultOk);
    EXPECT_EQ(unit.id, expected[i].first);
    EXPECT_EQ(unit.parentUnitId, i == 0 ? -1 : 0);
    EXPECT_EQ(std::u16string(unit.name), expected[i].second);
    EXPECT_EQ(unit.programListId, -1);
  }
  vst3::UnitInfo unit{};
  EXPECT_EQ(effect.units->getUnitInfo(4, unit), vst3::kResultFalse);
  EXPECT_EQ(effect.units->getProgramListCount(), 0);
}

TEST(Controller, ValueTextsOfNormalisedValues)
{
  struct Case
  {
    vst3::ParamID id;
    double normalized;
    std::u16string text;
  };
  // The bypass switches at 0.5, and values outside 0..1 are taken as they are. Gain is n · 48 -
  // 24, so 0.5 shows 0.00, and NaN shows the bottom of the range, -24.00. Playrate sqrt(0.2) gives
  // 0.2 · 3.75 + 0.25 = 1.000, and 0.5 gives 1.1875, shown with three decimals as 1.188.
  const Case cases[] = {
    {kBypassId, 0.0, u"off"},     {kBypassId, 0.49, u"off"},  {kBypassId, 0.5, u"on"},
    {kBypassId, 1.0, u"on"},      {kBypassId, 7.0, u"on"},    {kBypassId, -3.0, u"off"},
    {kB1Gain, 0.5, u"0.00"},      {kB1Gain, 1.0, u"24.00"},   {kPlayrate, std::sqrt(0.2), u"1.000"},
    {kPlayrate, 0.5, u"1.188"},   {kB1Freq, 0.5, u"2517.50"}, {kB1Invert, 1.0, u"on"},
    {kB1Invert, 0.0, u"off"},     {kRtaScale, 1.0, u"Linear"}, {kRtaScale, 0.0, u"Log"},
    {kB1Gain, std::nan(""), u"-24.00"},
  };
  EffectInstance effect;
  for (const Case& c : cases)
    EXPECT_EQ(Text(effect, c.id, c.normalized), c.text) << c.id << " " << c.normalized;
  vst3::String128 text{};
  // Both unknown IDs are refused.
  EXPECT_EQ(effect.controller->getParamStringByValue(12, 0.5, text), vst3::kResultFalse);
  EXPECT_EQ(effect.controller->getParamStringByValue(0x10001, 0.5, text), vst3::kResultFalse);
}

TEST(Controller, TextsToNormalisedValues)
{
  struct Case
  {
    vst3::ParamID id;
    std::u16string text;
    vst3::tresult result;
    double normalized;
  };
  // Words match case-sensitively, so "ON" gives 0. "250" gives cbrt(230 / 19980), since 250 - 20 =
  // 230. A unit suffix is ignored, 50000 is clamped to 1, and text without a number gives 0. Gain
  // -6 gives (-6 + 24) / 48 = 0.375. Only the bypass refuses an unknown word.
  const Case cases[] = {
    {kAnalyzer, u"on", vst3::kResultOk, 1.0},
    {kAnalyzer, u"ON", vst3::kResultOk, 0.0},
    {kAnalyzer, u"off", vst3::kResultOk, 0.0},
    {kRtaScale, u"Linear", vst3::kResultOk, 1.0},
    {kB1Freq, u"250", vst3::kResultOk, std::cbrt(230.0 / 19980.0)},
    {kB1Freq, u"250 Hz", vst3::kResultOk, std::cbrt(230.0 / 19980.0)},
    {kB1Freq, u"50000", vst3::kResultOk, 1.0},
    {kB1Freq, u"loud", vst3::kResultOk, 0.0},
    {kB1Gain, u"-6", vst3::kResultOk, 0.375},
    // Non-ASCII text reaches the parser as UTF-8: the number before it still counts.
    {kB1Gain, u"12\u00B0\U0001F600", vst3::kResultOk, 0.75},
    {kBypassId, u"off", vst3::kResultOk, 0.0},
    {kBypassId, u"on", vst3::kResultOk, 1.0},
    {kBypassId, u"maybe", vst3::kResultFalse, -1.0},
    {12, u"1", vst3::kResultFalse, -1.0},
  };
  EffectInstance effect;
  for (const Case& c : cases)
  {
    std::u16string text = c.text;
    // The -1 shows whether the call wrote a value; the refused cases expect it left untouched.
    double normalized = -1.0;
    EXPECT_EQ(effect.controller->getParamValueByString(c.id, text.data(), normalized), c.result) << c.id;
    EXPECT_NEAR(normalized, c.normalized, 1e-15) << c.id;
  }
}

TEST(Controller, NormalisedAndPlainConversions)
{
  struct Case
  {
    vst3::ParamID id;
    double normalized;
    double plain;
  };
  // Switches round at one half, so 0.5 gives 1 and 0.49 gives 0. Unknown IDs pass the value
  // through unchanged.
  const Case toPlain[] = {
    {kPlayrate, 0.5, 1.1875},        {kB1Freq, 0.5, 2517.5},  {kB1Q, 0.5, 0.25 * 17.9 + 0.1},
    {kB1Gain, 0.5, 0.0},             {kB1Invert, 0.5, 1.0},   {kB1Invert, 0.49, 0.0},
    {kBypassId, 0.3, 0.0},           {kBypassId, 0.5, 1.0},   {kBypassId, 1.0, 1.0},
    {12, 0.3, 0.3},                  {0x10001, 0.7, 0.7},
  };
  EffectInstance effect;
  for (const Case& c : toPlain)
    EXPECT_EQ(effect.controller->normalizedParamToPlain(c.id, c.normalized), c.plain) << c.id << " " << c.normalized;

  // Plain values are clamped to the range: -30 dB gives 0 and 99 dB gives 1. An Invert plain value
  // of 0.5 rounds up to on, which is 1.
  const Case toNormalized[] = {
    {kB1Gain, 0.75, 12.0}, {kB1Gain, 0.0, -30.0}, {kB1Gain, 1.0, 99.0}, {kPlayrate, 1.0, 4.0},
    {kB1Invert, 1.0, 0.5}, {kBypassId, 1.0, 1.0},  {12, 42.0, 42.0},
  };
  for (const Case& c : toNormalized)
    EXPECT_EQ(effect.controller->plainParamToNormalized(c.id, c.plain), c.normalized) << c.id << " " << c.plain;
}

TEST(Controller, SettingANormalisedValueSetsTheParameterAtOnce)
{
  EffectInstance effect;
  EXPECT_EQ(effect.controller->setParamNormalized(kB1Gain, 0.75), vst3::kResultOk);
  EXPECT_EQ(effect.controller->getParamNormalized(kB1Gain), 0.75);
  // The state holds plain values, so 0.75 is stored as 12 dB.
  EXPECT_EQ(StoredValue(effect.SaveState(), kB1Gain), 12.0);

  EXPECT_EQ(effect.controller->setParamNormalized(kB1Gain, 1.5), vst3::kResultOk);
  // 1.5 is clamped to 1.0 for the controller, and the parameter is stored at the top of the range,
  // 24 dB.
  EXPECT_EQ(effect.controller->getParamNormalized(kB1Gain), 1.0);
  EXPECT_EQ(StoredValue(effect.SaveState(), kB1Gain), 24.0);

  EXPECT_EQ(effect.controller->setParamNormalized(kRtaScale, 0.5), vst3::kResultOk);
  // A switch set to 0.5 rounds to 1.
  EXPECT_EQ(StoredValue(effect.SaveState(), kRtaScale), 1.0);

  // A value outside 0..1 is clamped once, for the controller and the parameter alike: below 0 the
  // Playrate's power curve would otherwise fold the sign away (-0.5 would play at 1.1875).
  EXPECT_EQ(effect.controller->setParamNormalized(kPlayrate, -0.5), vst3::kResultOk);
  // With the value clamped to 0, the curve gives 0 · 3.75 + 0.25 = 0.25.
  EXPECT_EQ(effect.controller->getParamNormalized(kPlayrate), 0.0);
  EXPECT_EQ(StoredValue(effect.SaveState(), kPlayrate), 0.25);

  // The bypass parameter changes only the controller's value; processing learns it from the host's queue.
  EXPECT_EQ(effect.controller->setParamNormalized(kBypassId, 1.0), vst3::kResultOk);
  EXPECT_EQ(effect.controller->getParamNormalized(kBypassId), 1.0);
  // The byte just after the twelve 8-byte values stays 0.
  EXPECT_EQ(effect.SaveState()[96], 0);

  EXPECT_EQ(effect.controller->setParamNormalized(12, 0.5), vst3::kResultFalse);
  // An unknown ID reads as 0 and is not created by the refused write.
  EXPECT_EQ(effect.controller->getParamNormalized(12), 0.0);
  EXPECT_EQ(effect.controller->setParamNormalized(kB1Q, std::nan("")), vst3::kInvalidArgument);
  // NaN is refused, and Q keeps its default.
  EXPECT_NEAR(effect.controller->getParamNormalized(kB1Q), std::sqrt(0.9 / 17.9), 1e-15);
}

TEST(Controller, ItsOwnStateCallsDoNothingAndSucceed)
{
  EffectInstance effect;
  // A stream of 0xFF bytes would change the parameters if it were read; the counters and the
  // unchanged Playrate show that it is not touched.
  MemoryStream stream(std::vector<uint8_t>(100, 0xFF));
  EXPECT_EQ(effect.controller->setComponentState(&stream), vst3::kResultOk);
  EXPECT_EQ(effect.controller->setState(&stream), vst3::kResultOk);
  EXPECT_EQ(effect.controller->getState(&stream), vst3::kResultOk);
  EXPECT_EQ(stream.reads + stream.writes, 0);
  EXPECT_EQ(stream.data, std::vector<uint8_t>(100, 0xFF));
  EXPECT_NEAR(effect.controller->getParamNormalized(kPlayrate), std::sqrt(0.2), 1e-15);
}
