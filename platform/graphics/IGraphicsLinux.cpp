// The X11 child window: created in the host's window, fed by the host's run loop, showing the
// off-screen image, with pointer grabs during drags and a hidden pointer while a knob turns.
#include "IGraphicsLinux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace iplug {

namespace {

// A second press counts as a double click within this time and distance of the first,
// the values desktop toolkits use by default.
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickPixels = 4;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            LeaveWindowMask | StructureNotifyMask;
constexpr unsigned int kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr unsigned int kButtonsMask = Button1Mask | Button2Mask | Button3Mask;

// X reports errors through one handler per process, whose default ends the process. The
// host may destroy its window, and with it ours, before it closes the editor: while our own
// requests are in flight, errors are recorded instead of ending the host.
int sXErrors = 0;

int RecordXError(Display*, XErrorEvent*)
{
  ++sXErrors;
  return 0;
}

class ScopedXErrorTrap
{
public:
  explicit ScopedXErrorTrap(Display* display)
    : mDisplay(display)
    , mPrevious(XSetErrorHandler(RecordXError))
  {
    sXErrors = 0;
  }
  // Collects the server's answers to everything sent in the scope before the handler returns.
  ~ScopedXErrorTrap()
  {
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
  }
  bool Failed()
  {
    XSync(mDisplay, False);
    return sXErrors != 0;
  }

private:
  Display* mDisplay;
  XErrorHandler mPrevious;
};

// A broken connection goes to the process's I/O error handler first, whose default ends the
// process, and only when that returns to the connection's own exit handler. While editor windows
// are open, a handler of ours returns for their connections, so that their exit handler runs, and
// hands every other connection to the handler it replaced. That one is put back when the last
// window closes: no handler of a module the host may unload stays behind.
std::vector<Display*> sWatchedDisplays;
XIOErrorHandler sPreviousIOErrorHandler = nullptr;

int HandOverIOError(Display* display)
{
  if (std::find(sWatchedDisplays.begin(), sWatchedDisplays.end(), display) != sWatchedDisplays.end())
    return 0;
  return sPreviousIOErrorHandler ? sPreviousIOErrorHandler(display) : 0;
}

void WatchConnection(Display* display)
{
  if (sWatchedDisplays.empty())
    sPreviousIOErrorHandler = XSetIOErrorHandler(HandOverIOError);
  sWatchedDisplays.push_back(display);
}

void UnwatchConnection(Display* display)
{
  std::erase(sWatchedDisplays, display);
  if (!sWatchedDisplays.empty())
    return;
  // A handler set after ours stays.
  const XIOErrorHandler current = XSetIOErrorHandler(sPreviousIOErrorHandler);
  if (current != HandOverIOError)
    XSetIOErrorHandler(current);
}

// The server's current Xft.dpi, read from the root window's resources (Xlib's own copy is the
// one of the moment the connection opened); 0 when unset.
double ReadXftDpi(Display* display)
{
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING,
                         &type, &format, &count, &remaining, &data) != Success ||
      !data)
    return 0.0;
  const std::string resources(reinterpret_cast<const char*>(data), count);
  XFree(data);
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources.c_str());
  if (!db)
    return 0.0;
  char* valueType = nullptr;
  XrmValue value{};
  double dpi = 0.0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &valueType, &value) && value.addr)
    dpi = std::strtod(value.addr, nullptr);
  XrmDestroyDatabase(db);
  return dpi;
}

// Embedding hosts read the protocol version and whether the client wants to be mapped from here.
void SetXEmbedInfo(Display* display, Window window)
{
  constexpr long kXEmbedVersion = 0;
  constexpr long kXEmbedMapped = 1 << 0;
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  const Atom atom = XInternAtom(display, "_XEMBED_INFO", False);
  XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(info), 2);
}

IMouseMod ModFromState(unsigned int state)
{
  IMouseMod mod;
  mod.L = (state & Button1Mask) != 0;
  mod.R = (state & Button3Mask) != 0;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

} // namespace

