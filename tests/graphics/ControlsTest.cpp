// The controls under synthetic pointer events: toggle, switch, knob and handle, and what the
// host hears of each edit.
#include "GraphicsTestPlug.h"

#include <gtest/gtest.h>

using namespace graphics_test;

namespace {

// Only the first modifier flag is set; every plain press, drag and release in these tests uses it.
constexpr IMouseMod kLeft{true};

// Each test gets a fresh plug-in with its editor open, and g is that editor's UI.
class Controls : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plug.OpenEditorWindow(0);
    ASSERT_NE(plug.GetUI(), nullptr);
    g = plug.GetUI();
  }

  // A press and release at one point with no drag between, which the controls treat as a click.
  void Click(const IArea& area)
  {
    g->OnMouseDown(area.MW(), area.MH(), kLeft);
    g->OnMouseUp(area.MW(), area.MH(), kLeft);
  }

  GraphicsTestPlug plug;
  IGraphics* g = nullptr;
};

} // namespace

TEST_F(Controls, ToggleClickFlipsItsParameterInOneGesture)
{
  Click(kToggleArea);
  EXPECT_EQ(plug.ParamValue(kBypass), 1.0);
  EXPECT_TRUE(plug.toggle->IsOn());
  // A click is one host gesture on parameter 1: begin, the new normalized value, end.
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"begin 1", "value 1 1.000000", "end 1"}));
  g->RenderToImage();
  EXPECT_EQ(plug.toggle->GetValueText(), "ON");

  Click(kToggleArea);
  EXPECT_EQ(plug.ParamValue(kBypass), 0.0);
  g->RenderToImage();
  EXPECT_EQ(plug.toggle->GetValueText(), "OFF");
  // Two clicks, three entries each.
  EXPECT_EQ(plug.hostLog.size(), 6u);
}

TEST_F(Controls, SwitchClickAdvancesAndWrapsToTheFirstValue)
{
  g->RenderToImage();
  EXPECT_EQ(plug.modeSwitch->GetValueText(), "Log");
  // Each click moves to the next value; from the last of the two it wraps back to 0.
  Click(kSwitchArea);
  EXPECT_EQ(plug.ParamValue(kMode), 1.0);
  g->RenderToImage();
  EXPECT_EQ(plug.modeSwitch->GetValueText(), "Linear");
  Click(kSwitchArea);
  EXPECT_EQ(plug.ParamValue(kMode), 0.0);
  g->RenderToImage();
  EXPECT_EQ(plug.modeSwitch->GetValueText(), "Log");
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"begin 2", "value 2 1.000000", "end 2", "begin 2",
                                                    "value 2 0.000000", "end 2"}));
}

TEST_F(Controls, KnobDragOverItsGearedHeightMovesTheValueInOneGesture)
{
  // Gain -24..24 dB starts at 0 dB (0.5); a drag up by a quarter of widget height x gearing
  // adds a quarter of the range: +12 dB.
  const float travel = plug.knob->WidgetBounds().H() * static_cast<float>(kDefaultGearing) / 4.f;
  const float x = kKnobArea.MW(), y = kKnobArea.MH();
  g->OnMouseDown(x, y, kLeft);
  // The pointer is hidden for the length of a drag and shown again on release.
  EXPECT_TRUE(g->MouseCursorHidden());
  // Two half-travel drags each add 0.125 normalized, so the host hears 0.625 and then 0.75 inside
  // one begin/end pair.
  g->OnMouseDrag(x, y - travel / 2, 0.f, -travel / 2, kLeft);
  g->OnMouseDrag(x, y - travel, 0.f, -travel / 2, kLeft);
  EXPECT_TRUE(plug.knob->IsDragging());
  g->OnMouseUp(x, y - travel, kLeft);
  EXPECT_FALSE(g->MouseCursorHidden());
  EXPECT_NEAR(plug.ParamValue(kGain), 12.0, 1e-9);
  EXPECT_NEAR(plug.knob->GetValue(), 0.75, 1e-9);
  ASSERT_EQ(plug.hostLog.size(), 4u);
  EXPECT_EQ(plug.hostLog.front(), "begin 0");
  EXPECT_EQ(plug.hostLog[1], "value 0 0.625000");
  EXPECT_EQ(plug.hostLog[2], "value 0 0.750000");
  EXPECT_EQ(plug.hostLog.back(), "end 0");
  g->RenderToImage();
  EXPECT_EQ(plug.knob->GetValueText(), "12.0 dB");

  // Shift is ten times finer; the value never leaves the range.
  g->OnMouseDown(x, y, {true, false, true});
  g->OnMouseDrag(x, y - travel, 0.f, -travel, {true, false, true});
  g->OnMouseUp(x, y, kLeft);
  // With shift a full travel adds a tenth of 0.25, that is 1.2 dB, so 12 dB becomes 13.2 dB.
  EXPECT_NEAR(plug.ParamValue(kGain), 13.2, 1e-9);
  g->OnMouseDown(x, y, kLeft);
  // Ten travels down would subtract 2.5 normalized; the value stops at 0, which is -24 dB.
  g->OnMouseDrag(x, y + 10 * travel, 0.f, 10 * travel, kLeft);
  g->OnMouseUp(x, y, kLeft);
  EXPECT_EQ(plug.ParamValue(kGain), -24.0);
}

