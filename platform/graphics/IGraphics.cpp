// The graphics context's controls, sizing, pointer dispatch and repainting of dirty areas.
#include "IGraphics.h"

#include "ICornerResizerControl.h"
#include "IFontCache.h"
#include "IGEditorDelegate.h"
#include "IPanelControl.h"
#include "IParam.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace iplug {

namespace {

float ClampScale(float scale)
{
  // A NaN or infinite scale becomes 1; every other scale is clamped to kMinScale..kMaxScale.
  if (!std::isfinite(scale))
    return 1.f;
  return std::min(IGraphics::kMaxScale, std::max(IGraphics::kMinScale, scale));
}

} // namespace

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : mDelegate(dlg)
  , mWidth(w)
  , mHeight(h)
  , mFPS(fps)
  , mDrawScale(ClampScale(scale))
{
}

IGraphics::~IGraphics()
{
  // Controls go first, so a control captured mid-drag ends its gesture while the delegate is still
  // reachable. Only then is the image freed.
  RemoveAllControls();
  ReleaseImage();
}

IControl* IGraphics::AddControl(IControl* control, int ctrlTag, const char* group)
{
  // The control is owned from here on, so a rejected control is deleted. After a null answer the
  // caller must not use its pointer.
  std::unique_ptr<IControl> owned(control);
  // A tag already in use is refused, which keeps tags unique among the added controls.
  if (!owned || (ctrlTag != kNoTag && GetControlWithTag(ctrlTag)))
    return nullptr;
  mControls.push_back(std::move(owned));
  control->Attach(*this, ctrlTag, group);
  return control;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const
{
  // kNoTag never matches, so any number of untagged controls can coexist.
  if (ctrlTag == kNoTag)
    return nullptr;
  for (const auto& control : mControls)
    if (control->GetTag() == ctrlTag)
      return control.get();
  return nullptr;
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[idx].get() : nullptr;
}

void IGraphics::AddBackgroundPanel(const IPaint& paint)
{
  // The background is kept apart from mControls. It is never found by tag or index, never hit by
  // the pointer, and is drawn first. A second call replaces the first panel.
  mBackground = std::make_unique<IPanelControl>(GetBounds(), paint);
  mBackground->Attach(*this, kNoTag, "");
}

void IGraphics::AddCornerResizer(EUIResizerMode, bool, const IArgb& color, const IArgb& mouseOverColor,
                                 const IArgb& dragColor, float size)
{
  // The old resizer may be the captured control. Capture is released before reset destroys it, so
  // mCapturedControl never points at a deleted control.
  ReleaseCapture();
  mCornerResizer = std::make_unique<ICornerResizerControl>(GetBounds(), size, color, mouseOverColor, dragColor);
  mCornerResizer->Attach(*this, kNoTag, "");
}

void IGraphics::RemoveAllControls()
{
  // A drag cut short still ends its gesture towards the host.
  if (IControl* control = mCapturedControl)
    control->OnMouseUp(0.f, 0.f, {});
  ReleaseCapture();
  HideMouseCursor(false);
  // The control under the pointer gets no OnMouseOut, since it is about to be destroyed.
  mMouseOverControl = nullptr;
  mControls.clear();
  mBackground.reset();
  mCornerResizer.reset();
}

bool IGraphics::LoadSystemFont(const char* fontID, const char* fontName, int style)
{
  if (!fontID || !fontName || !IFontCache::Instance().Load(fontID, fontName, style))
    return false;
  // The shared cache may already hold the identifier from another context. Recording it here lets
  // FontLoaded answer for this context alone.
  mLoadedFonts.insert(fontID);
  return true;
}

bool IGraphics::FontLoaded(const char* fontID) const
{
  return fontID && mLoadedFonts.count(fontID) != 0;
}

void IGraphics::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  // Tags are unique, so at most one control gets the message.
  if (IControl* control = GetControlWithTag(ctrlTag))
    control->HandleDelegateMessage(msgTag, dataSize, data);
}

