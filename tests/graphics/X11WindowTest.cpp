// The editor as a real X11 child window under a private Xvfb: painting, clicks and drags
// through XTest, the pointer grab, and closing. Skips when no Xvfb is installed.
#include "GraphicsTestPlug.h"
#include "HostWindowTest.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>

using namespace graphics_test;

namespace {

class X11Window : public test_support::HostWindowTest
{
protected:
  void TearDown() override
  {
    // The editor goes before the host's window, as a host closes it.
    if (mDisplay)
      plug.CloseEditorWindow();
    HostWindowTest::TearDown();
  }

  // What a host's run loop does: wait on the editor's descriptor, dispatch, tick.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
      pollfd p{plug.EditorEventFd(), POLLIN, 0};
      poll(&p, 1, 16);
      plug.ProcessEditorEvents();
      plug.EditorDisplayTick();
      if (done())
        return true;
    }
    return false;
  }

  IArgb ScreenPixel(int x, int y)
  {
    const test_support::Rgb p = Pixel(x, y);
    return {255, p.r, p.g, p.b};
  }

  void Click(int x, int y)
  {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }

  GraphicsTestPlug plug;
};

constexpr IArgb kPanel{255, 15, 17, 20};

} // namespace

TEST_F(X11Window, OpensAsAChildOfTheHostWindowAndPaintsTheEditor)
{
  const unsigned long window = plug.OpenEditorWindow(mParent);
  ASSERT_NE(window, 0u);
  EXPECT_GE(plug.EditorEventFd(), 0);

  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(children[0], window);
  XFree(children);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, 920);
  EXPECT_EQ(attributes.height, 560);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 1.f); // Xvfb sets no Xft.dpi

  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  // The message receiver's fill, drawn over the panel.
  EXPECT_EQ(ScreenPixel(400, 150), (IArgb{255, 40, 40, 40}));

  plug.CloseEditorWindow();
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &count));
  EXPECT_EQ(count, 0u);
  if (children)
    XFree(children);
}

TEST_F(X11Window, ClickFlipsTheToggleAndTheNewFaceReachesTheScreen)
{
  ASSERT_NE(plug.OpenEditorWindow(mParent), 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  // A point of the toggle's face once it is pressed (the face sinks by the shadow offset).
  const int fx = static_cast<int>(kToggleArea.L) + 10;
  const int fy = static_cast<int>(kToggleArea.B) - 6;
  EXPECT_NE(ScreenPixel(fx, fy), kDefaultStyle.Color(kPR));

  Click(static_cast<int>(kToggleArea.MW()), static_cast<int>(kToggleArea.MH()));
  ASSERT_TRUE(PumpUntil([&] { return plug.ParamValue(kBypass) == 1.0; }));
  EXPECT_EQ(plug.hostLog, (std::vector<std::string>{"begin 1", "value 1 1.000000", "end 1"}));
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(fx, fy) == kDefaultStyle.Color(kPR); }));
}

TEST_F(X11Window, KnobDragGrabsThePointerAndHidesItUntilRelease)
{
  ASSERT_NE(plug.OpenEditorWindow(mParent), 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  const int x = static_cast<int>(kKnobArea.MW());
  const int y = static_cast<int>(kKnobArea.MH());
  MoveTo(x, y);
  Button(true);
  ASSERT_TRUE(PumpUntil([&] { return plug.knob->IsDragging(); }));
  EXPECT_TRUE(plug.GetUI()->MouseCursorHidden());
  // Another client cannot take the pointer while the knob holds it.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                         None, CurrentTime),
            AlreadyGrabbed);
  XCloseDisplay(other);

  for (int step = 1; step <= 10; ++step)
    MoveTo(x, y - 4 * step);
  ASSERT_TRUE(PumpUntil([&] { return plug.ParamValue(kGain) > 0.0; }));
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return !plug.knob->IsDragging(); }));
  EXPECT_FALSE(plug.GetUI()->MouseCursorHidden());
  // 40 pixels over the widget height times the gearing, of a 48 dB range.
  const double expected = 48.0 * 40.0 / (plug.knob->WidgetBounds().H() * kDefaultGearing);
  EXPECT_NEAR(plug.ParamValue(kGain), expected, 1e-6);
  EXPECT_EQ(plug.hostLog.front(), "begin 0");
  EXPECT_EQ(plug.hostLog.back(), "end 0");
}

