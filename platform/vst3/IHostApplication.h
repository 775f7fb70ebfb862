// The VST3 host application interface that hosts pass as the context of initialize.
#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace vst3 {

class IHostApplication : public FUnknown
{
public:
  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

  static constexpr Iid iid = MakeIid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

} // namespace vst3
