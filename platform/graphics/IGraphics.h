// The editor's graphics context: it owns the controls, tracks what needs repainting, sizes
// the editor and draws with Cairo into an off-screen image that a window subclass shows.
#pragma once

#include "IControl.h"
#include "IGraphicsStructs.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace iplug {

class IGEditorDelegate;
class IPanelControl;
class ICornerResizerControl;

// The module instance handle that the toolkit keeps and hands to every new graphics context.
// The X11 window needs none; it is kept so that module entries can hand it over all the same.
inline void* sModuleInstance = nullptr;

enum EUIResizerMode : int { kUIResizerScale = 0, kUIResizerSize = 1 };

enum EFontStyle : int { kFontStyleNormal = 0, kFontStyleBold = 1, kFontStyleItalic = 2 };

// IGraphics draws without a window: it renders into its off-screen image (RenderToImage,
// WritePng). IGraphicsLinux adds an X11 child window that shows the image.
//
// Angles of arcs are in degrees, 0 pointing up, growing clockwise.
// Every operation runs on the host's main thread.
class IGraphics
{
public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 4.0f;

  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 30, float scale = 1.f);
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;
  virtual ~IGraphics();

  // --- Controls -------------------------------------------------------------------------------
  // Takes ownership of the control in every case. Answers the control, or null when ctrlTag
  // (other than kNoTag) is already in use; a refused control is deleted at once.
  IControl* AddControl(IControl* control, int ctrlTag = kNoTag, const char* group = "");
  // The control attached under the tag, or null.
  IControl* GetControlWithTag(int ctrlTag) const;
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  // A panel filling the whole editor beneath every control.
  void AddBackgroundPanel(const IPaint& paint);
  // A handle of size in the bottom-right corner, drawn over every control. Every size mode acts
  // as the scale mode (dragging changes the scale, not the size in editor units), and
  // layoutOnResize has no effect: the layout never runs again while the editor is open.
  void AddCornerResizer(EUIResizerMode sizeMode, bool layoutOnResize, const IArgb& color,
                        const IArgb& mouseOverColor, const IArgb& dragColor, float size);
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  // Deletes every control, the panel and the handle.
  void RemoveAllControls();

  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }

  // Makes the installed system font fontName available under fontID. Answers false when no
  // such font (or a metric-compatible stand-in) is installed; text in fontID is then not drawn.
  bool LoadSystemFont(const char* fontID, const char* fontName, int style);
  bool FontLoaded(const char* fontID) const;

  // Shows a message or parameter value from the delegate in the controls.
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data);
  void SetControlValueFromDelegate(int paramIdx, double normalizedValue);

  void SetAllControlsDirty();

  // --- Size -----------------------------------------------------------------------------------
  int GraphicsWidth() const { return mWidth; }
  int GraphicsHeight() const { return mHeight; }
  IArea GetBounds() const { return {0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
  int FPS() const { return mFPS; }
  // Size of one editor unit in window pixels before the display factor.
  float GetDrawScale() const { return mDrawScale; }
  // The display factor: the host's content scale once it has given one, otherwise the
  // whole-number part of the X server's Xft.dpi / 96.
  float GetScreenScale() const { return mScreenScale; }
  // Whether the display factor is the host's, which the server's DPI no longer changes.
  bool HostScreenScale() const { return mHostScreenScale; }
  // The pixel size of a window for units at a scale and display factor: trunc(F * trunc(units * scale)).
  static int PixelSize(int units, float scale, float factor);
  // The window size in pixels that the editor's size, scale and display factor call for.
  int WindowWidth() const;
  int WindowHeight() const;
  void AssignModuleInstance(void* instance) { mModuleInstance = instance; }
  void* ModuleInstance() const { return mModuleInstance; }
  // The delegate, or null once it is being destroyed: then no edit may reach the host.
  IGEditorDelegate* GetDelegate() const { return mDelegateReleased ? nullptr : &mDelegate; }
  // Called by the delegate's destructor, whose derived parts (the wrapper) are gone already.
  void ReleaseDelegate() { mDelegateReleased = true; }

  // Stores the size and scale (already constrained by the delegate), drops the image and marks
  // everything dirty. The window keeps its size: the delegate, which decides whether the host
  // or the editor resizes it, calls ResizeWindow. The delegate's ResizeEditor is the way in.
  void Resize(int w, int h, float scale);
  // The host's content scale as the display factor (SetScreenScale); the server's DPI no longer
  // changes the factor.
  void SetHostScreenScale(float factor);
  // The same, on a graphics context whose window is still to open: the host hears nothing.
  void AdoptHostScreenScale(float factor);
  // Only the delegate sizes the window, when the host has agreed or left it to the editor.
  void ResizeWindow(int pixelW, int pixelH);

  // --- Window ---------------------------------------------------------------------------------
  // Opens the editor into the parent window (0: no window, only the off-screen image), runs the
  // delegate's layout, hands every parameter's value to its controls and marks all dirty.
  // Answers the editor's window id, 0 when there is no window.
  unsigned long OpenWindow(unsigned long parent);
  // Stops the display tick, deletes every control and destroys the window.
  void CloseWindow();

  // The display tick: repaints the areas of the dirty controls and puts them on screen.
  virtual void OnDisplayTick();
  // Pending window-system events (pointer, exposure): reads and dispatches them.
  virtual void ProcessEvents() {}
  // The host closed the editor from inside a call that the editor made while it handled an event:
  // no further event is read until the delegate, once that call has returned, closes the window.
  void StopReadingEvents() { mReadingStopped = true; }
  bool ReadingStopped() const { return mReadingStopped; }
  // The file descriptor that signals pending window-system events, or -1.
  virtual int EventFd() const { return -1; }
  virtual unsigned long WindowId() const { return 0; }

  // --- Pointer (editor coordinates; called by the window or by tests) ---------------------------
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  // Pointer movement without a button held: hover notifications while mouse-over is enabled.
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  // The control that takes pointer input at the point: the handle first, then the controls
  // from the last attached to the first; controls that ignore the pointer are passed over.
  IControl* GetMouseControl(float x, float y) const;
  IControl* CapturedControl() const { return mCapturedControl; }
  // Hides the pointer while a control is dragged (and shows it again).
  void HideMouseCursor(bool hide);
  bool MouseCursorHidden() const { return mCursorHidden; }

  // --- Drawing operations (editor coordinates; only inside Draw) --------------------------------
  // Virtual so that a subclass can observe what controls draw and forward here to draw it; each
  // call a control makes reaches an override once.
  virtual void FillBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend = nullptr);
  virtual void StrokeBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend = nullptr,
                            float thickness = 1.f);
  virtual void FillRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius,
                               const IBlendMode* blend = nullptr);
  virtual void StrokeRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius,
                                 const IBlendMode* blend = nullptr, float thickness = 1.f);
  virtual void StrokeSegment(const IArgb& color, float x1, float y1, float x2, float y2,
                             const IBlendMode* blend = nullptr, float thickness = 1.f);
  virtual void FillCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend = nullptr);
  virtual void StrokeCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend = nullptr,
                            float thickness = 1.f);
  virtual void StrokeArc(const IArgb& color, float cx, float cy, float r, float a1, float a2,
                         const IBlendMode* blend = nullptr, float thickness = 1.f, int32_t cap = kCapButt);
  virtual void FillTriangle(const IArgb& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlendMode* blend = nullptr);

  // Path building: BeginShape discards any current path.
  virtual void BeginShape();
  virtual void ShapeMoveTo(float x, float y);
  virtual void ShapeLineTo(float x, float y);
  virtual void ShapeArc(float cx, float cy, float r, float a1, float a2);
  virtual void ShapeClose();
  virtual void StrokeShape(const IPaint& paint, float thickness, const IStrokeStyle& style,
                           const IBlendMode* blend = nullptr);
  // Fills with the non-zero winding rule; the path is discarded afterwards.
  virtual void FillShape(const IPaint& paint, const IBlendMode* blend = nullptr);

  // One line of text, placed by the style's alignments in the rectangle. Draws nothing for an
  // empty text or a font identifier that is not loaded.
  virtual void DrawString(const ITextStyle& style, const char* text, const IArea& bounds,
                          const IBlendMode* blend = nullptr);
  // Width and height of the text's ink-free box in editor units; 0 when it would not be drawn.
  IArea MeasureString(const ITextStyle& style, const char* text) const;

  // --- Off-screen image -------------------------------------------------------------------------
  // Repaints the whole editor into the off-screen image, window or not.
  void RenderToImage();
  int ImageWidth() const;
  int ImageHeight() const;
  // A pixel of the image as (A, R, G, B), un-premultiplied; transparent outside the image.
  IArgb GetPixel(int x, int y) const;
  bool WritePng(const char* path) const;

