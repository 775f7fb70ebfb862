// The editor delegate: the two callbacks that make and lay out the editor, the graphics context
// while it is open, and the editor's size and scale across closes.
#pragma once

#include "IEditorDelegate.h"
#include "PluginConfigRecord.h"

#include <functional>
#include <memory>

namespace iplug {

class IGraphics;

// What a host wrapper does with the editor (everything on the host's main thread):
//
//   open       VST3 attached() with the platform type "X11EmbedWindowID", CLAP set_parent/show
//              with the "x11" API, embedded only: OpenEditorWindow(parent X11 window id), which
//              answers 0 when no window could be made. Then register EditorEventFd() (when not
//              -1) with the host's run loop (VST3 IRunLoop::registerEventHandler, CLAP
//              posix-fd-support) calling ProcessEditorEvents() when it is readable, and a 16 ms
//              timer calling EditorDisplayTick(). The descriptor belongs to this one open:
//              register it anew after every open. Where the host watches no descriptor, each
//              tick calls ProcessEditorEvents() first. Without the timer (or the idle timer)
//              nothing would repaint the editor: the open fails then, with the reason given.
//   close      VST3 removed(), CLAP hide/destroy: unregister the descriptor and the timer, then
//              CloseEditorWindow(). Exceptions from either call must be caught by the wrapper.
//              Hosts may close the editor from inside a call the editor makes into them (a
//              resize request, an edit): the close then waits until the editor's run returns.
//              A wrapper keeps its own objects alive until its call from the host returns.
//   size       EditorWidth()/EditorHeight() answer the size query; ConstrainEditorSize
//              answers a size check (VST3 checkSizeConstraint, CLAP adjust_size).
//   host size  CLAP set_size: SetEditorSizeFromHost(w, h). VST3 onSize:
//              SetEditorWindowSizeFromHost(w, h), which takes only the size the editor asked for.
//   scale      VST3 setContentScaleFactor, CLAP set_scale: SetEditorDisplayFactor(factor), whose
//              answer is the host's. Hosts may give it before the editor opens.
//   override   RequestHostResize(w, h): ask the host to resize its window (VST3: the view
//              frame's resizeView; CLAP: request_resize); answer true when the host resizes the
//              editor's window in return (VST3: onSize), false when the editor must do it.
//
// The 20 ms idle timer (IPlugAPIBase::OnIdleTick) runs whether or not the editor is open.
class IGEditorDelegate : public IEditorDelegate
{
public:
  static constexpr double kMinDisplayFactor = 0.1;
  static constexpr double kMaxDisplayFactor = 8.0;

  explicit IGEditorDelegate(const PluginConfigRecord& config);
  ~IGEditorDelegate() override;

  // Calls the handler of the control under ctrlTag synchronously; nothing happens while
  // the editor is closed or no control carries the tag. data is valid only during the call.
  void SendControlMessage(int ctrlTag, int msgTag, int dataSize, const void* data);
  // Shows a value that the host or a state load set in the controls bound to the parameter.
  void SendParameterValueFromDelegate(int paramIdx, double normalizedValue);

  IGraphics* GetUI() const { return mGraphics.get(); }
  bool HasEditor() const { return mHasEditor; }
  bool HostCanResize() const { return mHostResize; }

  // Null when no make-graphics callback is installed, otherwise the callback's result.
  IGraphics* CreateEditorGraphics();
  // Runs the layout callback, if one is installed, on a newly opened graphics context.
  void RunEditorLayout(IGraphics* graphics);

