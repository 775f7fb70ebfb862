// The VST3 editor view that a plug-in hands its host, the host's frame around it, and the host's content scale.
#pragma once

#include "FUnknown.h"

#include <cstddef>

namespace vst3 {

class IPlugFrame;

// In window pixels, right and bottom exclusive.
struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};
static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, right) == 8);

// The parent handed to attached() is an X11 window id that takes embedded child windows.
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

class IPlugView : public FUnknown
{
public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr Iid iid = MakeIid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

// On Linux the host's frame answers IRunLoop with the host's run loop, which may be an object of
// its own that answers no queryInterface itself.
class IPlugFrame : public FUnknown
{
public:
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr Iid iid = MakeIid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

class IPlugViewContentScaleSupport : public FUnknown
{
public:
  using ScaleFactor = float;

  virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;

  static constexpr Iid iid = MakeIid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};

} // namespace vst3
