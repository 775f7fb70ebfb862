// The editor as a real X11 child window under a virtual X server: painting, clicks and drags
// through XTest, the pointer grab, and closing. Skips when no Xvfb is installed.
#include "GraphicsTestPlug.h"

// Xlib's macros (None, Bool, Status) would break gtest's templates: gtest comes first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace graphics_test;

namespace {

std::string FindOnPath(const char* name)
{
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size())
  {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

// A virtual X server on a free display number, for the test suite's lifetime.
class VirtualXServer
{
public:
  bool Start()
  {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
      return false;
    int fds[2];
    if (pipe(fds) != 0)
      return false;
    mPid = fork();
    if (mPid == 0)
    {
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty())
      return false;
    mDisplay = ":" + number;
    return true;
  }

  void Stop()
  {
    if (mPid > 0)
    {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
    mPid = -1;
  }

  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
};

VirtualXServer* sServer = nullptr;
bool sServerUp = false;

class X11Window : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sServer = new VirtualXServer;
    sServerUp = sServer->Start();
    if (sServerUp)
      setenv("DISPLAY", sServer->Display().c_str(), 1);
  }

  static void TearDownTestSuite()
  {
    sServer->Stop();
    delete sServer;
    sServer = nullptr;
  }

  void SetUp() override
  {
    if (!sServerUp)
      GTEST_SKIP() << "no Xvfb to run a real window under";
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mDisplay, nullptr);
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(mDisplay, &event, &error, &major, &minor));
    // The host's window, at the root's origin so that root and editor pixels coincide.
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1280, 1024, 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
  }

  void TearDown() override
  {
    if (!mDisplay)
      return;
    plug.CloseEditorWindow();
    XDestroyWindow(mDisplay, mParent);
    XCloseDisplay(mDisplay);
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
    XImage* image = XGetImage(mDisplay, mParent, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return {0, 0, 0, 0};
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {255, static_cast<int32_t>((p >> 16) & 0xff), static_cast<int32_t>((p >> 8) & 0xff),
            static_cast<int32_t>(p & 0xff)};
  }

  void MoveTo(int x, int y)
  {
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XSync(mDisplay, False);
  }

  void Button(bool press)
  {
    XTestFakeButtonEvent(mDisplay, 1, press, CurrentTime);
    XSync(mDisplay, False);
  }

  void Click(int x, int y)
  {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }

  GraphicsTestPlug plug;
  Display* mDisplay = nullptr;
  Window mParent = 0;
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

namespace {

void SetXftDpi(Display* display, const char* dpi)
{
  const Window root = DefaultRootWindow(display);
  if (!dpi)
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
  else
  {
    const std::string resources = std::string("Xft.dpi:\t") + dpi + "\n";
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  }
  XSync(display, False);
}

} // namespace

TEST_F(X11Window, XftDpiOfTheServerSetsTheDisplayFactorAndTheHostIsAskedForThePixelSize)
{
  SetXftDpi(mDisplay, "192");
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
  SetXftDpi(mDisplay, nullptr);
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
  SetXftDpi(mDisplay, "200");
  PumpUntil([] { return false; }, 200);
  EXPECT_FLOAT_EQ(plug.GetUI()->GetScreenScale(), 1.f);
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return plug.GetUI()->GetScreenScale() == 2.f; }));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
  EXPECT_EQ(attributes.width, 1840);
  EXPECT_EQ(plug.hostLog.back(), "resize 1840 1120");

  SetXftDpi(mDisplay, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return plug.GetUI()->GetScreenScale() == 1.f; }));
  EXPECT_EQ(plug.hostLog.back(), "resize 920 560");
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
