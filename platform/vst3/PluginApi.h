// Selects the VST3 wrapper as the plug-in's base.
#pragma once

#include "IPlugVST3.h"

namespace iplug {
using PluginApi = IPlugVST3;
using InstanceInfo = Vst3InstanceInfo;
} // namespace iplug