void IGraphics::SetControlValueFromDelegate(int paramIdx, double normalizedValue)
{
  if (paramIdx < 0)
    return;
  // Several controls may share a parameter, and each of them is updated. The background and the
  // resizer are never bound.
  for (const auto& control : mControls)
    if (control->GetParamIdx() == paramIdx)
      control->SetValueFromDelegate(normalizedValue);
}

void IGraphics::SetAllControlsDirty()
{
  // The background and the resizer sit outside mControls, so they are marked dirty separately.
  for (const auto& control : mControls)
    control->MarkDirty(false);
  if (mBackground)
    mBackground->MarkDirty(false);
  if (mCornerResizer)
    mCornerResizer->MarkDirty(false);
}

int IGraphics::PixelSize(int units, float scale, float factor)
{
  // Units are scaled and truncated first, then the screen factor is applied. For example, 300
  // units at scale 1.5 gives 450, and a factor of 2 gives 900; 301 units gives 451.5, truncated to
  // 451, then 902.
  return static_cast<int>(factor * std::trunc(static_cast<float>(units) * scale));
}

int IGraphics::WindowWidth() const
{
  return PixelSize(mWidth, mDrawScale, mScreenScale);
}

int IGraphics::WindowHeight() const
{
  return PixelSize(mHeight, mDrawScale, mScreenScale);
}

void IGraphics::Resize(int w, int h, float scale)
{
  mWidth = w;
  mHeight = h;
  mDrawScale = ClampScale(scale);
  if (mBackground)
    mBackground->SetBounds(GetBounds());
  if (mCornerResizer)
    mCornerResizer->PlaceInCorner(w, h);
  // The old image has the wrong size. Releasing it makes the next tick create one at the new size.
  ReleaseImage();
  SetAllControlsDirty();
}

bool IGraphics::AdoptScreenScale(float factor)
{
  // An unchanged factor does nothing, and false tells SetScreenScale not to notify the delegate.
  if (factor == mScreenScale)
    return false;
  mScreenScale = factor;
  ReleaseImage();
  SetAllControlsDirty();
  return true;
}

void IGraphics::SetScreenScale(float factor)
{
  // A change is reported to the delegate as the new window size in pixels.
  if (AdoptScreenScale(factor))
    mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight(), true);
}

void IGraphics::SetHostScreenScale(float factor)
{
  mHostScreenScale = true;
  SetScreenScale(factor);
}

void IGraphics::AdoptHostScreenScale(float factor)
{
  mHostScreenScale = true;
  // The factor is taken over without a size report to the delegate, unlike SetHostScreenScale.
  AdoptScreenScale(factor);
}

void IGraphics::ResizeWindow(int pixelW, int pixelH)
{
  // The sizes are pixels and go straight to the platform; the editor's units and scale stay
  // unchanged.
  PlatformResizeWindow(pixelW, pixelH);
}

unsigned long IGraphics::OpenWindow(unsigned long parent)
{
  // Reopening first tears down the previous window and its controls.
  if (mWindowOpen)
    CloseWindow();
  mWindowOpen = true;
  const unsigned long window = PlatformOpenWindow(parent);
  // The layout runs after the platform window exists and adds the controls. The loop below then
  // gives every bound control its parameter's current normalized value before the first paint.
  mDelegate.RunEditorLayout(this);
  for (int i = 0; i < mDelegate.NParams(); ++i)
    if (const IParam* param = mDelegate.GetParam(i))
      SetControlValueFromDelegate(i, param->GetNormalized());
  SetAllControlsDirty();
  return window;
}

void IGraphics::CloseWindow()
{
  if (!mWindowOpen)
    return;
  // Controls are removed before the platform window closes, so capture and cursor are given back
  // through the platform while the window still exists.
  RemoveAllControls();
  PlatformCloseWindow();
  ReleaseImage();
  mWindowOpen = false;
}

