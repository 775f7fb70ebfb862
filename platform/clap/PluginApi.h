// Selects the CLAP wrapper as the plug-in's base.
#pragma once

#include "IPlugCLAP.h"

namespace iplug {
using PluginApi = IPlugCLAP;
using InstanceInfo = ClapInstanceInfo;
} // namespace iplug
