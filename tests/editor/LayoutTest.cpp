// The editor's layout: every control in its place, with its parameter, text, style and tag, and
// the controls doing what they promise when clicked and dragged.
#include "EditorHarness.h"

#include "ICornerResizerControl.h"
#include "IParam.h"
#include "ITextControl.h"
#include "IVKnobControl.h"
#include "IVSwitchControl.h"
#include "IVToggleControl.h"
#include "ZendravelAnalyzerControl.h"
#include "ZendravelEditorGraphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace iplug;

namespace {

// Selects the check ExpectLayout applies. Text controls are checked by their static text and
// style, the analyzer only by its class, and knobs, toggles and switches as vector controls with
// their label and the shared style.
enum class Kind { kText, kAnalyzer, kKnob, kToggle, kSwitch };
// kNone and kControl are not text styles, and ExpectStaticTextStyle fails for them.
enum class Style { kNone, kTitle, kSection, kLabel, kControl };

struct ExpectedControl
{
  Kind kind;
  IArea at920;       // the rectangle at the default width
  bool followsWidth; // right edge W - 12 instead of at920.R
  // The parameter index, or -1 for controls bound to none.
  int param;
  const char* text; // the static text, or the label the control shows
  Style style;
  // The control tag, or -1 when there is none. In the table only the analyzer carries one, 0.
  int tag;
};

// In attach order, which is also drawing order.
const std::vector<ExpectedControl> kExpectedControls = {
  {Kind::kText, {12, 12, 908, 48}, true, -1, "zendravel", Style::kTitle, -1},
  {Kind::kAnalyzer, {12, 56, 908, 281}, true, -1, "", Style::kNone, 0},
  {Kind::kText, {24, 291, 254, 317}, false, -1, "Tape / Analyzer", Style::kSection, -1},
  {Kind::kText, {24, 321, 112, 339}, false, -1, "PLAYRATE", Style::kLabel, -1},
  {Kind::kKnob, {24, 339, 112, 427}, false, kPlayrate, "Playrate", Style::kControl, -1},
  {Kind::kToggle, {130, 337, 270, 381}, false, kEqFollowPlayrate, "EQ FOLLOW", Style::kControl, -1},
  {Kind::kToggle, {130, 391, 270, 435}, false, kAnalyzer, "ANALYZER", Style::kControl, -1},
  {Kind::kSwitch, {130, 445, 270, 489}, false, kRtaScale, "RTA SCALE", Style::kControl, -1},
  {Kind::kText, {286, 291, 566, 317}, false, -1, "Band 1", Style::kSection, -1},
  {Kind::kText, {286, 321, 374, 339}, false, -1, "FREQ", Style::kLabel, -1},
  {Kind::kText, {390, 321, 478, 339}, false, -1, "GAIN", Style::kLabel, -1},
  {Kind::kText, {494, 321, 582, 339}, false, -1, "Q", Style::kLabel, -1},
  {Kind::kKnob, {286, 339, 374, 427}, false, kB1Freq, "B1 Freq", Style::kControl, -1},
  {Kind::kKnob, {390, 339, 478, 427}, false, kB1Gain, "B1 Gain", Style::kControl, -1},
  {Kind::kKnob, {494, 339, 582, 427}, false, kB1Q, "B1 Q", Style::kControl, -1},
  {Kind::kToggle, {286, 445, 431, 489}, false, kB1Invert, "INVERT GAIN", Style::kControl, -1},
  {Kind::kText, {610, 291, 890, 317}, false, -1, "Band 2", Style::kSection, -1},
  {Kind::kText, {610, 321, 698, 339}, false, -1, "FREQ", Style::kLabel, -1},
  {Kind::kText, {714, 321, 802, 339}, false, -1, "GAIN", Style::kLabel, -1},
  {Kind::kText, {818, 321, 906, 339}, false, -1, "Q", Style::kLabel, -1},
  {Kind::kKnob, {610, 339, 698, 427}, false, kB2Freq, "B2 Freq", Style::kControl, -1},
  {Kind::kKnob, {714, 339, 802, 427}, false, kB2Gain, "B2 Gain", Style::kControl, -1},
  {Kind::kKnob, {818, 339, 906, 427}, false, kB2Q, "B2 Q", Style::kControl, -1},
  {Kind::kToggle, {610, 445, 755, 489}, false, kB2Invert, "INVERT GAIN", Style::kControl, -1},
};

// Compares every field exactly, floats included, so a size of 13.5 where 13 is expected fails. The
// entry colours must stay opaque white background and opaque black foreground.
void ExpectTextStyle(const ITextStyle& s, const char* font, float size, IArgb color, int align, int valign)
{
  EXPECT_STREQ(s.mFont, font);
  EXPECT_EQ(s.mSize, size);
  EXPECT_EQ(s.mColor, color);
  EXPECT_EQ(s.mEntryBGColor, IArgb(255, 255, 255, 255));
  EXPECT_EQ(s.mEntryFGColor, IArgb(255, 0, 0, 0));
  EXPECT_EQ(s.mAngle, 0.f);
  EXPECT_EQ(s.mAlign, align);
  EXPECT_EQ(s.mVAlign, valign);
}

void ExpectStaticTextStyle(const ITextStyle& s, Style style)
{
  switch (style)
  {
    // Title and section differ only in size. Labels also differ in colour and in the horizontal
    // alignment value.
    case Style::kTitle: ExpectTextStyle(s, "Roboto-Regular", 26.f, {255, 245, 247, 250}, 0, 1); break;
    case Style::kSection: ExpectTextStyle(s, "Roboto-Regular", 18.f, {255, 245, 247, 250}, 0, 1); break;
    case Style::kLabel: ExpectTextStyle(s, "Roboto-Regular", 13.f, {255, 215, 220, 228}, 1, 1); break;
    // Reached for kNone and kControl, so a text control listed with either style fails here.
    default: ADD_FAILURE() << "not a text style";
  }
}

// Every field of the shared control style: the platform defaults with four colours and both texts replaced.
void ExpectControlStyle(const IVisualStyle& s)
{
  EXPECT_TRUE(s.mHideCursor);
  EXPECT_TRUE(s.mShowLabel);
  EXPECT_TRUE(s.mShowValue);
  EXPECT_TRUE(s.mDrawFrame);
  EXPECT_TRUE(s.mDrawShadows);
  EXPECT_FALSE(s.mEmboss);
  EXPECT_EQ(s.mRoundness, 0.f);
  EXPECT_EQ(s.mFrameThickness, 1.f);
  EXPECT_EQ(s.mShadowOffset, 3.f);
  EXPECT_EQ(s.mWidgetFrac, 1.f);
  EXPECT_EQ(s.mAngle, 0.f);
  // One entry per colour slot, in slot order. The loop below compares each slot separately, so a
  // failure names its slot.
  const IArgb colors[kNumVColors] = {{255, 24, 27, 32}, {255, 90, 190, 170}, {255, 220, 180, 80},
                                     {255, 55, 60, 68}, {10, 0, 0, 0},      {60, 0, 0, 0},
                                     {255, 0, 0, 0},    {255, 0, 255, 0},   {255, 0, 0, 255}};
  for (int i = 0; i < kNumVColors; ++i)
    EXPECT_EQ(s.mColors[i], colors[i]) << "colour slot " << i;
  // The label text differs from the value text in size, colour and vertical alignment value.
  ExpectTextStyle(s.mLabelText, "Roboto-Regular", 13.f, {255, 235, 238, 242}, 1, 0);
  ExpectTextStyle(s.mValueText, "Roboto-Regular", 14.f, {255, 255, 255, 255}, 1, 2);
  EXPECT_EQ(s.mLabelPosition, 0);
}

// The label a vector control shows, or null when the control is not one.
const IVectorBase* AsVector(const IControl* c, Kind kind)
{
  // dynamic_cast yields null when the control's class does not match the expected kind.
  // ExpectLayout's assertion then fails for that control.
  switch (kind)
  {
    case Kind::kKnob: return dynamic_cast<const IVKnobControl*>(c);
    case Kind::kToggle: return dynamic_cast<const IVToggleControl*>(c);
    case Kind::kSwitch: return dynamic_cast<const IVSwitchControl*>(c);
    default: return nullptr;
  }
}

void ExpectLayout(IGraphics& ui, float width)
{
  // The count is checked first so that indexing kExpectedControls by i stays in range. A failing
  // ASSERT here returns only from this helper.
  ASSERT_EQ(ui.NControls(), static_cast<int>(kExpectedControls.size()));
  for (int i = 0; i < ui.NControls(); ++i)
  {
    // The trace numbers controls from one, in the table's order.
    SCOPED_TRACE(testing::Message() << "control " << i + 1 << " at W = " << width);
    const ExpectedControl& e = kExpectedControls[i];
    const IControl* c = ui.GetControl(i);
    IArea expected = e.at920;
    // Worked example: at W = 1200 the title's {12, 12, 908, 48} is expected as {12, 12, 1188, 48}.
    if (e.followsWidth)
      expected.R = width - 12.f;
    EXPECT_EQ(c->GetBounds(), expected);
    EXPECT_EQ(c->GetParamIdx(), e.param);
    EXPECT_EQ(c->GetTag(), e.tag);

    if (e.kind == Kind::kText)
    {
      const auto* text = dynamic_cast<const ITextControl*>(c);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetText(), e.text);
      ExpectStaticTextStyle(text->GetTextStyle(), e.style);
      EXPECT_TRUE(text->IgnoresMouse());
    }
    else if (e.kind == Kind::kAnalyzer)
    {
      // The analyzer is checked only for its class; its tag was already checked above.
      EXPECT_NE(dynamic_cast<const ZendravelAnalyzerControl*>(c), nullptr);
    }
    else
    {
      const IVectorBase* v = AsVector(c, e.kind);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->GetLabel(), e.text);
      ExpectControlStyle(v->GetStyle());
    }
  }
}

