// Information, texts and conversions of the plug-in's parameters as the edit controller shows them.
#include "LinkedParameter.h"

#include "Utf16String.h"

#include <string>

namespace iplug {

namespace {

vst3::ParameterInfo LinkedInfo(const IParam& param, vst3::ParamID id, vst3::UnitID unitId)
{
  vst3::ParameterInfo info{};
  info.id = id;
  vst3::CopyUtf8ToUtf16(param.Name(), info.title);
  vst3::CopyUtf8ToUtf16(param.ParamUnitText(), info.units);
  info.stepCount = param.Type() == IParam::kTypeDouble ? 0 : static_cast<vst3::int32>(param.Max() - param.Min());
  info.defaultNormalizedValue = param.GetDefaultNormalized();
  info.unitId = unitId;
  info.flags = (param.CanAutomate() ? vst3::ParameterInfo::kCanAutomate : 0) |
               (param.Type() == IParam::kTypeEnum ? vst3::ParameterInfo::kIsList : 0);
  return info;
}

} // namespace

LinkedParameter::LinkedParameter(const IParam& param, vst3::ParamID id, vst3::UnitID unitId)
  : vst3::Parameter(LinkedInfo(param, id, unitId))
  , mParam(param)
{
}

void LinkedParameter::ToString(vst3::ParamValue normalized, vst3::String128 string) const
{
  // A NaN from the host has no text of its own (it would read "nan"); it shows as the minimum.
  const double n = normalized == normalized ? normalized : 0.0;
  std::string text;
  mParam.FormatParamValue(n, true, text, true);
  vst3::CopyUtf8ToUtf16(text, string, 128);
}

bool LinkedParameter::FromString(std::string_view text, vst3::ParamValue& normalized) const
{
  normalized = mParam.ToNormalized(mParam.ParseParamText(text));
  return true;
}

} // namespace iplug