TEST_F(X11Window, HandleDragScalesTheWindowAndADoubleClickRestoresIt)
{
  const unsigned long window = plug.OpenEditorWindow(mParent);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  MoveTo(910, 550);
  Button(true);
  for (int step = 1; step <= 5; ++step)
    MoveTo(910 + 2 * 91 * step / 5, 550 + 2 * 55 * step / 5);
  ASSERT_TRUE(PumpUntil([&] { return plug.GetUI()->GetDrawScale() > 1.19f; }));
  Button(false);
  PumpUntil([] { return false; }, 100);
  EXPECT_NEAR(plug.GetUI()->GetDrawScale(), 1.2f, 1e-4);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, plug.GetUI()->WindowWidth());
  EXPECT_EQ(attributes.width, 1104);
  EXPECT_EQ(plug.hostLog.back(), "resize 1104 672");

  // The handle sits in the scaled window's corner now.
  Click(1100, 668);
  Click(1100, 668);
  ASSERT_TRUE(PumpUntil([&] { return plug.GetUI()->GetDrawScale() == 1.f; }));
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, 920);
}

TEST_F(X11Window, XftDpiOfTheServerSetsTheDisplayFactorAndTheHostIsAskedForThePixelSize)
{
  SetServerResources({"Xft.dpi:\t192"});
  const unsigned long window = plug.OpenEditorWindow(mParent);
  ASSERT_NE(window, 0u);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetDrawScale(), 1.f);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, 1840);
  EXPECT_EQ(attributes.height, 1120);
  EXPECT_EQ(plug.hostLog.front(), "resize 1840 1120");
  // Every editor unit covers two pixels: the panel's corner and the receiver's fill.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(2 * 400, 2 * 150) == (IArgb{255, 40, 40, 40}); }));
  EXPECT_EQ(ScreenPixel(2 * 11, 2 * 150), kPanel);
  SetServerResources({});
}

TEST_F(X11Window, ANewXftDpiWhileOpenChangesTheFactorOnceNoDragHoldsThePointer)
{
  const unsigned long window = plug.OpenEditorWindow(mParent);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  ASSERT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 1.f);

  MoveTo(static_cast<int>(kKnobArea.MW()), static_cast<int>(kKnobArea.MH()));
  Button(true);
  ASSERT_TRUE(PumpUntil([&] { return plug.knob->IsDragging(); }));
  SetServerResources({"Xft.dpi:\t200"});
  PumpUntil([] { return false; }, 200);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 1.f);
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return plug.GetUI()->GetScreenScale() == 2.f; }));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, 1840);
  EXPECT_EQ(plug.hostLog.back(), "resize 1840 1120");

  SetServerResources({});
  EXPECT_TRUE(PumpUntil([&] { return plug.GetUI()->GetScreenScale() == 1.f; }));
  EXPECT_EQ(plug.hostLog.back(), "resize 920 560");
}

TEST_F(X11Window, AnXftDpiHeldBackByADragGivesWayToTheHostsFactorGivenMeanwhile)
{
  ASSERT_NE(plug.OpenEditorWindow(mParent), 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  MoveTo(static_cast<int>(kKnobArea.MW()), static_cast<int>(kKnobArea.MH()));
  Button(true);
  ASSERT_TRUE(PumpUntil([&] { return plug.knob->IsDragging(); }));
  SetServerResources({"Xft.dpi:\t192"});
  PumpUntil([] { return false; }, 200);
  ASSERT_TRUE(plug.SetEditorDisplayFactor(1.5));
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return !plug.knob->IsDragging(); }));
  PumpUntil([] { return false; }, 100);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 1.5f);
  EXPECT_EQ(plug.GetUI()->WindowWidth(), 1380);
  EXPECT_EQ(plug.EditorWidth(), 1380);
}

