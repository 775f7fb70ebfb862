// The edit controller's parameter list: owned parameters in list order, found by list index or by id.
#pragma once

#include "Parameter.h"

#include <memory>
#include <vector>

namespace vst3 {

class ParameterContainer
{
public:
  void Add(std::unique_ptr<Parameter> parameter) { mParameters.push_back(std::move(parameter)); }
  bool Empty() const { return mParameters.empty(); }
  int32 Count() const { return static_cast<int32>(mParameters.size()); }

  // Null for an index or id that the host made up.
  Parameter* AtIndex(int32 index) const
  {
    return index >= 0 && index < Count() ? mParameters[index].get() : nullptr;
  }
  Parameter* Find(ParamID id) const
  {
    for (const auto& parameter : mParameters)
      if (parameter->Id() == id)
        return parameter.get();
    return nullptr;
  }

private:
  std::vector<std::unique_ptr<Parameter>> mParameters;
};

} // namespace vst3
