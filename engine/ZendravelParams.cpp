// The twelve parameters: names, ranges, shapes, units, groups and display texts.
#include "ZendravelParams.h"

#include "ZendravelConstants.h"

#include <string>

namespace {

using iplug::IParam;

// The four parameters of one bell; the two bands differ only in names, group and default frequency.
void DefineBand(iplug::IPluginBase& plugin, int freqIdx, const std::string& prefix, const char* group,
                double defaultFreq)
{
  plugin.GetParam(freqIdx)->DefineDoubleParam((prefix + " Freq").c_str(), defaultFreq, 20.0, 20000.0, 0.01, "Hz", 0,
                                               group, IParam::ShapePowCurve(3.0));
  plugin.GetParam(freqIdx + 1)->DefineDoubleParam((prefix + " Gain").c_str(), 0.0, -24.0, 24.0, 0.01, "dB", 0, group,
                                                   IParam::ShapeLinear());
  plugin.GetParam(freqIdx + 2)->DefineDoubleParam((prefix + " Q").c_str(), 1.0, 0.1, 18.0, 0.001, "", 0, group,
                                                   IParam::ShapePowCurve(2.0));
  // The switch carries the band's name as its label and belongs to no group.
  plugin.GetParam(freqIdx + 3)->DefineBoolParam((prefix + " Invert").c_str(), false, group, 0, "", "off", "on");
}

} // namespace

void DefineZendravelParams(iplug::IPluginBase& plugin)
{
  static_assert(kB1Gain == kB1Freq + 1 && kB1Q == kB1Freq + 2 && kB1Invert == kB1Freq + 3);
  static_assert(kB2Gain == kB2Freq + 1 && kB2Q == kB2Freq + 2 && kB2Invert == kB2Freq + 3);

  plugin.GetParam(kPlayrate)->DefineDoubleParam("Playrate", 1.0, 0.25, 4.0, 0.001, "x", 0, "Tape",
                                                IParam::ShapePowCurve(2.0));
  DefineBand(plugin, kB1Freq, "B1", "Band 1", 120.0);
  DefineBand(plugin, kB2Freq, "B2", "Band 2", 2500.0);
  plugin.GetParam(kEqFollowPlayrate)->DefineBoolParam("EQ Follow Playrate", true, "", 0, "", "off", "on");
  plugin.GetParam(kAnalyzer)->DefineBoolParam("Analyzer", true, "", 0, "", "off", "on");
  plugin.GetParam(kRtaScale)->DefineEnumParam("RTA Scale", 0, {"Log", "Linear"}, 0, "");
}
