// Opening, closing and sizing the editor: saved size and scale, the corner handle, host sizes,
// display factors and control messages by tag.
#include "GraphicsTestPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace graphics_test;

namespace {

constexpr IMouseMod kLeft{true};
// The handle's centre at 920 by 560.
constexpr float kHandleX = 910.f;
constexpr float kHandleY = 550.f;

int Resizes(const GraphicsTestPlug& plug)
{
  return static_cast<int>(std::count_if(plug.hostLog.begin(), plug.hostLog.end(),
                                        [](const std::string& s) { return s.rfind("resize", 0) == 0; }));
}

// Drags the handle from its centre to the editor point (x, y) of the current scale.
void DragHandle(IGraphics& g, float x, float y)
{
  g.OnMouseDown(kHandleX, kHandleY, kLeft);
  g.OnMouseDrag(x, y, x - kHandleX, y - kHandleY, kLeft);
  g.OnMouseUp(x, y, kLeft);
}

} // namespace

TEST(EditorLifecycle, ScaledWithTheHandleThenClosedReopensAtThatScaleWithFreshControls)
{
  GraphicsTestPlug plug;
  EXPECT_EQ(plug.OpenEditorWindow(0), 0u); // no window, only the image
  ASSERT_NE(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.layouts, 1);
  EXPECT_EQ(plug.GetUI()->NControls(), 4);

  // s * x / x0 = 1.5 at both axes.
  DragHandle(*plug.GetUI(), kHandleX * 1.5f, kHandleY * 1.5f);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.5f);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 920);
  EXPECT_EQ(plug.GetUI()->GraphicsHeight(), 560);
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"resize 1380 840"}));
  EXPECT_EQ(plug.EditorWidth(), 1380);
  EXPECT_EQ(plug.EditorHeight(), 840);

  plug.CloseEditorWindow();
  EXPECT_EQ(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.SavedWidth(), 920);
  EXPECT_EQ(plug.SavedHeight(), 560);
  EXPECT_FLOAT_EQ(plug.SavedScale(), 1.5f);

  plug.receiver = nullptr;
  plug.OpenEditorWindow(0);
  ASSERT_NE(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.layouts, 2);
  EXPECT_NE(plug.receiver, nullptr);
  EXPECT_EQ(plug.GetUI()->NControls(), 4);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.5f);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 920);
  EXPECT_EQ(plug.GetUI()->WindowWidth(), 1380);
  // The host already holds 1380 by 840: nothing more to ask.
  EXPECT_EQ(Resizes(plug), 1);

  plug.GetUI()->RenderToImage();
  EXPECT_EQ(plug.GetUI()->ImageWidth(), 1380);
  EXPECT_EQ(plug.GetUI()->ImageHeight(), 840);
}

TEST(EditorLifecycle, ClosingBeforeAnyResizeReappliesTheDefaultsWithoutAskingTheHost)
{
  GraphicsTestPlug plug;
  EXPECT_EQ(plug.SavedWidth(), 0);
  EXPECT_FLOAT_EQ(plug.SavedScale(), 0.f);
  plug.OpenEditorWindow(0);
  plug.CloseEditorWindow();
  EXPECT_EQ(plug.SavedWidth(), 920);
  EXPECT_EQ(plug.SavedHeight(), 560);
  EXPECT_FLOAT_EQ(plug.SavedScale(), 1.f);
  plug.OpenEditorWindow(0);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  EXPECT_TRUE(plug.hostLog.empty());
  EXPECT_EQ(plug.EditorWidth(), 920);
  plug.CloseEditorWindow();
  plug.CloseEditorWindow(); // a second close has nothing to save
  EXPECT_EQ(plug.SavedWidth(), 920);
}

TEST(EditorLifecycle, OpeningAgainWithoutClosingLaysOutAnew)
{
  GraphicsTestPlug plug;
  plug.OpenEditorWindow(0);
  plug.OpenEditorWindow(0);
  EXPECT_EQ(plug.layouts, 2);
  EXPECT_EQ(plug.GetUI()->NControls(), 4);
}