// The connection, window and Cairo surface of one open editor window.
class XWindow
{
public:
  Display* display = nullptr;
  Window window = 0;
  cairo_surface_t* surface = nullptr;
  // Set by Xlib when the connection to the server broke: nothing is sent or read after that.
  bool lost = false;
  // The write end of a pipe whose read end took the broken connection's descriptor number.
  int quietPipe = -1;
  Cursor blankCursor = 0;
  bool grabbed = false;
  bool cursorHidden = false;
  unsigned int lastButton = 0;
  Time lastPressTime = 0;
  int lastPressX = 0;
  int lastPressY = 0;
  float lastX = 0.f;
  float lastY = 0.f;
  // A display factor that changed while the pointer was held, applied at the release.
  float pendingFactor = 0.f;
  // The server's Xft.dpi as last read: only a new value changes the display factor.
  double xftDpi = 0.0;

  ~XWindow()
  {
    if (!display)
      return;
    if (lost)
    {
      if (surface)
        cairo_surface_destroy(surface);
    }
    else
    {
      ScopedXErrorTrap trap(display);
      if (surface)
        cairo_surface_destroy(surface);
      if (grabbed)
        XUngrabPointer(display, CurrentTime);
      if (window)
        XDestroyWindow(display, window);
      if (blankCursor)
        XFreeCursor(display, blankCursor);
    }
    XCloseDisplay(display);
    UnwatchConnection(display);
    if (quietPipe >= 0)
      close(quietPipe);
  }

  bool Usable() const { return window && !lost; }

  // Xlib's default ends the process when the connection breaks; a lost connection only stops
  // this editor from drawing and reading, and the host closes it as usual.
  void WatchForLoss()
  {
    WatchConnection(display);
    XSetIOErrorExitHandler(display, OnConnectionLost, this);
  }

  static void OnConnectionLost(Display*, void* self) { static_cast<XWindow*>(self)->lost = true; }

  // A broken connection's descriptor signals for good, and the host's run loop would call in
  // without pause until the editor closes: a pipe that never signals takes over its number.
  void QuietConnection()
  {
    int ends[2];
    if (quietPipe >= 0 || pipe2(ends, O_CLOEXEC) != 0)
      return;
    dup3(ends[0], ConnectionNumber(display), O_CLOEXEC);
    close(ends[0]);
    quietPipe = ends[1];
  }

  Cursor BlankCursor()
  {
    if (!blankCursor)
    {
      static const char empty[1] = {0};
      Pixmap bitmap = XCreateBitmapFromData(display, window, empty, 1, 1);
      XColor black{};
      blankCursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
      XFreePixmap(display, bitmap);
    }
    return blankCursor;
  }
};

IGraphicsLinux::IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphics(dlg, w, h, fps, scale)
{
}

IGraphicsLinux::~IGraphicsLinux()
{
  // The base destructor can no longer reach this class's window side.
  CloseWindow();
}

float IGraphicsLinux::DisplayFactorFromDpi(double dpi)
{
  if (!std::isfinite(dpi) || dpi < 96.0)
    return 1.f;
  return static_cast<float>(std::floor(std::min(dpi, 96.0 * 16.0) / 96.0));
}

int IGraphicsLinux::EventFd() const
{
  return mWindow ? ConnectionNumber(mWindow->display) : -1;
}

unsigned long IGraphicsLinux::WindowId() const
{
  return mWindow ? mWindow->window : 0;
}

