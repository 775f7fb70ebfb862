// The host window fixture: the server, the window, XTest input and pixel read-back.
#include "HostWindowTest.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace test_support {

namespace {

// Shared by every test of the suite. SetUpTestSuite creates it before any SetUp reads it, and
// TearDownTestSuite deletes it after the last test.
XvfbDisplay* sServer = nullptr;

} // namespace

void HostWindowTest::SetUpTestSuite()
{
  // The object exists even when Xvfb cannot start. Running() is then false, so SetUp skips the
  // test rather than dereferencing null.
  sServer = new XvfbDisplay(kScreenW, kScreenH);
}

void HostWindowTest::TearDownTestSuite()
{
  delete sServer;
  sServer = nullptr;
}

void HostWindowTest::SetUp()
{
  // A skipped test leaves mDisplay null, and that null is how TearDown knows there is nothing to
  // close.
  if (!sServer->Running())
    GTEST_SKIP() << "no Xvfb to run a real window under";
  mDisplay = XOpenDisplay(sServer->Name().c_str());
  ASSERT_NE(mDisplay, nullptr);
  int event, error, major, minor;
  // Pointer input in these tests goes through XTest, so the fixture fails at once rather than
  // sending input that never arrives.
  ASSERT_TRUE(XTestQueryExtension(mDisplay, &event, &error, &major, &minor));
  // The window sits at the root's origin with no border and the screen's size, so its coordinates
  // equal root coordinates; MoveTo and Pixels rely on that.
  mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, kScreenW, kScreenH, 0, 0, 0);
  XMapWindow(mDisplay, mParent);
  XSync(mDisplay, False);
}

void HostWindowTest::TearDown()
{
  if (!mDisplay)
    return;
  // Resources live on the root window of the shared server and outlast this connection, so they
  // are cleared before the next test runs.
  SetServerResources({});
  XDestroyWindow(mDisplay, mParent);
  XCloseDisplay(mDisplay);
}

std::vector<Window> HostWindowTest::Children()
{
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  // When XQueryTree fails, result stays empty; the child list is freed whenever one was returned.
  if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &count))
    result.assign(children, children + count);
  if (children)
    XFree(children);
  return result;
}

std::pair<int, int> HostWindowTest::ChildSize()
{
  const std::vector<Window> children = Children();
  XWindowAttributes attributes{};
  // No child (editor closed), several children or a failed attribute query all give {0, 0}.
  if (children.size() != 1 || !XGetWindowAttributes(mDisplay, children[0], &attributes))
    return {0, 0};
  return {attributes.width, attributes.height};
}

Rgb HostWindowTest::Pixel(int x, int y)
{
  const std::vector<Rgb> pixels = Pixels({x, y, 1, 1});
  // A failed read gives {-1, -1, -1}, which no read-back colour can equal, so it never matches an
  // expected Rgb.
  return pixels.empty() ? Rgb{-1, -1, -1} : pixels[0];
}

std::vector<Rgb> HostWindowTest::Pixels(const Rect& area)
{
  XImage* image = XGetImage(mDisplay, mParent, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
  std::vector<Rgb> pixels;
  if (!image)
    return pixels;
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x)
    {
      const unsigned long p = XGetPixel(image, x, y);
      // Takes red from bits 16..23, green from 8..15 and blue from 0..7, as in the 24-bit screen
      // Xvfb is started with; for example 0xDCB450 gives {220, 180, 80}.
      pixels.push_back({static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)});
    }
  XDestroyImage(image);
  return pixels;
}

void HostWindowTest::MoveTo(double x, double y)
{
  // Coordinates are truncated, not rounded, so 99.9 moves to 99.
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), static_cast<int>(x), static_cast<int>(y), CurrentTime);
  XSync(mDisplay, False);
}

void HostWindowTest::Button(bool press)
{
  // Button 1 only. XSync returns once the server has handled the event, not once the editor has
  // reacted to it.
  XTestFakeButtonEvent(mDisplay, 1, press, CurrentTime);
  XSync(mDisplay, False);
}

void HostWindowTest::SetServerResources(const std::vector<std::string>& lines)
{
  const Window root = DefaultRootWindow(mDisplay);
  // An empty list removes the property instead of writing an empty one.
  if (lines.empty())
    XDeleteProperty(mDisplay, root, XA_RESOURCE_MANAGER);
  else
  {
    std::string resources;
    for (const std::string& line : lines)
      resources += line + "\n";
    // PropModeReplace with 8-bit format replaces the whole property with the joined lines, each
    // ending in a newline.
    XChangeProperty(mDisplay, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  }
  XSync(mDisplay, False);
}

} // namespace test_support
