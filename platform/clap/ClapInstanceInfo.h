// What a CLAP module's create function hands each new plug-in object: its descriptor and its host.
#pragma once

#include "ClapDescriptor.h"
#include "ClapHost.h"

#include <memory>

namespace iplug {

struct ClapInstanceInfo
{
  // Shared with the module, so that the descriptor outlives every object created from it even
  // when the host deinitialises the module first.
  std::shared_ptr<const clap_plugin_descriptor> descriptor;
  const clap_host* host = nullptr;
};

} // namespace iplug
