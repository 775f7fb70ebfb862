// The VST3 edit controller's view of a plug-in: its parameter list with the host's bypass, and its units.
#pragma once

#include "IPluginBase.h"
#include "ParameterContainer.h"

#include <string>
#include <vector>

namespace iplug {

class IPlugVST3ControllerBase
{
public:
  struct Unit
  {
    vst3::UnitID id;
    std::string name;
  };

  // The units of the parameter groups: ids from 1 in order of each group's first appearance.
  static std::vector<Unit> GroupUnits(const IPluginBase& plug);

protected:
  // Lists the bypass first (for an effect), then every parameter of the plug-in with its index as id.
  static void AddParameters(const IPluginBase& plug, bool addBypass, const std::vector<Unit>& units,
                            vst3::ParameterContainer& parameters);
  // Brings the controller's values up to the plug-in's parameters, e.g. after a state load.
  static void MirrorParamValues(const IPluginBase& plug, vst3::ParameterContainer& parameters);
};

} // namespace iplug
