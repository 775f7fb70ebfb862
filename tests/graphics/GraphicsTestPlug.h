// A small plug-in with an editor for the toolkit's tests: three parameters, a knob, a toggle,
// a switch and a tagged message receiver, and a record of what it told the host.
#pragma once

#include "ICornerResizerControl.h"
#include "IGraphicsLinux.h"
#include "IPanelControl.h"
#include "IPlugHeadless.h"
#include "ITextControl.h"
#include "IVKnobControl.h"
#include "IVSwitchControl.h"
#include "IVToggleControl.h"

#include <string>
#include <vector>

namespace graphics_test {

using namespace iplug;

enum { kGain = 0, kBypass, kMode, kNumTestParams };
constexpr int kReceiverTag = 7;
constexpr int kEditorW = 920;
constexpr int kEditorH = 560;

// An editor of w by h within the given limits, with the test plug-in's parameters.
inline PluginConfigRecord TestConfig(int w = kEditorW, int h = kEditorH, int minW = 306, int maxW = 2760,
                                     int minH = 186, int maxH = 1680, int params = kNumTestParams)
{
  PluginConfigRecord config;
  config.paramCount = params;
  config.channelIo = "2-2";
  config.hasEditor = true;
  config.editorWidth = w;
  config.editorHeight = h;
  config.minWidth = minW;
  config.maxWidth = maxW;
  config.minHeight = minH;
  config.maxHeight = maxH;
  return config;
}

// Counts the messages that reach it and what they carried.
class MessageReceiver final : public IControl
{
public:
  explicit MessageReceiver(const IArea& bounds) : IControl(bounds) {}
  void Draw(IGraphics& g) override { g.FillBounds({255, 40, 40, 40}, GetBounds()); }
  void HandleDelegateMessage(int msgTag, int, const void*) override
  {
    messages.push_back(msgTag);
    MarkDirty(false);
  }
  std::vector<int> messages;
};

// Knob, toggle and switch rectangles of the test editor.
constexpr IArea kKnobArea{24, 339, 112, 427};
constexpr IArea kToggleArea{130, 391, 270, 435};
constexpr IArea kSwitchArea{130, 445, 270, 489};
constexpr IArea kReceiverArea{12, 56, 908, 281};

class GraphicsTestPlug final : public IPlugHeadless
{
public:
  GraphicsTestPlug()
    : IPlugHeadless({}, TestConfig())
  {
    GetParam(kGain)->DefineDoubleParam("Gain", 0.0, -24.0, 24.0, 0.1, "dB", 0, "", IParam::ShapeLinear());
    GetParam(kBypass)->DefineBoolParam("Bypass", false, "", 0, "", "off", "on");
    GetParam(kMode)->DefineEnumParam("Mode", 0, {"Log", "Linear"}, 0, "");
    mCreateGraphicsCallback = [this] { return new IGraphicsLinux(*this, kEditorW, kEditorH, 30, 1.f); };
    mLayoutCallback = [this](IGraphics* g) { Layout(*g); };
  }

  void RenderBlock(double**, double**, int) override {}

  // What a wrapper's audio side does with a value the host set during processing.
  void HostSetsValue(int idx, double value)
  {
    GetParam(idx)->Set(value);
    QueueParamChangeForEditor(idx, GetParam(idx)->GetNormalized());
  }

  void Layout(IGraphics& g)
  {
    ++layouts;
    g.AddCornerResizer(kUIResizerScale, false, {10, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, 20.f);
    g.AddBackgroundPanel(IPaint({255, 15, 17, 20}));
    g.LoadSystemFont("Roboto-Regular", "Arial", kFontStyleNormal);
    g.EnableMouseOver(false);
    receiver = static_cast<MessageReceiver*>(g.AddControl(new MessageReceiver(kReceiverArea), kReceiverTag));
    knob = static_cast<IVKnobControl*>(g.AddControl(new IVKnobControl(kKnobArea, kGain)));
    toggle = static_cast<IVToggleControl*>(g.AddControl(new IVToggleControl(kToggleArea, kBypass, "BYPASS")));
    modeSwitch = static_cast<IVSwitchControl*>(g.AddControl(new IVSwitchControl(kSwitchArea, kMode, "MODE")));
  }

  // What the host heard, as "begin 0", "value 0 0.5", "end 0" and "resize 1380 840".
  std::vector<std::string> hostLog;
  int layouts = 0;
  MessageReceiver* receiver = nullptr;
  IVKnobControl* knob = nullptr;
  IVToggleControl* toggle = nullptr;
  IVSwitchControl* modeSwitch = nullptr;

protected:
  void BeginInformHostOfParamChange(int idx) override { hostLog.push_back("begin " + std::to_string(idx)); }
  void InformHostOfParamChange(int idx, double v) override
  {
    hostLog.push_back("value " + std::to_string(idx) + " " + std::to_string(v));
  }
  void EndInformHostOfParamChange(int idx) override { hostLog.push_back("end " + std::to_string(idx)); }
  // A host that leaves resizing the editor's window to the editor, as CLAP hosts do.
  bool RequestHostResize(int w, int h) override
  {
    hostLog.push_back("resize " + std::to_string(w) + " " + std::to_string(h));
    return false;
  }
};

} // namespace graphics_test
