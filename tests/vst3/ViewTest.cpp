// The editor view as a host sees it before any window: creation, platform types, sizes, refusals and references.
#include "EffectInstance.h"
#include "HostFrame.h"
#include "vst3/IPlugView.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// One view of a fresh effect, released at the end.
struct ViewOfEffect
{
  // Throws instead of using ASSERT, which cannot end a constructor early; the test then fails on
  // the exception.
  ViewOfEffect() : view(effect.controller->createView("editor"))
  {
    if (!view)
      throw std::runtime_error("no view");
  }
  // Gives back the one reference that createView returned.
  ~ViewOfEffect() { view->release(); }

  EffectInstance effect;
  vst3::IPlugView* view;
};

// An addRef matched by a release leaves the count as it was and answers it.
vst3::uint32 References(vst3::FUnknown* object)
{
  object->addRef();
  return object->release();
}

} // namespace

TEST(View, OnlyTheNameEditorMakesAView)
{
  EffectInstance effect;
  for (const char* name : {"", "Editor", "editor2", "view"})
    EXPECT_EQ(effect.controller->createView(name), nullptr) << name;
  EXPECT_EQ(effect.controller->createView(nullptr), nullptr);
  vst3::IPlugView* view = effect.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  vst3::IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale)),
            vst3::kResultOk);
  // The scale interface shares the view's count: after its release one reference is left, and the
  // view's own release brings the count to 0.
  EXPECT_EQ(scale->release(), 1u);
  EXPECT_EQ(view->release(), 0u);
}

TEST(View, OnlyTheX11EmbedPlatformTypeIsSupported)
{
  ViewOfEffect v;
  EXPECT_EQ(v.view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultTrue);
  // Only the exact name is taken; other platforms, case changes and suffixes are refused.
  for (const char* type : {"HWND", "NSView", "HIView", "UIView", "", "X11EmbedWindowIDx", "x11embedwindowid"})
    EXPECT_EQ(v.view->isPlatformTypeSupported(type), vst3::kResultFalse) << type;
  EXPECT_EQ(v.view->isPlatformTypeSupported(nullptr), vst3::kResultFalse);
}

TEST(View, ReportsTheEditorSizeAndRefusesEveryHostSizeAndInput)
{
  ViewOfEffect v;
  // Filled with -1 so each field is seen to be written.
  vst3::ViewRect size{-1, -1, -1, -1};
  ASSERT_EQ(v.view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 920);
  EXPECT_EQ(size.bottom, 560);
  EXPECT_EQ(v.view->getSize(nullptr), vst3::kInvalidArgument);

  EXPECT_EQ(v.view->canResize(), vst3::kResultFalse);
  vst3::ViewRect proposed{0, 0, 1000, 600};
  EXPECT_EQ(v.view->onSize(&proposed), vst3::kResultFalse);
  EXPECT_EQ(v.view->onSize(nullptr), vst3::kResultFalse);
  // The size the editor has already is no change.
  vst3::ViewRect same{10, 20, 930, 580};
  // 930 - 10 = 920 and 580 - 20 = 560, the current size at another position, so it counts as no
  // change.
  EXPECT_EQ(v.view->onSize(&same), vst3::kResultTrue);
  EXPECT_EQ(v.view->onWheel(1.f), vst3::kResultFalse);
  EXPECT_EQ(v.view->onKeyDown(u'a', 0, 0), vst3::kResultFalse);
  EXPECT_EQ(v.view->onKeyUp(u'a', 0, 0), vst3::kResultFalse);
  EXPECT_EQ(v.view->onFocus(1), vst3::kResultFalse);
  // A content scale before the editor opens is the factor it will open at: the size answer is
  // the window's size then.
  vst3::IPlugViewContentScaleSupport* scale = nullptr;
  v.view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale));
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->setContentScaleFactor(2.f), vst3::kResultTrue);
  scale->release();

  ASSERT_EQ(v.view->getSize(&size), vst3::kResultOk);
  // Twice the 920 × 560 editor.
  EXPECT_EQ(size.right, 1840);
  EXPECT_EQ(size.bottom, 1120);
}