protected:
  // A new display factor, then reports the new pixel size to the delegate with notifyHost true.
  // The factor is finite and positive: the delegate bounds the host's, the server's DPI gives
  // whole numbers from 1 to 16.
  void SetScreenScale(float factor);
  // A new display factor without a word to the delegate; answers whether it changed.
  bool AdoptScreenScale(float factor);

  // The window system's side, all no-ops without a window.
  virtual unsigned long PlatformOpenWindow(unsigned long /*parent*/) { return 0; }
  virtual void PlatformCloseWindow() {}
  virtual void PlatformResizeWindow(int /*pixelW*/, int /*pixelH*/) {}
  // Puts the given pixel rectangles of the image on screen.
  virtual void PlatformPresent(const std::vector<IArea>& /*pixelAreas*/) {}
  virtual void PlatformCapturePointer(bool /*capture*/) {}
  virtual void PlatformHideCursor(bool /*hide*/) {}

  cairo_surface_t* Image() const { return mImage; }

private:
  void EnsureImage();
  void ReleaseImage();
  void Paint(const std::vector<IArea>& areas);
  void DrawControl(IControl& control, const IArea& clip);
  // The control that takes a press at the point holds the pointer until the release.
  IControl* CaptureControlAt(float x, float y);
  void ReleaseCapture();
  void SetSourceColor(const IArgb& color, const IBlendMode* blend);
  void PrepareStroke(float thickness, int32_t cap, int32_t join, float miterLimit);

  IGEditorDelegate& mDelegate;
  bool mDelegateReleased = false;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  bool mHostScreenScale = false;
  void* mModuleInstance = nullptr;
  bool mWindowOpen = false;
  bool mReadingStopped = false;
  bool mEnableMouseOver = true;
  bool mCursorHidden = false;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unique_ptr<IPanelControl> mBackground;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  IControl* mCapturedControl = nullptr;
  IControl* mMouseOverControl = nullptr;
  std::set<std::string> mLoadedFonts;

  cairo_surface_t* mImage = nullptr;
  cairo_t* mContext = nullptr; // only while painting
};

} // namespace iplug
