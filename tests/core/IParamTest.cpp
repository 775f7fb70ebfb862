// Parameter definition, snapping, conversions, value texts and parsing.
#include "IParam.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace iplug;

namespace {

// Six parameters cover all three definers with linear and power-curve shapes. They are rebuilt in
// each test, so no value carries over between tests.
struct Params
{
  IParam rate, freq, gain, q, toggle, list;
  Params()
  {
    rate.DefineDoubleParam("Rate", 1.0, 0.25, 4.0, 0.001, "x", 0, "Tape", IParam::ShapePowCurve(2.0));
    freq.DefineDoubleParam("Freq", 120.0, 20.0, 20000.0, 0.01, "Hz", 0, "Band", IParam::ShapePowCurve(3.0));
    gain.DefineDoubleParam("Gain", 0.0, -24.0, 24.0, 0.01, "dB", 0, "Band", IParam::ShapeLinear());
    q.DefineDoubleParam("Q", 1.0, 0.1, 18.0, 0.001, "", 0, "Band", IParam::ShapePowCurve(2.0));
    toggle.DefineBoolParam("Invert", false, "Band", 0, "", "off", "on");
    list.DefineEnumParam("Scale", 0, {"Log", "Linear"}, 0, "");
  }
};

// Formats with display texts enabled. ValueTexts turns this final argument off, which makes the
// toggle print "1".
std::string Text(const IParam& param, double value, bool normalized = false)
{
  std::string out;
  param.FormatParamValue(value, normalized, out, true);
  return out;
}

} // namespace

TEST(IParam, UndefinedObject)
{
  IParam param;
  EXPECT_EQ(param.Type(), IParam::kTypeNone);
  EXPECT_EQ(param.Value(), 0.0);
  EXPECT_EQ(param.Min(), 0.0);
  EXPECT_EQ(param.Max(), 1.0);
  EXPECT_EQ(param.Step(), 1.0);
}

TEST(IParam, DefinersSetKindFlagsAndTexts)
{
  Params p;
  EXPECT_EQ(p.rate.Type(), IParam::kTypeDouble);
  EXPECT_EQ(p.rate.Flags(), 0);
  EXPECT_EQ(p.toggle.Type(), IParam::kTypeBool);
  // A bool parameter is stepped, and the definer's third argument ends up in Label, not Group.
  EXPECT_EQ(p.toggle.Flags(), IParam::kFlagStepped);
  EXPECT_EQ(p.toggle.Label(), "Band");
  EXPECT_EQ(p.toggle.Group(), "");
  EXPECT_EQ(p.list.Type(), IParam::kTypeEnum);
  EXPECT_EQ(p.list.Max(), 1.0);
  ASSERT_EQ(p.list.DisplayTexts().size(), 2u);
  EXPECT_EQ(p.list.DisplayTexts()[1].text, "Linear");
}

TEST(IParam, DisplayPrecisionFollowsStep)
{
  // The precision is the number of decimals in the step, so 0.25 gives 2. A step with no short
  // decimal form, such as 1/3, gives 6.
  const struct { double step; int precision; } cases[] = {
    {0.001, 3}, {0.01, 2}, {1.0, 0}, {0.25, 2}, {0.1, 1}, {1.0 / 3.0, 6}};
  for (const auto& c : cases)
  {
    IParam param;
    param.DefineDoubleParam("p", 0.0, 0.0, 10.0, c.step, "", 0, "", IParam::ShapeLinear());
    EXPECT_EQ(param.DisplayPrecision(), c.precision) << c.step;
  }
}

TEST(IParam, MaximumIsAtLeastMinimumPlusStep)
{
  IParam param;
  // When min equals max, the range is widened to min plus one step, so 5 becomes 5..5.5.
  param.DefineDoubleParam("p", 5.0, 5.0, 5.0, 0.5, "", 0, "", IParam::ShapeLinear());
  EXPECT_EQ(param.Max(), 5.5);
}

TEST(IParam, WritesSnapAndClamp)
{
  Params p;
  // Bool and enum values round at 0.5 to the nearest step. Double values are clamped but not
  // rounded to their step: 1.2345 stays although the rate's step is 0.001. Infinities clamp to the
  // ends of the range.
  const struct { IParam* param; double written; double stored; } cases[] = {
    {&p.rate, 5.0, 4.0},      {&p.rate, 0.1, 0.25},   {&p.rate, 1.2345, 1.2345},
    {&p.toggle, 0.5, 1.0},    {&p.toggle, 0.49, 0.0}, {&p.toggle, -0.5, 0.0},
    {&p.toggle, 1.7, 1.0},    {&p.list, 0.5, 1.0},    {&p.list, 0.49, 0.0},
    {&p.freq, 5.0, 20.0},     {&p.freq, 123.456, 123.456},
    {&p.gain, std::numeric_limits<double>::infinity(), 24.0},
    {&p.gain, -std::numeric_limits<double>::infinity(), -24.0},
  };
  for (const auto& c : cases)
  {
    c.param->Set(c.written);
    EXPECT_EQ(c.param->Value(), c.stored) << c.param->Name() << " " << c.written;
  }
}

TEST(IParam, NaNLeavesTheValueAsItWas)
{
  Params p;
  p.gain.Set(3.0);
  p.gain.Set(std::nan(""));
  EXPECT_EQ(p.gain.Value(), 3.0);
  p.toggle.Set(1.0);
  p.toggle.SetNormalized(std::nan(""));
  EXPECT_EQ(p.toggle.Value(), 1.0);
}

