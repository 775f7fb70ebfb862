// The VST3 channel context listener: hosts tell the plug-in about the track it sits on.
#pragma once

#include "FUnknown.h"

namespace vst3 {

class IAttributeList;

class IInfoListener : public FUnknown
{
public:
  virtual tresult setChannelContextInfos(IAttributeList* list) = 0;

  static constexpr Iid iid = MakeIid(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);
};

} // namespace vst3