void IGraphics::OnDisplayTick()
{
  // A newly made image marks every control dirty, so after a resize or reopen the whole editor is
  // repainted.
  EnsureImage();
  std::vector<IArea> areas;
  const auto collect = [&areas](IControl* control) {
    if (control && control->IsDirty())
      areas.push_back(control->GetBounds());
  };
  // Areas are collected in drawing order: background, then controls, then the resizer.
  collect(mBackground.get());
  for (const auto& control : mControls)
    collect(control.get());
  collect(mCornerResizer.get());
  if (areas.empty())
    return;

  const float s = mDrawScale * mScreenScale;
  const IArea image{0.f, 0.f, static_cast<float>(ImageWidth()), static_cast<float>(ImageHeight())};
  std::vector<IArea> pixelAreas;
  std::vector<IArea> editorAreas;
  for (const IArea& a : areas)
  {
    // Each area is widened to whole pixels and cut to the image. For example, with s = 1.5 a left
    // edge of 10.1 becomes 15.15, floored to pixel 15.
    const IArea px = IArea{std::floor(a.L * s), std::floor(a.T * s), std::ceil(a.R * s), std::ceil(a.B * s)}.Intersect(image);
    if (px.Empty())
      continue;
    pixelAreas.push_back(px);
    // The pixel area is turned back into editor units, so the painted region covers whole pixels.
    // Pixel 15 becomes 10.0.
    editorAreas.push_back({px.L / s, px.T / s, px.R / s, px.B / s});
  }
  Paint(editorAreas);
  PlatformPresent(pixelAreas);
}

void IGraphics::RenderToImage()
{
  SetAllControlsDirty();
  // The qualified call uses this class's tick even when a subclass overrides it. Since everything
  // is dirty, the whole image is redrawn.
  IGraphics::OnDisplayTick();
}

void IGraphics::Paint(const std::vector<IArea>& areas)
{
  const double s = mDrawScale * mScreenScale;
  // mContext exists only during Paint, and every control's drawing goes through it.
  mContext = cairo_create(mImage);
  for (const IArea& a : areas)
    cairo_rectangle(mContext, a.L * s, a.T * s, a.W() * s, a.H() * s);
  // One clip covers the union of all areas. Within it the image is cleared to transparent, then
  // the operator and scale are set so controls draw over it in editor units.
  cairo_clip(mContext);
  cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
  cairo_paint(mContext);
  cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
  cairo_scale(mContext, s, s);

  const auto meets = [&areas](const IControl& control) {
    return std::any_of(areas.begin(), areas.end(), [&](const IArea& a) { return a.Intersects(control.GetBounds()); });
  };
  const auto paint = [&](IControl* control) {
    if (!control)
      return;
    // Only controls that meet a painted area draw, clipped to their own bounds.
    if (meets(*control))
      DrawControl(*control, control->GetBounds());
    // A control outside the painted areas is clean too: it was drawn into the image before.
    control->SetClean();
  };
  paint(mBackground.get());
  for (const auto& control : mControls)
    paint(control.get());
  paint(mCornerResizer.get());

  cairo_destroy(mContext);
  mContext = nullptr;
  cairo_surface_flush(mImage);
}

void IGraphics::DrawControl(IControl& control, const IArea& clip)
{
  // Save and restore keep a control's clip, transform or source changes from reaching the next
  // control. The path is cleared before and after so leftover path segments neither join the clip
  // nor carry over.
  cairo_save(mContext);
  cairo_new_path(mContext);
  cairo_rectangle(mContext, clip.L, clip.T, clip.W(), clip.H());
  cairo_clip(mContext);
  control.Draw(*this);
  cairo_new_path(mContext);
  cairo_restore(mContext);
}

void IGraphics::EnsureImage()
{
  if (mImage)
    return;
  // The image is at least 1 by 1 pixel even when the window size comes out as zero.
  mImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, WindowWidth()), std::max(1, WindowHeight()));
  SetAllControlsDirty();
}

void IGraphics::ReleaseImage()
{
  if (mImage)
    cairo_surface_destroy(mImage);
  // The pointer is reset to null so EnsureImage knows to create a new image.
  mImage = nullptr;
}

int IGraphics::ImageWidth() const
{
  return mImage ? cairo_image_surface_get_width(mImage) : 0;
}