  // Makes the graphics context when none exists (re-applying the size and scale saved at the
  // last close, and the host's display factor) and opens its window in the parent; parent 0
  // opens the editor without a window. The host hears the window's pixel size when it differs
  // from the reported one. Answers the editor's X11 window id, 0 without a window or graphics
  // context, and 0 when the host closed the editor meanwhile or a close still waits.
  unsigned long OpenEditorWindow(unsigned long parent);
  // Saves width, height and scale, closes the window and deletes the graphics context. Called
  // while the editor runs (from inside its call into the host), it stops the editor reading
  // events and leaves the rest to the end of the editor's outermost run.
  void CloseEditorWindow();
  // Clamps the size into the limits and the scale into 0.5..4, stores them in the graphics
  // context and tells this delegate the new pixel size (asking the host when notifyHost).
  void ResizeEditor(int width, int height, float scale, bool notifyHost);
  // true when both lie within the size limits; otherwise clamps each and answers false.
  bool ConstrainEditorSize(int& width, int& height) const;
  // A size that the host set (pixels): floor(w / display factor) by floor(h / display factor)
  // at scale 1, within the limits, without a request back. Nothing without a graphics context,
  // nor for the size the window has; the size that the editor's size and scale call for (the
  // one it asked for) is the window's from now on.
  void SetEditorSizeFromHost(int width, int height);
  // The host's content scale (VST3 setContentScaleFactor, CLAP set_scale): the display factor
  // of the editor from now on, whether it is open or opens later; the X server's DPI no longer
  // changes it. Given while the editor is closed, the reported size becomes the one the editor
  // will open at. A factor no display has (not finite, below kMinDisplayFactor or above
  // kMaxDisplayFactor) changes nothing and is answered false: beyond the upper bound the
  // window's int pixel size would overflow.
  bool SetEditorDisplayFactor(double factor);

  // The graphics context reports its new pixel size. With notifyHost a size different from the
  // reported one is requested from the host; unless the host takes the resize over, the window
  // takes the size at once, or the one that the host set from inside the request. The window's
  // size is always the reported one.
  void EditorResizeFromUI(int pixelWidth, int pixelHeight, bool notifyHost);
  // A window size that the host applied (VST3 onSize): taken when it is the size that the
  // editor asked for, answered true as well for the size the window has; any other is refused,
  // and the window then takes the size asked for without waiting further.
  bool SetEditorWindowSizeFromHost(int pixelWidth, int pixelHeight);

  // The editor size reported to the host, in pixels: the window's.
  int EditorWidth() const { return mEditorWidth; }
  int EditorHeight() const { return mEditorHeight; }
  int SavedWidth() const { return mSavedWidth; }
  int SavedHeight() const { return mSavedHeight; }
  float SavedScale() const { return mSavedScale; }

  // The host run loop's side of an open editor: each call is a run of the editor.
  int EditorEventFd() const;
  void ProcessEditorEvents();
  void EditorDisplayTick();

  std::function<IGraphics*()> mCreateGraphicsCallback;
  std::function<void(IGraphics*)> mLayoutCallback;

protected:
  // Asks the host to resize its window to the pixel size; answers true when the host resizes
  // the editor's window in return, through SetEditorWindowSizeFromHost.
  virtual bool RequestHostResize(int /*width*/, int /*height*/) { return false; }

  std::unique_ptr<IGraphics> mGraphics;
  bool mHasEditor;
  bool mHostResize;
  int mEditorWidth;
  int mEditorHeight;
  int mMinWidth;
  int mMaxWidth;
  int mMinHeight;
  int mMaxHeight;
  int mSavedWidth = 0;
  int mSavedHeight = 0;
  float mSavedScale = 0.f;

private:
  class EditorRun;

  // Whether the editor has been closed once, leaving its size and scale behind.
  bool HasSavedSize() const { return mSavedWidth != 0 && mSavedHeight != 0 && mSavedScale != 0.f; }
  // The window takes the pixel size, which becomes the reported one.
  void SetEditorWindowSize(int pixelWidth, int pixelHeight);

  // The configuration record's editor size, which a new graphics context has.
  int mDefaultWidth;
  int mDefaultHeight;
  // The host's most recent content scale; 0 until it gives one.
  float mHostDisplayFactor = 0.f;
  bool mClosing = false;
  // The editor's runs on the stack: event reading, display ticks, scale changes and opening.
  int mEditorRuns = 0;
  // The host closed the editor from inside a run; the close waits for the outermost to return.
  bool mCloseDeferred = false;
};

} // namespace iplug
