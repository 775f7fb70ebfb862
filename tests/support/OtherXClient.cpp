// The second X client: its own connection, XTest input and server grabs.
#include "OtherXClient.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test_support {

// A null name connects to the server DISPLAY names. If the connection fails, mDisplay stays null
// and Connected() reports false; the other methods need a connection.
OtherXClient::OtherXClient() : mDisplay(XOpenDisplay(nullptr)) {}

OtherXClient::~OtherXClient()
{
  if (mDisplay)
    XCloseDisplay(mDisplay);
}

void OtherXClient::MovePointer(int x, int y)
{
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
  XSync(mDisplay, False);
}

void OtherXClient::Click(int x, int y)
{
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
  // Motion, press and release go out back to back, so the click lands at x,y; the single XSync
  // waits for all three.
  XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
  XSync(mDisplay, False);
}

void OtherXClient::HoldServer()
{
  // The XSync makes HoldServer return only once the grab is in effect.
  XGrabServer(mDisplay);
  XSync(mDisplay, False);
}

void OtherXClient::ReleaseServer()
{
  XUngrabServer(mDisplay);
  XSync(mDisplay, False);
}

} // namespace test_support