TEST_F(X11Window, HostDestroyingItsWindowFirstLeavesTheEditorToCloseQuietly)
{
  ASSERT_NE(plug.OpenEditorWindow(mParent), 0u);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(5, 5) == kPanel; }));
  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 10, 10, 0, 0, 0);
  // Painting, sizing and closing after the window is gone must not end the process through
  // Xlib's default error handler.
  plug.GetUI()->SetAllControlsDirty();
  plug.EditorDisplayTick();
  plug.ResizeEditor(920, 560, 1.5f, true);
  PumpUntil([&] { return plug.GetUI()->WindowId() == 0; }, 1000);
  EXPECT_EQ(plug.GetUI()->WindowId(), 0u);
  plug.EditorDisplayTick();
  plug.CloseEditorWindow();
  EXPECT_EQ(plug.GetUI(), nullptr);
}

TEST_F(X11Window, TheEditorWindowAnnouncesXEmbedVersionZeroAndAsksToBeMapped)
{
  const unsigned long window = plug.OpenEditorWindow(mParent);
  ASSERT_NE(window, 0u);
  const Atom info = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(mDisplay, window, info, 0, 16, False, AnyPropertyType, &type, &format, &count,
                               &remaining, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no _XEMBED_INFO on the editor's window";
  // Xlib hands 32-bit items over as longs.
  const std::vector<long> values(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  XFree(data);
  EXPECT_EQ(type, info);
  EXPECT_EQ(format, 32);
  EXPECT_EQ(remaining, 0u);
  EXPECT_EQ(values, (std::vector<long>{0, 1})) << "version 0, flags XEMBED_MAPPED";
}

TEST(X11WindowServerLoss, ALostConnectionStopsTheEditorAndLeavesTheHostToCloseIt)
{
  // A server of this test's own, since it goes away; the editor connects to DISPLAY.
  const char* shared = std::getenv("DISPLAY");
  const std::string sharedDisplay = shared ? shared : "";
  auto server = std::make_unique<test_support::XvfbDisplay>(1024, 768);
  if (!server->Running())
    GTEST_SKIP() << "no Xvfb to run a real window under";
  Display* host = XOpenDisplay(server->Name().c_str());
  ASSERT_NE(host, nullptr);
  // The test's own connection breaks as well: a host that survives that sets handlers of its
  // own, and the editor's must hand the host's connection to them.
  const XIOErrorHandler previous = XSetIOErrorHandler([](Display*) { return 0; });
  XSetIOErrorExitHandler(host, [](Display*, void*) {}, nullptr);
  const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 1024, 768, 0, 0, 0);
  XMapWindow(host, parent);
  XSync(host, False);

  GraphicsTestPlug plug;
  ASSERT_NE(plug.OpenEditorWindow(parent), 0u);
  plug.EditorDisplayTick();
  plug.ProcessEditorEvents();
  server.reset();

  // The host's run loop sees the descriptor signal and hands over; Xlib finds the connection
  // broken. Drawing, sizing and a drag go on as if nothing had happened on screen.
  pollfd broken{plug.EditorEventFd(), POLLIN, 0};
  ASSERT_EQ(poll(&broken, 1, 2000), 1);
  plug.ProcessEditorEvents();
  // The host finds its own connection broken while the editor is still open.
  XSync(host, False);
  plug.GetUI()->SetAllControlsDirty();
  plug.EditorDisplayTick();
  plug.ResizeEditor(920, 560, 1.5f, true);
  plug.GetUI()->OnMouseDown(kKnobArea.MW(), kKnobArea.MH(), {});
  plug.GetUI()->OnMouseUp(kKnobArea.MW(), kKnobArea.MH(), {});
  plug.ProcessEditorEvents();
  plug.EditorDisplayTick();
  // Once it has read the loss, the editor's descriptor no longer calls the host in.
  pollfd quiet{plug.EditorEventFd(), POLLIN, 0};
  EXPECT_EQ(poll(&quiet, 1, 100), 0);

  plug.CloseEditorWindow();
  EXPECT_EQ(plug.GetUI(), nullptr);
  XCloseDisplay(host);
  XSetIOErrorHandler(previous);
  setenv("DISPLAY", sharedDisplay.c_str(), 1);
}
