// The twelve parameters: names, ranges, shapes, units, groups and display texts.
#pragma once

#include "IPluginBase.h"

// Defines every parameter of the plug-in once, in index order.
void DefineZendravelParams(iplug::IPluginBase& plugin);
