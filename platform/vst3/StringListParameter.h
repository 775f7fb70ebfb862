// A parameter whose values are the entries of a list of texts, such as the host's bypass switch.
#pragma once

#include "Parameter.h"

#include <string>
#include <vector>

namespace vst3 {

class StringListParameter final : public Parameter
{
public:
  // At least two texts; the step count is one less than their number and the default is the first.
  StringListParameter(std::string_view title, ParamID id, int32 flags, UnitID unitId, std::vector<std::string> texts);

  void ToString(ParamValue normalized, String128 string) const override;
  bool FromString(std::string_view text, ParamValue& normalized) const override;
  // The entry index: the normalised range split into equal parts, one per entry.
  ParamValue ToPlain(ParamValue normalized) const override;
  ParamValue ToNormalized(ParamValue plain) const override;

private:
  int32 StepCount() const { return Info().stepCount; }

  std::vector<std::string> mTexts;
};

} // namespace vst3
