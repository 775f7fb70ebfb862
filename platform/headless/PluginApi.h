// Selects the headless wrapper as the plug-in's base.
#pragma once

#include "IPlugHeadless.h"

namespace iplug {
using PluginApi = IPlugHeadless;
using InstanceInfo = HeadlessInstanceInfo;
} // namespace iplug