int IGraphics::ImageHeight() const
{
  return mImage ? cairo_image_surface_get_height(mImage) : 0;
}

IArgb IGraphics::GetPixel(int x, int y) const
{
  if (!mImage || x < 0 || y < 0 || x >= ImageWidth() || y >= ImageHeight())
    return {0, 0, 0, 0};
  // cairo ARGB32 stores each pixel as one native 32-bit word with alpha in the top byte and
  // premultiplied colour, so four bytes are read into one word.
  const unsigned char* row = cairo_image_surface_get_data(mImage) + y * cairo_image_surface_get_stride(mImage);
  uint32_t pixel;
  std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char*>(&pixel));
  const int a = static_cast<int>(pixel >> 24);
  const auto channel = [a](uint32_t premultiplied) {
    // This undoes the premultiplication with rounding. For example, alpha 128 with a stored red of
    // 64 gives (64*255 + 64) / 128 = 128. Alpha 0 gives 0 for every channel.
    return a == 0 ? 0 : static_cast<int32_t>((premultiplied * 255 + a / 2) / a);
  };
  return {a, channel((pixel >> 16) & 0xff), channel((pixel >> 8) & 0xff), channel(pixel & 0xff)};
}

bool IGraphics::WritePng(const char* path) const
{
  // There is no image before the first tick or after a resize or close, and then the answer is
  // false.
  return mImage && path && cairo_surface_write_to_png(mImage, path) == CAIRO_STATUS_SUCCESS;
}

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  // The resizer wins over anything beneath it. Controls are then searched from the last added,
  // which draws on top. The background is never hit.
  if (mCornerResizer && mCornerResizer->GetBounds().Contains(x, y))
    return mCornerResizer.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
    if (!(*it)->IgnoresMouse() && (*it)->GetBounds().Contains(x, y))
      return it->get();
  return nullptr;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // The control hit by the press keeps receiving drags and the release, even once the pointer
  // leaves its bounds.
  if (IControl* control = CaptureControlAt(x, y))
    control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  if (IControl* control = mCapturedControl)
  {
    control->OnMouseUp(x, y, mod);
    // Capture is released only after the control has handled its release.
    ReleaseCapture();
  }
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  // Drag events with no movement are dropped.
  if (mCapturedControl && (dX != 0.f || dY != 0.f))
    mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // A double click captures like a press, so the release that follows reaches the same control.
  if (IControl* control = CaptureControlAt(x, y))
    control->OnMouseDblClick(x, y, mod);
}

IControl* IGraphics::CaptureControlAt(float x, float y)
{
  // Any earlier capture is released first. The platform captures the pointer only when a control
  // was hit.
  ReleaseCapture();
  mCapturedControl = GetMouseControl(x, y);
  if (mCapturedControl)
    PlatformCapturePointer(true);
  return mCapturedControl;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  // The wheel goes to the control under the pointer and does not capture.
  if (IControl* control = GetMouseControl(x, y))
    control->OnMouseWheel(x, y, mod, delta);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  if (!mEnableMouseOver)
    return;
  IControl* control = GetMouseControl(x, y);
  // When the pointer moves to another control, or to none, the previous control gets OnMouseOut
  // before the new one gets OnMouseOver. The same control keeps getting OnMouseOver on every move.
  if (control != mMouseOverControl)
    OnMouseOut();
  mMouseOverControl = control;
  if (control)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  if (IControl* control = mMouseOverControl)
  {
    // The field is cleared before the hook runs, so a call back into OnMouseOut from the hook
    // finds no control.
    mMouseOverControl = nullptr;
    control->OnMouseOut();
  }
}

void IGraphics::HideMouseCursor(bool hide)
{
  // The platform is called only when the state changes.
  if (hide == mCursorHidden)
    return;
  mCursorHidden = hide;
  PlatformHideCursor(hide);
}

void IGraphics::ReleaseCapture()
{
  // With nothing captured, the platform capture is left alone.
  if (!mCapturedControl)
    return;
  mCapturedControl = nullptr;
  PlatformCapturePointer(false);
}

} // namespace iplug
