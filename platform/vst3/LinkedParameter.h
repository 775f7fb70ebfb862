// A controller parameter that presents one of the plug-in's own parameters to a VST3 host.
#pragma once

#include "IParam.h"
#include "Parameter.h"

namespace iplug {

class LinkedParameter final : public vst3::Parameter
{
public:
  // The record is taken from the parameter as it stands; unitId is its group's unit.
  LinkedParameter(const IParam& param, vst3::ParamID id, vst3::UnitID unitId);

  void ToString(vst3::ParamValue normalized, vst3::String128 string) const override;
  // Always succeeds: a text that names no value reads as the parameter's parse rule says.
  bool FromString(std::string_view text, vst3::ParamValue& normalized) const override;
  vst3::ParamValue ToPlain(vst3::ParamValue normalized) const override { return mParam.FromNormalized(normalized); }
  vst3::ParamValue ToNormalized(vst3::ParamValue plain) const override { return mParam.ToNormalized(plain); }

private:
  const IParam& mParam;
};

} // namespace iplug
