// Parameter definition, value snapping, conversions and value texts.
#include "IParam.h"

#include "BoundedText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace iplug {

namespace {

// Every name, label, group and display text is stored through here, so each keeps at most
// kMaxTextLength characters.
std::string CopyText(const char* text)
{
  return BoundedText(text, IParam::kMaxTextLength);
}

// Counts the step's decimal places by scaling it by ten until it is whole, at most six: 0.25 gives
// 0.25, 2.5, 25, so 2; a whole step gives 0.
int PrecisionOfStep(double step)
{
  int precision = 0;
  for (double s = step; s != std::floor(s) && precision < 6; s *= 10.0)
    ++precision;
  return precision;
}

// What a number too large or too small for a double stands for: an infinity or zero.
double OutOfRangeNumber(std::string_view digits)
{
  const size_t exponent = digits.find_first_of("eE");
  // An exponent followed by '-' means the magnitude was too small, so the result is zero whatever
  // the sign: "-1e-400" gives 0.0, "-1e400" gives -HUGE_VAL.
  if (exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-')
    return 0.0;
  return (!digits.empty() && digits[0] == '-') ? -HUGE_VAL : HUGE_VAL;
}

} // namespace

double IParam::ShapeLinear::NormalizeValue(double plain, const IParam& param) const
{
  return (plain - param.Min()) / param.Range();
}

double IParam::ShapeLinear::DenormalizeValue(double normalized, const IParam& param) const
{
  return normalized * param.Range() + param.Min();
}

// The linear fraction raised to 1/mShape, the inverse of DenormalizeValue: with mShape 2 on
// 0..100, plain 25 gives 0.25^0.5 = 0.5, and 0.5 denormalises back to 25.
double IParam::ShapePowCurve::NormalizeValue(double plain, const IParam& param) const
{
  return std::pow((plain - param.Min()) / param.Range(), 1.0 / mShape);
}

double IParam::ShapePowCurve::DenormalizeValue(double normalized, const IParam& param) const
{
  return std::pow(normalized, mShape) * param.Range() + param.Min();
}

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::Define(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
                    const char* label, int flags, const char* group, const Shape& shape)
{
  if (mType == kTypeNone)
    mType = type;
  mName = CopyText(name);
  mLabel = CopyText(label);
  mGroup = CopyText(group);
  mMin = minVal;
  // The range spans at least one step: min 0, max 0, step 1 stores max 1.
  mMax = std::max(maxVal, minVal + step);
  mStep = step;
  mDefault = defaultVal;
  mFlags = flags;
  // Set runs after range, step and flags are stored, so the default is snapped and clamped into
  // the new range; mDefault keeps the value as given.
  Set(defaultVal);
  mDisplayPrecision = PrecisionOfStep(step);
  mShape = shape.Clone();
}

void IParam::DefineDoubleParam(const char* name, double defaultVal, double minVal, double maxVal, double step,
                               const char* label, int flags, const char* group, const Shape& shape)
{
  Define(kTypeDouble, name, defaultVal, minVal, maxVal, step, label, flags, group, shape);
}

void IParam::DefineBoolParam(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                             const char* offText, const char* onText)
{
  mType = kTypeBool;
  // Stepped with step 1, so any value snaps to 0 or 1: Set(0.6) stores 1.
  Define(kTypeBool, name, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group, ShapeLinear());
  AddDisplayText(0.0, offText);
  AddDisplayText(1.0, onText);
}

void IParam::DefineEnumParam(const char* name, int defaultVal, const std::vector<const char*>& texts, int flags,
                             const char* group)
{
  mType = kTypeEnum;
  // The last index; an empty list gives -1, and Define then widens the range to 0..1.
  const double last = static_cast<double>(texts.size()) - 1.0;
  Define(kTypeEnum, name, defaultVal, 0.0, last, 1.0, "", flags | kFlagStepped, group, ShapeLinear());
  for (size_t i = 0; i < texts.size(); ++i)
    AddDisplayText(static_cast<double>(i), texts[i]);
}

void IParam::AddDisplayText(double value, const char* text)
{
  mDisplayTexts.push_back({value, CopyText(text)});
}

// The first entry with exactly this value wins; an entry with empty text is passed over, so
// formatting falls back to the number.
const IParam::DisplayText* IParam::FindDisplayText(double value) const
{
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.value == value && !entry.text.empty())
      return &entry;
  return nullptr;
}

void IParam::Set(double value)
{
  const double stored = SnapAndClamp(value);
  // NaN passes SnapAndClamp unchanged because every comparison with it is false, hence the check
  // here.
  if (std::isnan(stored))
    return;
  mValue.exchange(stored);
}

double IParam::SnapAndClamp(double value) const
{
  if (Stepped())
    value = std::round(value / mStep) * mStep;
  if (mMin > value)
    value = mMin;
  if (mMax < value)
    value = mMax;
  return value;
}

double IParam::ToNormalized(double plain) const
{
  const double normalized = NormalizeValue(SnapAndClamp(plain));
  if (normalized < 0.0)
    return 0.0;
  if (normalized > 1.0)
    return 1.0;
  return normalized;
}

void IParam::FormatParamValue(double value, bool valueIsNormalised, std::string& out, bool useDisplayTexts) const
{
  if (valueIsNormalised)
    value = FromNormalized(value);

  if (useDisplayTexts)
  {
    if (const DisplayText* entry = FindDisplayText(value))
    {
      out = entry->text;
      return;
    }
  }

  if (value == 0.0)
    value = 0.0; // no "-0"

  // to_chars is independent of the host's C locale, which may use a decimal comma.
  char buffer[400];
  std::to_chars_result result;
  // Without decimals the value prints as an integer while it fits a long long; -0.4 rounds to
  // -0.0, which the cast turns into "0". Infinities take the fixed path.
  if (mDisplayPrecision == 0)
  {
    const double rounded = std::round(value);
    if (std::isfinite(rounded) && std::abs(rounded) < 9.2e18)
      result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<long long>(rounded));
    else
      result = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed, 0);
  }
  else
    result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, mDisplayPrecision);

  out.assign(buffer, std::min<size_t>(result.ptr - buffer, kMaxValueTextLength));
}

const char* IParam::ParamUnitText() const
{
  // The integer part decides: for a value 1.7, a display text at 1 hides the unit label.
  if (FindDisplayText(std::trunc(Value())))
    return "";
  return mLabel.c_str();
}

double IParam::ParseParamText(std::string_view text) const
{
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.text == text)
      return entry.value;

  if (mType == kTypeBool || mType == kTypeEnum)
    return 0.0;

  // A decimal number from the start of the text; a unit or other trailing text is ignored.
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  // from_chars takes a leading '-' but not '+', so one '+' is skipped: "  +3.5 dB" reads 3.5.
  if (start < text.size() && text[start] == '+')
    ++start;
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
  if (error == std::errc::result_out_of_range)
    number = OutOfRangeNumber(text.substr(start, end - (text.data() + start)));
  else if (error != std::errc() || std::isnan(number))
    number = 0.0;
  // Every number ends snapped and clamped: "abc" and "nan" read 0, then mMin if that lies above 0;
  // "inf" becomes mMax.
  return SnapAndClamp(number);
}

} // namespace iplug
