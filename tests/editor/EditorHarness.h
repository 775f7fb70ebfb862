// A plug-in object without a host, with its editor opened off-screen as a host would open it.
#pragma once

#include "IGraphics.h"
#include "zendravel.h"

#include <functional>

class EditorHarness
{
public:
  EditorHarness() : mPlugin(iplug::HeadlessInstanceInfo{}) { Open(); }
  // The editor's graphics context is the one makeGraphics answers, in place of the plug-in's own.
  explicit EditorHarness(std::function<iplug::IGraphics*(zendravel&)> makeGraphics)
    : mPlugin(iplug::HeadlessInstanceInfo{})
  {
    mPlugin.mCreateGraphicsCallback = [this, makeGraphics] { return makeGraphics(mPlugin); };
    Open();
  }
  ~EditorHarness() { mPlugin.CloseEditorWindow(); }

  // Parent 0: the editor is made and laid out without a window, drawing into its image only.
  void Open() { mPlugin.OpenEditorWindow(0); }
  void Close() { mPlugin.CloseEditorWindow(); }

  zendravel& Plugin() { return mPlugin; }
  iplug::IGraphics& UI() { return *mPlugin.GetUI(); }
  void SetParam(int paramIdx, double value) { mPlugin.GetParam(paramIdx)->Set(value); }

  // A left click at a point, as the window delivers it.
  void Click(float x, float y)
  {
    iplug::IMouseMod mod;
    mod.L = true;
    UI().OnMouseDown(x, y, mod);
    UI().OnMouseUp(x, y, mod);
  }

private:
  zendravel mPlugin;
};
