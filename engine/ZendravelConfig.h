// The configuration record the plug-in hands its wrapper base: identity, channel layouts, editor size.
#pragma once

#include "PluginConfigRecord.h"
#include "ZendravelConstants.h"
#include "ZendravelIdentity.h"

// Builds the record at compile time from the shared constants, so the names and codes match the
// ones the rest of the product reads from the identity header.
constexpr iplug::PluginConfigRecord ZendravelConfig()
{
  iplug::PluginConfigRecord config;
  // kNumParams is the last entry of the parameter enum, so the count follows the enum when
  // parameters are added before it.
  config.paramCount = kNumParams;
  config.presetCount = 0;
  // Every layout has as many outputs as inputs; the equaliser keeps one pair of bells per channel.
  config.channelIo = "1-1 2-2 4-4 6-6 8-8";
  config.pluginName = kZendravelName;
  config.productName = kZendravelName;
  config.vendorName = kZendravelVendor;
  config.vendorVersion = kZendravelVersionNumber;
  config.uniqueCode = kZendravelUniqueCode;
  config.vendorCode = kZendravelVendorCode;
  config.latencySamples = 0;
  config.midiIn = false;
  config.midiOut = false;
  config.mpe = false;
  config.stateChunks = false;
  config.plugType = iplug::kEffect;
  config.hasEditor = true;
  config.editorWidth = 920;
  config.editorHeight = 560;
  // The limits are about a third and three times the default size: 920 / 3 is 306.67, kept as 306,
  // and 920 x 3 is 2760. The height follows the same rule, 186 and 1680 from 560.
  config.minWidth = 306;
  config.maxWidth = 2760;
  config.minHeight = 186;
  config.maxHeight = 1680;
  config.hostResize = false;
  config.bundleId = "";
  config.appGroupId = "";
  return config;
}
