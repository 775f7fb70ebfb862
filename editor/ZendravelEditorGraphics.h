// The two editor callbacks that the plug-in installs: one makes the graphics context, one lays it out.
#pragma once

namespace iplug {
class IGraphics;
}
class zendravel;

// The editor's size in editor units and its frame rate, as in the configuration record.
inline constexpr int kEditorWidth = 920;
inline constexpr int kEditorHeight = 560;
inline constexpr int kEditorFps = 30;

// A new graphics context of the editor's size at scale 1, tied to the plug-in; never null.
// The caller owns it.
iplug::IGraphics* MakeEditorGraphics(zendravel* plug);

// Small enough to live inside std::function's own storage: one pointer, not owning.
struct CreateGraphicsLambda
{
  zendravel* mPlug;

  iplug::IGraphics* operator()() const { return MakeEditorGraphics(mPlug); }
};

struct LayoutLambda
{
  zendravel* mPlug;

  void operator()(iplug::IGraphics* graphics) const;
};