TEST(EditorLayout, PlacesTheControlsAtTheDefaultWidth)
{
  EditorHarness editor;
  IGraphics& ui = editor.UI();
  EXPECT_EQ(ui.GraphicsWidth(), 920);
  EXPECT_EQ(ui.GraphicsHeight(), 560);
  // Thirty frames per second and draw scale 1 at the first open.
  EXPECT_EQ(ui.FPS(), 30);
  EXPECT_EQ(ui.GetDrawScale(), 1.f);
  ExpectLayout(ui, 920.f);

  EXPECT_FALSE(ui.MouseOverEnabled());
  EXPECT_TRUE(ui.FontLoaded("Roboto-Regular"));
  ASSERT_NE(ui.GetCornerResizer(), nullptr);
  // A 20 by 20 resizer in the bottom right corner of the 920 by 560 area.
  EXPECT_EQ(ui.GetCornerResizer()->GetBounds(), IArea(900, 540, 920, 560));
}

// A size a host set while the editor was open comes back at the next open; only the title and the
// analyzer display stretch with it.
TEST(EditorLayout, OnlyTitleAndAnalyzerFollowAnotherWidth)
{
  EditorHarness editor;
  // The size takes effect at the next open, hence the close and reopen before checking.
  editor.Plugin().SetEditorSizeFromHost(1200, 600);
  editor.Close();
  editor.Open();
  ASSERT_EQ(editor.UI().GraphicsWidth(), 1200);
  ExpectLayout(editor.UI(), 1200.f);
}

