// One of the editor's parameter gestures on its way to the host: begin, value or end.
#pragma once

#include "ClapTypes.h"

namespace iplug {

struct ClapParamEdit
{
  uint16_t type; // CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE or CLAP_EVENT_PARAM_GESTURE_END
  clap_id paramId;
  double value;
};

} // namespace iplug