TEST(View, SizeCheckClampsWidthAndHeightIntoTheLimitsAndMovesRightAndBottom)
{
  constexpr vst3::int32 kMin = std::numeric_limits<vst3::int32>::min();
  constexpr vst3::int32 kMax = std::numeric_limits<vst3::int32>::max();
  struct Case
  {
    vst3::ViewRect proposed;
    vst3::ViewRect answer;
  };
  // Width is clamped into 306..2760 and height into 186..1680, left and top stay, and right and
  // bottom move: 2000 × 100 becomes 2000 × 186, 305 × 1681 becomes 306 × 1680, and {500, 500, 0,
  // 0}, whose size is negative, takes the minimum, giving right 806 and bottom 686. From kMin a
  // width of 2^32 - 1 clamps to 2760; from kMax the answer stops at kMax.
  const Case cases[] = {
    {{0, 0, 2000, 100}, {0, 0, 2000, 186}},
    {{0, 0, 3000, 2000}, {0, 0, 2760, 1680}},
    {{0, 0, 920, 560}, {0, 0, 920, 560}},
    {{0, 0, 306, 186}, {0, 0, 306, 186}},
    {{0, 0, 2760, 1680}, {0, 0, 2760, 1680}},
    {{0, 0, 305, 1681}, {0, 0, 306, 1680}},
    {{100, 50, 400, 60}, {100, 50, 406, 236}},
    {{-50, -20, 1000, 700}, {-50, -20, 1000, 700}},
    {{500, 500, 0, 0}, {500, 500, 806, 686}},
    // Edges at the ends of the range: differences and sums must not overflow.
    {{kMin, kMin, kMax, kMax}, {kMin, kMin, kMin + 2760, kMin + 1680}},
    {{kMax, kMax, kMin, kMin}, {kMax, kMax, kMax, kMax}},
  };
  ViewOfEffect v;
  for (const Case& c : cases)
  {
    vst3::ViewRect rect = c.proposed;
    EXPECT_EQ(v.view->checkSizeConstraint(&rect), vst3::kResultTrue);
    EXPECT_EQ(rect.left, c.answer.left);
    EXPECT_EQ(rect.top, c.answer.top);
    // The difference is taken in 64 bits so the failure message itself cannot overflow.
    EXPECT_EQ(rect.right, c.answer.right) << c.proposed.right - static_cast<int64_t>(c.proposed.left);
    EXPECT_EQ(rect.bottom, c.answer.bottom) << c.proposed.bottom - static_cast<int64_t>(c.proposed.top);
  }
  EXPECT_EQ(v.view->checkSizeConstraint(nullptr), vst3::kInvalidArgument);
}

TEST(View, AnUnsupportedPlatformTypeOpensNothing)
{
  ViewOfEffect v;
  HostFrame frame;
  ASSERT_EQ(v.view->setFrame(&frame), vst3::kResultOk);
  int parent = 0;
  for (const char* type : {"HWND", "NSView", ""})
    EXPECT_EQ(v.view->attached(&parent, type), vst3::kResultFalse) << type;
  EXPECT_EQ(v.view->attached(&parent, nullptr), vst3::kResultFalse);
  // A refused attach registers no timer or watch and asks for no resize.
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_TRUE(frame.watches.empty());
  EXPECT_TRUE(frame.resizeRequests.empty());
  // Nothing is open that a removal could close.
  EXPECT_EQ(v.view->removed(), vst3::kResultFalse);
  ASSERT_EQ(v.view->setFrame(nullptr), vst3::kResultOk);
  // The frame has only its own reference back once the view drops it.
  EXPECT_EQ(frame.refs, 1);
}

TEST(View, TheViewHoldsTheEffectUntilItsLastRelease)
{
  auto effect = std::make_unique<EffectInstance>();
  vst3::IComponent* component = effect->component;
  const vst3::uint32 before = References(component);
  vst3::IPlugView* view = effect->controller->createView("editor");
  ASSERT_NE(view, nullptr);
  // The new view holds one more reference on the component.
  EXPECT_EQ(References(component), before + 1);

  // The host lets go of the effect first: the view keeps it alive and stays usable.
  component->addRef();
  // Only the test's own reference and the view's remain after the EffectInstance goes.
  effect.reset();
  EXPECT_EQ(References(component), 2u);
  // Releasing the test's reference leaves the view's alone.
  EXPECT_EQ(component->release(), 1u);
  vst3::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right, 920);
  // The view still answers, and its last release ends its count.
  EXPECT_EQ(view->release(), 0u);
}