TEST(EditorLifecycle, HandleDragStopsAtTheScaleLimits)
{
  struct Case
  {
    float x, y, scale;
  };
  for (const Case c : {Case{kHandleX * 10.f, kHandleY * 10.f, 4.f}, Case{kHandleX * 0.1f, kHandleY * 0.1f, 0.5f},
                       Case{kHandleX * 2.f, kHandleY * 1.25f, 1.25f}})
  {
    GraphicsTestPlug plug;
    plug.OpenEditorWindow(0);
    DragHandle(*plug.GetUI(), c.x, c.y);
    EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), c.scale) << c.x << ", " << c.y;
    EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 920);
  }
}

TEST(EditorLifecycle, SuccessiveHandleMovesFollowThePointerNotTheirSum)
{
  GraphicsTestPlug plug;
  plug.OpenEditorWindow(0);
  IGraphics& g = *plug.GetUI();
  g.OnMouseDown(kHandleX, kHandleY, kLeft);
  // The pointer at pixel 1.5 x0 is at editor 1.5 x0 while the scale is 1...
  g.OnMouseDrag(kHandleX * 1.5f, kHandleY * 1.5f, 1.f, 1.f, kLeft);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.5f);
  // ...and at editor x0 once the scale is 1.5: the same pixel keeps the scale.
  g.OnMouseDrag(kHandleX, kHandleY, 1.f, 1.f, kLeft);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.5f);
  g.OnMouseUp(kHandleX, kHandleY, kLeft);
}

TEST(EditorLifecycle, DoubleClickOnTheHandleRestoresTheSizeTheEditorOpenedWith)
{
  GraphicsTestPlug plug;
  plug.OpenEditorWindow(0);
  DragHandle(*plug.GetUI(), kHandleX * 2.5f, kHandleY * 2.5f);
  ASSERT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 2.5f);
  plug.GetUI()->OnMouseDblClick(kHandleX, kHandleY, kLeft);
  plug.GetUI()->OnMouseUp(kHandleX, kHandleY, kLeft);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 920);
  EXPECT_EQ(plug.hostLog.back(), "resize 920 560");

  // A host-set size before an open becomes the size the double click restores.
  plug.SetEditorSizeFromHost(1000, 600);
  plug.CloseEditorWindow();
  plug.OpenEditorWindow(0);
  ASSERT_EQ(plug.GetUI()->GraphicsWidth(), 1000);
  plug.GetUI()->OnMouseDown(990.f, 590.f, kLeft);
  plug.GetUI()->OnMouseDrag(1980.f, 1180.f, 990.f, 590.f, kLeft);
  plug.GetUI()->OnMouseUp(1980.f, 1180.f, kLeft);
  ASSERT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 2.f);
  plug.GetUI()->OnMouseDblClick(990.f, 590.f, kLeft);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 1000);
  EXPECT_EQ(plug.GetUI()->GraphicsHeight(), 600);
}

TEST(EditorLifecycle, SizeCheckClampsIntoTheLimits)
{
  struct Case
  {
    int w, h, expectW, expectH;
    bool inside;
  };
  const Case cases[] = {
    {2000, 100, 2000, 186, false}, {3000, 2000, 2760, 1680, false}, {920, 560, 920, 560, true},
    {306, 186, 306, 186, true},    {2760, 1680, 2760, 1680, true},  {305, 1681, 306, 1680, false},
    {-5, 0, 306, 186, false},
  };
  GraphicsTestPlug plug;
  for (const Case& c : cases)
  {
    int w = c.w, h = c.h;
    EXPECT_EQ(plug.ConstrainEditorSize(w, h), c.inside) << c.w << " x " << c.h;
    EXPECT_EQ(w, c.expectW);
    EXPECT_EQ(h, c.expectH);
  }
}

