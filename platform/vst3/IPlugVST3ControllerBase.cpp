// Building the edit controller's parameter list and units from the plug-in's parameters.
#include "IPlugVST3ControllerBase.h"

#include "IPlugVST3ProcessorBase.h"
#include "LinkedParameter.h"
#include "StringListParameter.h"

#include <algorithm>

namespace iplug {

// Each parameter's group is checked against the units found so far, so a group gets a unit only at
// its first appearance. For example, groups "A", "", "B", "A" give A id 1 and B id 2, because the
// id is units.size() + 1 at the moment the unit is pushed.
std::vector<IPlugVST3ControllerBase::Unit> IPlugVST3ControllerBase::GroupUnits(const IPluginBase& plug)
{
  std::vector<Unit> units;
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const std::string& group = plug.GetParam(i)->Group();
    const bool known = std::any_of(units.begin(), units.end(), [&](const Unit& unit) { return unit.name == group; });
    // An empty group name never gets a unit, so AddParameters places its parameters in the root
    // unit.
    if (!group.empty() && !known)
      units.push_back({static_cast<vst3::UnitID>(units.size() + 1), group});
  }
  return units;
}

void IPlugVST3ControllerBase::AddParameters(const IPluginBase& plug, bool addBypass, const std::vector<Unit>& units,
                                            vst3::ParameterContainer& parameters)
{
  // The bypass's id 0x10000 comes after every parameter index as long as the plug-in has at most
  // 65536 parameters, so the two kinds of id never clash.
  if (addBypass)
    parameters.Add(std::make_unique<vst3::StringListParameter>(
      "Bypass", IPlugVST3ProcessorBase::kBypassParamId,
      vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsList | vst3::ParameterInfo::kIsBypass,
      vst3::kRootUnitId, std::vector<std::string>{"off", "on"}));
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam& param = *plug.GetParam(i);
    const auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.name == param.Group(); });
    // No unit is found for an ungrouped parameter, and it falls back to the root unit.
    const vst3::UnitID unitId = unit == units.end() ? vst3::kRootUnitId : unit->id;
    parameters.Add(std::make_unique<LinkedParameter>(param, static_cast<vst3::ParamID>(i), unitId));
  }
}

void IPlugVST3ControllerBase::MirrorParamValues(const IPluginBase& plug, vst3::ParameterContainer& parameters)
{
  // The loop looks ids up only by parameter index, so the bypass entry is left alone. Ids the
  // container does not hold are skipped.
  for (int i = 0; i < plug.NParams(); ++i)
    if (vst3::Parameter* parameter = parameters.Find(static_cast<vst3::ParamID>(i)))
      parameter->SetNormalized(plug.GetParam(i)->GetNormalized());
}

} // namespace iplug
