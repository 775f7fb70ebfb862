// A parameter as the edit controller presents it: its information record, its normalised value and its texts.
#pragma once

#include "IEditController.h"

#include <algorithm>
#include <string_view>

namespace vst3 {

class Parameter
{
public:
  explicit Parameter(const ParameterInfo& info) : mInfo(info), mNormalized(info.defaultNormalizedValue) {}
  virtual ~Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  const ParameterInfo& Info() const { return mInfo; }
  ParamID Id() const { return mInfo.id; }

  // The controller's own copy of the value, 0..1.
  ParamValue Normalized() const { return mNormalized; }
  void SetNormalized(ParamValue value) { mNormalized = std::clamp(value, 0.0, 1.0); }

  // The value text of a normalised value; string receives at most 128 code units with the terminating zero.
  virtual void ToString(ParamValue normalized, String128 string) const = 0;
  // The normalised value a text stands for; false when the text names none.
  virtual bool FromString(std::string_view text, ParamValue& normalized) const = 0;
  virtual ParamValue ToPlain(ParamValue normalized) const = 0;
  virtual ParamValue ToNormalized(ParamValue plain) const = 0;

private:
  ParameterInfo mInfo;
  ParamValue mNormalized;
};

} // namespace vst3