TEST(EditorLifecycle, ResizeClampsSizeAndScale)
{
  struct Case
  {
    int w, h;
    float scale;
    int expectW, expectH;
    float expectScale;
  };
  const Case cases[] = {
    {100, 5000, 1.f, 306, 1680, 1.f},
    {920, 560, 10.f, 920, 560, 4.f},
    {920, 560, 0.1f, 920, 560, 0.5f},
    {920, 560, NAN, 920, 560, 1.f},
  };
  for (const Case& c : cases)
  {
    GraphicsTestPlug plug;
    plug.OpenEditorWindow(0);
    plug.ResizeEditor(c.w, c.h, c.scale, false);
    EXPECT_EQ(plug.GetUI()->GraphicsWidth(), c.expectW);
    EXPECT_EQ(plug.GetUI()->GraphicsHeight(), c.expectH);
    EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), c.expectScale);
    // Without notifying, the host hears nothing; the reported size is the window's all the same.
    EXPECT_TRUE(plug.hostLog.empty());
    EXPECT_EQ(plug.EditorWidth(), plug.GetUI()->WindowWidth());
    EXPECT_EQ(plug.EditorHeight(), plug.GetUI()->WindowHeight());
  }
}

TEST(EditorLifecycle, HostSizeIsDividedByTheDisplayFactorAndClamped)
{
  GraphicsTestPlug plug;
  plug.SetEditorSizeFromHost(1200, 700);            // no graphics context: nothing
  EXPECT_FALSE(plug.SetEditorDisplayFactor(1e300)); // a factor no display has, refused as always
  EXPECT_EQ(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.EditorWidth(), 920);

  plug.OpenEditorWindow(0);
  plug.SetEditorSizeFromHost(100, 100);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 306);
  EXPECT_EQ(plug.GetUI()->GraphicsHeight(), 186);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  EXPECT_TRUE(plug.hostLog.empty());

  // A new display factor resizes the window and tells the host; the editor units stay.
  plug.ResizeEditor(920, 560, 1.5f, false);
  plug.SetEditorDisplayFactor(2.f);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 2.f);
  EXPECT_EQ(plug.GetUI()->WindowWidth(), 2760);
  EXPECT_EQ(plug.GetUI()->WindowHeight(), 1680);
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"resize 2760 1680"}));
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 920);

  plug.SetEditorSizeFromHost(2001, 1201);
  EXPECT_EQ(plug.GetUI()->GraphicsWidth(), 1000);
  EXPECT_EQ(plug.GetUI()->GraphicsHeight(), 600);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  plug.GetUI()->RenderToImage();
  EXPECT_EQ(plug.GetUI()->ImageWidth(), 2000);

  // Factors no display has are refused and change nothing; a huge one would overflow the
  // window's pixel size, a double beyond a float's range would not even convert.
  for (const double factor : {0.0, -1.0, 0.099, 8.001, 1e9, 1e300, double(INFINITY), -double(INFINITY), double(NAN)})
  {
    EXPECT_FALSE(plug.SetEditorDisplayFactor(factor)) << factor;
    EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 2.f) << factor;
    EXPECT_EQ(plug.GetUI()->WindowWidth(), 2000) << factor;
  }
  EXPECT_EQ(plug.hostLog.size(), 1u);

  // The bounds themselves are factors a display can have.
  EXPECT_TRUE(plug.SetEditorDisplayFactor(8.0));
  EXPECT_EQ(plug.GetUI()->WindowWidth(), 8000);
  EXPECT_TRUE(plug.SetEditorDisplayFactor(0.1));
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 0.1f);
  EXPECT_EQ(plug.GetUI()->WindowWidth(), 100);
}

TEST(EditorLifecycle, TheHostsFactorGivenWhileClosedIsTheOneEveryLaterOpenHas)
{
  GraphicsTestPlug plug;
  plug.OpenEditorWindow(0);
  DragHandle(*plug.GetUI(), kHandleX * 1.5f, kHandleY * 1.5f);
  plug.CloseEditorWindow();
  ASSERT_EQ(plug.hostLog, (std::vector<std::string>{"resize 1380 840"}));

  // 920 by 560 units at scale 1.5 make 1380 by 840 pixels at factor 1, twice that at 2.
  EXPECT_TRUE(plug.SetEditorDisplayFactor(2.0));
  EXPECT_EQ(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.EditorWidth(), 2760);
  EXPECT_EQ(plug.EditorHeight(), 1680);
  for (int open = 0; open < 2; ++open)
  {
    plug.OpenEditorWindow(0);
    EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 2.f) << open;
    EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.5f) << open;
    EXPECT_EQ(plug.GetUI()->WindowWidth(), 2760) << open;
    EXPECT_EQ(plug.GetUI()->WindowHeight(), 1680) << open;
    plug.CloseEditorWindow();
  }
  // The host was told the size before the opens, and is not asked for it.
  EXPECT_EQ(plug.hostLog.size(), 1u);
}