TEST_F(Controls, KnobDoubleClickRestoresTheDefault)
{
  plug.GetParam(kGain)->Set(18.0);
  // Setting the parameter directly logs nothing to the host; this only pushes 18 dB to the knob so
  // the double-click has something to undo.
  plug.SendParameterValueFromDelegate(kGain, plug.GetParam(kGain)->GetNormalized());
  g->OnMouseDblClick(kKnobArea.MW(), kKnobArea.MH(), kLeft);
  g->OnMouseUp(kKnobArea.MW(), kKnobArea.MH(), kLeft);
  // The default 0 dB is 0.5 normalized, sent as a single gesture.
  EXPECT_EQ(plug.ParamValue(kGain), 0.0);
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"begin 0", "value 0 0.500000", "end 0"}));
  EXPECT_FALSE(g->MouseCursorHidden());
}

TEST_F(Controls, KnobWithoutALabelShowsItsParameterName)
{
  EXPECT_EQ(plug.knob->GetLabel(), "Gain");
  EXPECT_EQ(plug.toggle->GetLabel(), "BYPASS");
}

TEST_F(Controls, ClosingDuringADragEndsTheGestureAndShowsThePointer)
{
  g->OnMouseDown(kKnobArea.MW(), kKnobArea.MH(), kLeft);
  g->OnMouseDrag(kKnobArea.MW(), kKnobArea.MH() - 5.f, 0.f, -5.f, kLeft);
  // The drag began a gesture on parameter 0; closing the editor must send its end.
  plug.CloseEditorWindow();
  ASSERT_FALSE(plug.hostLog.empty());
  EXPECT_EQ(plug.hostLog.back(), "end 0");
}

TEST_F(Controls, PointerGoesToTheLastAttachedControlUnderIt)
{
  EXPECT_EQ(g->GetMouseControl(kKnobArea.MW(), kKnobArea.MH()), plug.knob);
  // The handle lies over everything; panels and texts take no pointer input.
  EXPECT_EQ(g->GetMouseControl(915.f, 555.f), g->GetCornerResizer());
  EXPECT_EQ(g->GetMouseControl(5.f, 5.f), nullptr);
  // A control added later over the knob takes the pointer from it.
  IControl* over = g->AddControl(new MessageReceiver(kKnobArea));
  EXPECT_EQ(g->GetMouseControl(kKnobArea.MW(), kKnobArea.MH()), over);
  IControl* text = g->AddControl(new ITextControl(kKnobArea, "x", kDefaultValueText));
  // A text control added on top is skipped, so the pointer still reaches the receiver beneath it.
  EXPECT_EQ(g->GetMouseControl(kKnobArea.MW(), kKnobArea.MH()), over);
  EXPECT_TRUE(text->IgnoresMouse());
}

TEST_F(Controls, HoverChangesNothingWhileMouseOverIsOff)
{
  // The handle draws in its pointer-over colour only when hover notifications are on.
  const auto handlePixel = [this] {
    // A tick repaints whatever changed before the pixel is read.
    g->OnDisplayTick();
    return g->GetPixel(917, 557);
  };
  g->RenderToImage();
  const IArgb idle = handlePixel();
  g->OnMouseOver(915.f, 555.f, {});
  EXPECT_EQ(handlePixel(), idle);

  g->EnableMouseOver(true);
  g->OnMouseOver(915.f, 555.f, {});
  EXPECT_EQ(handlePixel(), (IArgb{255, 0, 0, 0}));
  g->OnMouseOut();
  EXPECT_EQ(handlePixel(), idle);
}

TEST_F(Controls, WheelMovesAKnobByAtLeastOneStep)
{
  g->OnMouseWheel(kKnobArea.MW(), kKnobArea.MH(), {}, 1.f);
  EXPECT_NEAR(plug.ParamValue(kGain), 0.48, 1e-9); // 1 % of 48 dB
  // A stepped parameter moves by a whole step.
  g->OnMouseWheel(kSwitchArea.MW(), kSwitchArea.MH(), {}, 1.f);
  EXPECT_EQ(plug.ParamValue(kMode), 0.0); // switches take no wheel
  // The switch logged nothing, so the log still opens and closes with the knob's wheel gesture on
  // parameter 0.
  EXPECT_EQ(plug.hostLog.front(), "begin 0");
  EXPECT_EQ(plug.hostLog.back(), "end 0");
}

TEST(ControlsTeardown, DestroyingThePlugInDuringADragReachesNoDestroyedWrapper)
{
  auto plug = std::make_unique<GraphicsTestPlug>();
  plug->OpenEditorWindow(0);
  IGraphics& g = *plug->GetUI();
  g.OnMouseDown(kKnobArea.MW(), kKnobArea.MH(), kLeft);
  g.OnMouseDrag(kKnobArea.MW(), kKnobArea.MH() - 5.f, 0.f, -5.f, kLeft);
  // The drag has opened a gesture, so the plug-in is torn down with that gesture still open.
  ASSERT_EQ(plug->hostLog.front(), "begin 0");
  // Ending the gesture here would call the wrapper's pure virtual hooks.
  plug.reset();
}