unsigned long IGraphicsLinux::PlatformOpenWindow(unsigned long parent)
{
  mWindow.reset();
  if (parent == 0)
    return 0;
  auto xw = std::make_unique<XWindow>();
  xw->display = XOpenDisplay(nullptr);
  if (!xw->display)
    return 0;
  xw->WatchForLoss();

  // The parent window has no DPI of its own: the host's content scale stands for it when the
  // host gave one, the server's Xft.dpi otherwise. The delegate tells the host the window's
  // size once it is open.
  xw->xftDpi = ReadXftDpi(xw->display);
  if (!HostScreenScale())
    AdoptScreenScale(DisplayFactorFromDpi(xw->xftDpi));
  // Changes of the server's resources (a new Xft.dpi) arrive as root property changes.
  XSelectInput(xw->display, DefaultRootWindow(xw->display), PropertyChangeMask);

  ScopedXErrorTrap trap(xw->display);
  XSetWindowAttributes attributes{};
  // No background: the server leaves exposed areas alone until the image is put there.
  attributes.background_pixmap = None;
  attributes.event_mask = kEventMask;
  xw->window = XCreateWindow(xw->display, parent, 0, 0, std::max(1, WindowWidth()), std::max(1, WindowHeight()), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  XWindowAttributes created{};
  if (trap.Failed() || !XGetWindowAttributes(xw->display, xw->window, &created) || trap.Failed())
  {
    xw->window = 0;
    return 0;
  }
  xw->surface = cairo_xlib_surface_create(xw->display, xw->window, created.visual, created.width, created.height);
  SetXEmbedInfo(xw->display, xw->window);
  XMapWindow(xw->display, xw->window);
  XFlush(xw->display);
  mWindow = std::move(xw);
  return mWindow->window;
}

void IGraphicsLinux::PlatformCloseWindow()
{
  mWindow.reset();
}

void IGraphicsLinux::PlatformResizeWindow(int pixelW, int pixelH)
{
  if (!mWindow || !mWindow->Usable())
    return;
  ScopedXErrorTrap trap(mWindow->display);
  XResizeWindow(mWindow->display, mWindow->window, std::max(1, pixelW), std::max(1, pixelH));
  cairo_xlib_surface_set_size(mWindow->surface, std::max(1, pixelW), std::max(1, pixelH));
  XFlush(mWindow->display);
}

void IGraphicsLinux::PlatformPresent(const std::vector<IArea>& pixelAreas)
{
  if (!mWindow || !mWindow->Usable() || !Image() || pixelAreas.empty())
    return;
  ScopedXErrorTrap trap(mWindow->display);
  cairo_t* cr = cairo_create(mWindow->surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, Image(), 0.0, 0.0);
  for (const IArea& a : pixelAreas)
    cairo_rectangle(cr, a.L, a.T, a.W(), a.H());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mWindow->surface);
  XFlush(mWindow->display);
}

void IGraphicsLinux::PlatformCapturePointer(bool capture)
{
  if (!mWindow || !mWindow->Usable() || capture == mWindow->grabbed)
    return;
  ScopedXErrorTrap trap(mWindow->display);
  if (capture)
    mWindow->grabbed = XGrabPointer(mWindow->display, mWindow->window, False, kGrabMask, GrabModeAsync, GrabModeAsync,
                                    None, mWindow->cursorHidden ? mWindow->BlankCursor() : None,
                                    CurrentTime) == GrabSuccess;
  else
  {
    XUngrabPointer(mWindow->display, CurrentTime);
    mWindow->grabbed = false;
  }
  XFlush(mWindow->display);
}

void IGraphicsLinux::PlatformHideCursor(bool hide)
{
  if (!mWindow || !mWindow->Usable())
    return;
  ScopedXErrorTrap trap(mWindow->display);
  mWindow->cursorHidden = hide;
  const Cursor cursor = hide ? mWindow->BlankCursor() : None;
  if (hide)
    XDefineCursor(mWindow->display, mWindow->window, cursor);
  else
    XUndefineCursor(mWindow->display, mWindow->window);
  if (mWindow->grabbed)
    XChangeActivePointerGrab(mWindow->display, kGrabMask, cursor, CurrentTime);
  XFlush(mWindow->display);
}

void IGraphicsLinux::OnResourcesChanged()
{
  // Settings daemons rewrite all resources for any change of theme, cursor or font.
  const double dpi = ReadXftDpi(mWindow->display);
  if (dpi == mWindow->xftDpi)
    return;
  mWindow->xftDpi = dpi;
  if (HostScreenScale())
    return;
  mWindow->pendingFactor = DisplayFactorFromDpi(dpi);
  ApplyPendingDisplayFactor();
}

void IGraphicsLinux::ApplyPendingDisplayFactor()
{
  // Not while a control holds the pointer: a drag would jump under the new factor. The host's
  // factor, given meanwhile, stays.
  if (!mWindow || mWindow->pendingFactor == 0.f || CapturedControl())
    return;
  if (HostScreenScale())
  {
    mWindow->pendingFactor = 0.f;
    return;
  }
  const float factor = mWindow->pendingFactor;
  mWindow->pendingFactor = 0.f;
  SetScreenScale(factor);
}

void IGraphicsLinux::ProcessEvents()
{
  if (!mWindow || ReadingStopped())
    return;
  // The error trap's round trip at the end of each pass moves the events that arrived meanwhile
  // into Xlib's queue, out of the descriptor's sight: passes go on until one leaves it empty.
  do
    ReadEvents();
  while (mWindow && !mWindow->lost && !ReadingStopped() && XEventsQueued(mWindow->display, QueuedAlready) > 0);
  if (mWindow && mWindow->lost)
    mWindow->QuietConnection();
}