TEST(EditorLifecycle, ControlMessagesReachTheTaggedControlOnlyWhileTheEditorIsOpen)
{
  GraphicsTestPlug plug;
  const int one = 1;
  plug.SendControlMessage(kReceiverTag, 0, sizeof(one), &one); // closed: nothing, no crash

  plug.OpenEditorWindow(0);
  plug.GetUI()->RenderToImage();
  ASSERT_FALSE(plug.receiver->IsDirty());
  plug.SendControlMessage(kReceiverTag + 1, 0, sizeof(one), &one);
  EXPECT_TRUE(plug.receiver->messages.empty());
  plug.SendControlMessage(kReceiverTag, 3, sizeof(one), &one);
  EXPECT_EQ(plug.receiver->messages, (std::vector<int>{3}));
  EXPECT_TRUE(plug.receiver->IsDirty());

  plug.CloseEditorWindow();
  plug.SendControlMessage(kReceiverTag, 0, sizeof(one), &one);
  plug.OpenEditorWindow(0);
  plug.SendControlMessage(kReceiverTag, 0, sizeof(one), &one);
  EXPECT_EQ(plug.receiver->messages, (std::vector<int>{0}));
}

TEST(EditorLifecycle, AddControlRefusesATagInUse)
{
  GraphicsTestPlug plug;
  plug.OpenEditorWindow(0);
  IGraphics& g = *plug.GetUI();
  EXPECT_EQ(g.AddControl(new MessageReceiver({0, 0, 10, 10}), kReceiverTag), nullptr);
  EXPECT_EQ(g.GetControlWithTag(kReceiverTag), plug.receiver);
  EXPECT_NE(g.AddControl(new MessageReceiver({0, 0, 10, 10}), kNoTag), nullptr);
  EXPECT_NE(g.AddControl(new MessageReceiver({0, 0, 10, 10}), kNoTag), nullptr);
  EXPECT_EQ(g.NControls(), 6);
}

TEST(EditorLifecycle, EveryParameterValueReachesItsControlsAfterTheLayout)
{
  GraphicsTestPlug plug;
  plug.GetParam(kGain)->Set(12.0);
  plug.GetParam(kBypass)->Set(1.0);
  plug.GetParam(kMode)->Set(1.0);
  plug.OpenEditorWindow(0);
  EXPECT_DOUBLE_EQ(plug.knob->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(plug.toggle->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(plug.modeSwitch->GetValue(), 1.0);

  // A value from the host reaches the controls bound to that parameter.
  plug.SendParameterValueFromDelegate(kGain, 0.25);
  EXPECT_DOUBLE_EQ(plug.knob->GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(plug.toggle->GetValue(), 1.0);
}

TEST(EditorLifecycle, HostValuesQueuedBeyondTheQueuesRoomStillEndAtTheCurrentValue)
{
  // With the editor closed a host may give no idle ticks at all, so automation fills the queue
  // of values for the editor; the later moves find it full.
  GraphicsTestPlug plug;
  for (int i = 0; i < 1024; ++i)
    plug.HostSetsValue(kGain, 12.0);
  plug.HostSetsValue(kGain, -6.0);
  plug.HostSetsValue(kMode, 1.0);
  plug.OpenEditorWindow(0);
  plug.OnIdleTick();
  EXPECT_DOUBLE_EQ(plug.knob->GetValue(), 18.0 / 48.0);
  EXPECT_DOUBLE_EQ(plug.modeSwitch->GetValue(), 1.0);

  // Once drained, the queue carries values one by one again.
  plug.HostSetsValue(kGain, 0.0);
  plug.OnIdleTick();
  EXPECT_DOUBLE_EQ(plug.knob->GetValue(), 0.5);
}
