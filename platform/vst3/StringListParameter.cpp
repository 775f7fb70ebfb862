// List parameters: entry index, normalised value and the entry texts.
#include "StringListParameter.h"

#include "Utf16String.h"


namespace vst3 {

namespace {

ParameterInfo ListInfo(std::string_view title, ParamID id, int32 flags, UnitID unitId, size_t count)
{
  ParameterInfo info{};
  info.id = id;
  CopyUtf8ToUtf16(title, info.title);
  // There is one step fewer than there are texts: three texts give stepCount 2 and the plain
  // values 0, 1 and 2.
  info.stepCount = static_cast<int32>(count) - 1;
  info.defaultNormalizedValue = 0.0;
  info.unitId = unitId;
  info.flags = flags;
  return info;
}

} // namespace

StringListParameter::StringListParameter(std::string_view title, ParamID id, int32 flags, UnitID unitId,
                                         std::vector<std::string> texts)
  : Parameter(ListInfo(title, id, flags, unitId, texts.size()))
  , mTexts(std::move(texts))
{
}

ParamValue StringListParameter::ToPlain(ParamValue normalized) const
{
  // Hosts may send anything: outside 0..1 (or NaN) the nearest end of the list is meant.
  const double n = normalized > 0.0 ? std::min(normalized, 1.0) : 0.0;
  // The value times the number of entries is truncated, and 1.0 is capped to the last entry. For
  // three entries, 0.5 gives 1.5 and so 1, and 1.0 gives 3, capped to 2.
  return std::min(static_cast<int32>(n * (StepCount() + 1)), StepCount());
}

ParamValue StringListParameter::ToNormalized(ParamValue plain) const
{
  // This spaces the entries evenly: index 1 of three gives 0.5, and a one-entry list maps to 0.0.
  return StepCount() > 0 ? plain / StepCount() : 0.0;
}

void StringListParameter::ToString(ParamValue normalized, String128 string) const
{
  CopyUtf8ToUtf16(mTexts[static_cast<size_t>(ToPlain(normalized))], string, 128);
}

bool StringListParameter::FromString(std::string_view text, ParamValue& normalized) const
{
  // The match is exact, byte for byte, and the first equal entry wins; when nothing matches,
  // normalized is left untouched.
  for (size_t i = 0; i < mTexts.size(); ++i)
    if (mTexts[i] == text)
    {
      normalized = ToNormalized(static_cast<double>(i));
      return true;
    }
  return false;
}

} // namespace vst3