TEST(EditorLayout, ConstructorInstallsBothCallbacksOnItsObject)
{
  zendravel plugin(iplug::HeadlessInstanceInfo{});
  // target<T>() is null unless the stored callable is exactly of that type. This fails if either
  // callback holds another callable.
  const auto* create = plugin.mCreateGraphicsCallback.target<CreateGraphicsLambda>();
  const auto* layout = plugin.mLayoutCallback.target<LayoutLambda>();
  ASSERT_NE(create, nullptr);
  ASSERT_NE(layout, nullptr);
  // Each lambda must hold this very object, not another instance.
  EXPECT_EQ(create->mPlug, &plugin);
  EXPECT_EQ(layout->mPlug, &plugin);
}

TEST(EditorLayout, ReopeningBuildsAFreshAnalyzerThatRedrawRequestsReach)
{
  EditorHarness editor;
  const IControl* first = editor.UI().GetControlWithTag(kCtrlTagAnalyzer);
  ASSERT_NE(first, nullptr);
  editor.Close();
  // Closing leaves the plug-in without a UI until the next open.
  EXPECT_EQ(editor.Plugin().GetUI(), nullptr);
  // PollAnalyzer must cope with having no UI; the test goes on only if this call returns.
  editor.Plugin().PollAnalyzer(); // closed: reaches nothing

  editor.Open();
  ExpectLayout(editor.UI(), 920.f);
  IControl* analyzer = editor.UI().GetControlWithTag(kCtrlTagAnalyzer);
  ASSERT_NE(dynamic_cast<ZendravelAnalyzerControl*>(analyzer), nullptr);
  // The new analyzer is the second control in attach order, as in kExpectedControls.
  EXPECT_EQ(analyzer, editor.UI().GetControl(1));
  // Marked clean first so that only the poll can make it dirty again. This shows the request
  // reaches the analyzer of the new editor, not the first one.
  analyzer->SetClean();
  editor.Plugin().PollAnalyzer();
  EXPECT_TRUE(analyzer->IsDirty());
}