TEST(IParam, NormalisedConversions)
{
  Params p;
  // Defaults pass through the inverse curve. For rate, sqrt((1 - 0.25) / 3.75) = sqrt(0.2) =
  // 0.44721; freq uses a cube root, cbrt(100 / 19980) = 0.17105.
  EXPECT_DOUBLE_EQ(p.rate.GetDefaultNormalized(), 0.4472135954999579);
  EXPECT_DOUBLE_EQ(p.freq.GetDefaultNormalized(), 0.17105463189493755);
  EXPECT_DOUBLE_EQ(p.q.GetDefaultNormalized(), 0.22423052782558076);
  EXPECT_EQ(p.gain.GetDefaultNormalized(), 0.5);

  // FromNormalized raises the value to the curve's power. For freq, 0.5³ · 19980 + 20 = 2517.5;
  // for rate, 0.25 · 3.75 + 0.25 = 1.1875. The enum rounds 0.4 down to 0, and inputs outside 0..1
  // clamp.
  const struct { IParam* param; double normalized; double plain; } cases[] = {
    {&p.rate, 0.5, 1.1875}, {&p.freq, 0.5, 2517.5}, {&p.q, 0.5, 0.25 * 17.9 + 0.1},
    {&p.gain, 0.5, 0.0},    {&p.toggle, 0.5, 1.0},  {&p.list, 0.4, 0.0},
    {&p.gain, 1.5, 24.0},   {&p.gain, -1.0, -24.0},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.param->FromNormalized(c.normalized), c.plain) << c.param->Name() << " " << c.normalized;
    c.param->SetNormalized(c.normalized);
    EXPECT_EQ(c.param->Value(), c.plain);
  }
  // Plain values outside the range present as the ends of the normalised range.
  EXPECT_EQ(p.freq.ToNormalized(50000.0), 1.0);
  EXPECT_EQ(p.freq.ToNormalized(1.0), 0.0);
}

TEST(IParam, ValueTexts)
{
  Params p;
  // Decimals follow the step. Negative zero prints as 0.00, but -0.001 keeps its sign as -0.00.
  // Normalised inputs are converted first: 0.5 on gain is 0 dB, and 0.4472 on rate is 1.0.
  const struct { const IParam* param; double value; bool normalized; const char* text; } cases[] = {
    {&p.rate, 1.0, false, "1.000"},       {&p.freq, 120.0, false, "120.00"},  {&p.gain, 0.0, false, "0.00"},
    {&p.q, 1.0, false, "1.000"},          {&p.toggle, 0.0, false, "off"},     {&p.toggle, 1.0, false, "on"},
    {&p.list, 0.0, false, "Log"},         {&p.list, 1.0, false, "Linear"},    {&p.rate, 1.2345, false, "1.234"},
    {&p.gain, -0.0, false, "0.00"},       {&p.gain, -0.001, false, "-0.00"},  {&p.gain, 0.5, true, "0.00"},
    {&p.rate, 0.4472135954999579, true, "1.000"}, {&p.toggle, 0.6, true, "on"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(*c.param, c.value, c.normalized), c.text) << c.param->Name() << " " << c.value;

  std::string withoutTexts;
  p.toggle.FormatParamValue(1.0, false, withoutTexts, false);
  EXPECT_EQ(withoutTexts, "1");
}

TEST(IParam, ValueTextsIgnoreTheCLocale)
{
  Params p;
  // A German numeric locale uses a decimal comma, so the expected period shows that formatting and
  // parsing ignore the C locale. The locale is set back to C afterwards.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(Text(p.freq, 250.5), "250.50");
  EXPECT_EQ(p.freq.ParseParamText("250.5"), 250.5);
  std::setlocale(LC_NUMERIC, "C");
}

TEST(IParam, UnitTexts)
{
  Params p;
  EXPECT_STREQ(p.toggle.ParamUnitText(), "");
  p.toggle.Set(1.0);
  EXPECT_STREQ(p.toggle.ParamUnitText(), "");
  EXPECT_STREQ(p.freq.ParamUnitText(), "Hz");
  p.freq.Set(1.0e4);
  EXPECT_STREQ(p.freq.ParamUnitText(), "Hz");
  EXPECT_STREQ(p.q.ParamUnitText(), "");
  EXPECT_STREQ(p.list.ParamUnitText(), "");
}

TEST(IParam, ParsingTexts)
{
  Params p;
  // Display texts match exactly and case-sensitively, so "ON" and "1" give 0 for the toggle.
  // Numbers may have leading spaces, a plus sign and a trailing unit, they stop at a comma, and
  // they clamp to the range. Empty text lands on freq's 20 Hz minimum. Overflow and "inf" clamp to
  // the ends, while underflow, "nan" and unparsable text give 0.
  const struct { const IParam* param; const char* text; double value; } cases[] = {
    {&p.toggle, "on", 1.0},      {&p.toggle, "ON", 0.0},        {&p.toggle, "1", 0.0},
    {&p.list, "Linear", 1.0},    {&p.freq, "250 Hz", 250.0},    {&p.freq, "99999", 20000.0},
    {&p.gain, "loud", 0.0},      {&p.freq, "", 20.0},           {&p.gain, "  +3.5dB", 3.5},
    {&p.gain, "-1e400", -24.0},  {&p.gain, "1e-400", 0.0},      {&p.gain, "nan", 0.0},
    {&p.gain, "inf", 24.0},      {&p.rate, "2,5", 2.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.param->ParseParamText(c.text), c.value) << c.param->Name() << " '" << c.text << "'";
}