void IGraphicsLinux::OnDisplayTick()
{
  IGraphics::OnDisplayTick();
  // Putting the image on screen waits for the server, as may a host's call since the last tick:
  // events that arrived meanwhile wait in Xlib's queue, where the descriptor does not show them.
  if (mWindow && !mWindow->lost && XEventsQueued(mWindow->display, QueuedAlready) > 0)
    ProcessEvents();
}

void IGraphicsLinux::ReadEvents()
{
  if (mWindow->lost)
    return;
  ScopedXErrorTrap trap(mWindow->display);
  while (mWindow && !mWindow->lost && !ReadingStopped() && XPending(mWindow->display))
  {
    // A drag on the corner handle changes the scale between two events.
    const float toEditor = 1.f / (GetDrawScale() * GetScreenScale());
    XWindow& xw = *mWindow;
    XEvent event;
    XNextEvent(xw.display, &event);
    if (event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER)
    {
      OnResourcesChanged();
      continue;
    }
    if (event.xany.window != xw.window)
      continue;
    switch (event.type)
    {
      case ButtonPress:
      {
        const XButtonEvent& b = event.xbutton;
        const float x = b.x * toEditor;
        const float y = b.y * toEditor;
        IMouseMod mod = ModFromState(b.state);
        if (b.button == Button4 || b.button == Button5)
        {
          OnMouseWheel(x, y, mod, b.button == Button4 ? 1.f : -1.f);
          break;
        }
        if (b.button > Button3)
          break;
        mod.L = b.button == Button1;
        mod.R = b.button == Button3;
        const bool isDouble = b.button == xw.lastButton && b.time - xw.lastPressTime <= kDoubleClickMs &&
                              std::abs(b.x - xw.lastPressX) <= kDoubleClickPixels &&
                              std::abs(b.y - xw.lastPressY) <= kDoubleClickPixels;
        // A third press starts a new pair rather than making another double click.
        xw.lastButton = isDouble ? 0 : b.button;
        xw.lastPressTime = b.time;
        xw.lastPressX = b.x;
        xw.lastPressY = b.y;
        xw.lastX = x;
        xw.lastY = y;
        if (isDouble)
          OnMouseDblClick(x, y, mod);
        else
          OnMouseDown(x, y, mod);
        break;
      }
      case ButtonRelease:
        if (event.xbutton.button <= Button3)
          OnMouseUp(event.xbutton.x * toEditor, event.xbutton.y * toEditor, ModFromState(event.xbutton.state));
        ApplyPendingDisplayFactor();
        break;
      case MotionNotify:
      {
        // Only the newest of a run of positions matters; a motion after a press or release
        // must stay behind it.
        XEvent next;
        while (XEventsQueued(xw.display, QueuedAlready) > 0 && (XPeekEvent(xw.display, &next), true) &&
               next.type == MotionNotify && next.xany.window == xw.window)
          XNextEvent(xw.display, &event);
        const float x = event.xmotion.x * toEditor;
        const float y = event.xmotion.y * toEditor;
        const IMouseMod mod = ModFromState(event.xmotion.state);
        if (event.xmotion.state & kButtonsMask)
          OnMouseDrag(x, y, x - xw.lastX, y - xw.lastY, mod);
        else
          OnMouseOver(x, y, mod);
        const float now = 1.f / (GetDrawScale() * GetScreenScale());
        xw.lastX = event.xmotion.x * now;
        xw.lastY = event.xmotion.y * now;
        break;
      }
      case LeaveNotify:
        if (!(event.xcrossing.state & kButtonsMask))
          OnMouseOut();
        break;
      case Expose:
      {
        const XExposeEvent& e = event.xexpose;
        if (Image())
          PlatformPresent({IArea(e.x, e.y, e.x + e.width, e.y + e.height)});
        else
          SetAllControlsDirty();
        break;
      }
      case DestroyNotify:
        // The host destroyed its window and ours with it: nothing more to draw or grab.
        if (xw.surface)
          cairo_surface_destroy(xw.surface);
        xw.surface = nullptr;
        xw.window = 0;
        xw.grabbed = false;
        break;
      default: break;
    }
  }
}

} // namespace iplug