struct ToggleCase
{
  // The parameter the toggle is bound to, checked against the control found at (x, y).
  int param;
  // A point inside the toggle's bounds. For example, (200, 359) lies inside {130, 337, 270, 381}.
  float x;
  float y;
};

// Each click flips the parameter; the button shows ON exactly while it is on.
TEST(EditorLayout, TogglesFlipTheirParameterAndShowIt)
{
  const ToggleCase cases[] = {
    {kEqFollowPlayrate, 200, 359}, {kAnalyzer, 200, 413}, {kB1Invert, 358, 467}, {kB2Invert, 682, 467}};
  EditorHarness editor;
  for (const ToggleCase& c : cases)
  {
    // The trace names the parameter rather than its index.
    SCOPED_TRACE(editor.Plugin().GetParam(c.param)->Name());
    const auto* toggle = dynamic_cast<const IVToggleControl*>(editor.UI().GetMouseControl(c.x, c.y));
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->GetParamIdx(), c.param);
    const double before = editor.Plugin().ParamValue(c.param);
    for (int click = 1; click <= 2; ++click)
    {
      editor.Click(c.x, c.y);
      editor.UI().RenderToImage();
      // Worked example: from 0, the first click expects 1 and the second expects 0 again. From 1,
      // they expect 0 and then 1.
      const double expected = click == 1 ? 1.0 - before : before;
      EXPECT_EQ(editor.Plugin().ParamValue(c.param), expected);
      // Value text ON is expected from 0.5 upward, read after the render that follows the click.
      EXPECT_EQ(toggle->GetValueText(), expected >= 0.5 ? "ON" : "OFF");
    }
  }
}

TEST(EditorLayout, RtaScaleSwitchStepsThroughItsValuesAndWraps)
{
  EditorHarness editor;
  // (200, 467) lies inside the switch's bounds {130, 445, 270, 489}.
  const auto* rta = dynamic_cast<const IVSwitchControl*>(editor.UI().GetMouseControl(200, 467));
  ASSERT_NE(rta, nullptr);
  ASSERT_EQ(editor.Plugin().ParamValue(kRtaScale), 0.0);
  editor.UI().RenderToImage();
  EXPECT_EQ(rta->GetValueText(), "Log");

  editor.Click(200, 467);
  editor.UI().RenderToImage();
  // Value 0 shows Log and 1 shows Linear. The second click wraps from the last value back to 0.
  EXPECT_EQ(editor.Plugin().ParamValue(kRtaScale), 1.0);
  EXPECT_EQ(rta->GetValueText(), "Linear");

  editor.Click(200, 467);
  editor.UI().RenderToImage();
  EXPECT_EQ(editor.Plugin().ParamValue(kRtaScale), 0.0);
  EXPECT_EQ(rta->GetValueText(), "Log");
}

// Vertical dragging with gearing 4: a drag over four widget heights covers the whole range, and the
// pointer is hidden meanwhile.
TEST(EditorLayout, KnobsFollowAVerticalDragWithGearingFour)
{
  EditorHarness editor;
  IGraphics& ui = editor.UI();
  // (434, 383) lies inside the B1 Gain knob's bounds {390, 339, 478, 427}.
  const auto* knob = dynamic_cast<const IVKnobControl*>(ui.GetMouseControl(434, 383));
  ASSERT_NE(knob, nullptr);
  ASSERT_EQ(knob->GetParamIdx(), kB1Gain);
  const IParam& gain = *editor.Plugin().GetParam(kB1Gain);
  const double before = gain.GetNormalized();
  // The gearing is measured against the widget's height, not the height of the control's whole
  // bounds.
  const float heightInPixels = knob->WidgetBounds().H();

  IMouseMod mod;
  mod.L = true;
  ui.OnMouseDown(434, 383, mod);
  // Moves the pointer up by 10 pixels, so dY is -10.
  ui.OnMouseDrag(434, 373, 0, -10, mod);
  EXPECT_TRUE(ui.MouseCursorHidden());
  ui.OnMouseDrag(500, 373, 66, 0, mod); // sideways: no change
  ui.OnMouseUp(500, 373, mod);
  EXPECT_FALSE(ui.MouseCursorHidden());
  // Worked example: with a widget 50 pixels high, the drag covers 10 / (4 × 50) = 0.05 of the
  // normalized range. The tolerance is one parameter step in normalized units.
  EXPECT_NEAR(gain.GetNormalized() - before, 10.0 / (4.0 * heightInPixels), gain.Step() / gain.Range());
}

} // namespace
