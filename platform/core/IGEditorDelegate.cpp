// The editor delegate's link between the plug-in and an open editor: opening, closing and sizing.
#include "IGEditorDelegate.h"

#include "IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug {

// While the editor runs it may call into the host, which may close the editor from inside that
// call: the close then waits until the outermost run returns, so that no frame of the editor's
// stack (the event reading, a control, the corner handle) finds its objects deleted.
class IGEditorDelegate::EditorRun
{
public:
  explicit EditorRun(IGEditorDelegate& delegate) : mDelegate(delegate) { ++mDelegate.mEditorRuns; }
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;
  ~EditorRun()
  {
    if (--mDelegate.mEditorRuns != 0 || !mDelegate.mCloseDeferred)
      return;
    try
    {
      mDelegate.CloseEditorWindow();
    }
    catch (...)
    {
      // As in the wrappers' own closes: nothing is left to undo.
    }
  }

private:
  IGEditorDelegate& mDelegate;
};

IGEditorDelegate::IGEditorDelegate(const PluginConfigRecord& config)
  : mHasEditor(config.hasEditor)
  , mHostResize(config.hostResize)
  , mEditorWidth(config.editorWidth)
  , mEditorHeight(config.editorHeight)
  , mMinWidth(std::min(config.minWidth, config.maxWidth))
  , mMaxWidth(std::max(config.minWidth, config.maxWidth))
  , mMinHeight(std::min(config.minHeight, config.maxHeight))
  , mMaxHeight(std::max(config.minHeight, config.maxHeight))
  , mDefaultWidth(config.editorWidth)
  , mDefaultHeight(config.editorHeight)
{
}

IGEditorDelegate::~IGEditorDelegate()
{
  // A graphics context still open goes with the object; a drag it cuts short must not reach
  // the wrapper, which is already destroyed.
  if (mGraphics)
    mGraphics->ReleaseDelegate();
}

void IGEditorDelegate::SendControlMessage(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (mGraphics)
    mGraphics->SendControlMsgFromDelegate(ctrlTag, msgTag, dataSize, data);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double normalizedValue)
{
  if (mGraphics)
    mGraphics->SetControlValueFromDelegate(paramIdx, normalizedValue);
}

IGraphics* IGEditorDelegate::CreateEditorGraphics()
{
  return mCreateGraphicsCallback ? mCreateGraphicsCallback() : nullptr;
}

void IGEditorDelegate::RunEditorLayout(IGraphics* graphics)
{
  if (mLayoutCallback)
    mLayoutCallback(graphics);
}

unsigned long IGEditorDelegate::OpenEditorWindow(unsigned long parent)
{
  // A host that opens the editor again from inside the call in which it closed it gets no
  // editor: the old one is still on the stack.
  if (mCloseDeferred)
    return 0;
  unsigned long window = 0;
  {
    const EditorRun run(*this);
    if (!mGraphics)
    {
      mGraphics.reset(CreateEditorGraphics());
      if (!mGraphics)
        return 0;
      // The size, scale and display factor come back before the window exists; the host hears
      // the pixel size they make once, below.
      if (HasSavedSize())
        mGraphics->Resize(mSavedWidth, mSavedHeight, mSavedScale);
      if (mHostDisplayFactor != 0.f)
        mGraphics->AdoptHostScreenScale(mHostDisplayFactor);
    }
    window = mGraphics->OpenWindow(parent);
    // Opening may have taken the server's display factor.
    EditorResizeFromUI(mGraphics->WindowWidth(), mGraphics->WindowHeight(), true);
  }
  // The host may have closed the editor from inside that request.
  return mGraphics ? window : 0;
}

void IGEditorDelegate::CloseEditorWindow()
{
  if (mClosing || !mGraphics)
    return;
  // The size and scale of the moment the host closed the editor, even when the close waits.
  if (!mCloseDeferred)
  {
    mSavedWidth = mGraphics->GraphicsWidth();
    mSavedHeight = mGraphics->GraphicsHeight();
    mSavedScale = mGraphics->GetDrawScale();
  }
  if (mEditorRuns > 0)
  {
    mCloseDeferred = true;
    mGraphics->StopReadingEvents();
    return;
  }
  mCloseDeferred = false;
  mClosing = true;
  mGraphics->CloseWindow();
  mGraphics.reset();
  mClosing = false;
}

void IGEditorDelegate::ResizeEditor(int width, int height, float scale, bool notifyHost)
{
  if (!mGraphics)
    return;
  ConstrainEditorSize(width, height);
  // A scale that is not a number would pass both comparisons of a clamp.
  if (!std::isfinite(scale))
    scale = 1.f;
  scale = std::min(IGraphics::kMaxScale, std::max(IGraphics::kMinScale, scale));
  if (width == mGraphics->GraphicsWidth() && height == mGraphics->GraphicsHeight() &&
      scale == mGraphics->GetDrawScale())
    return;
  mGraphics->Resize(width, height, scale);
  EditorResizeFromUI(mGraphics->WindowWidth(), mGraphics->WindowHeight(), notifyHost);
}

bool IGEditorDelegate::ConstrainEditorSize(int& width, int& height) const
{
  const int w = std::clamp(width, mMinWidth, mMaxWidth);
  const int h = std::clamp(height, mMinHeight, mMaxHeight);
  const bool inside = w == width && h == height;
  width = w;
  height = h;
  return inside;
}

void IGEditorDelegate::SetEditorSizeFromHost(int width, int height)
{
  if (!mGraphics || mCloseDeferred || (width == mEditorWidth && height == mEditorHeight))
    return;
  // CLAP hosts may answer a resize request with set_size of the size asked for, after the
  // request or from inside it, before the window has the size: taking it as editor units at
  // scale 1 would undo the corner handle's scale.
  if (width == mGraphics->WindowWidth() && height == mGraphics->WindowHeight())
  {
    SetEditorWindowSize(width, height);
    return;
  }
  const double factor = mGraphics->GetScreenScale();
  const auto toUnits = [factor](int pixels) {
    const double units = std::floor(pixels / factor);
    return static_cast<int>(std::clamp(units, -2147483648.0, 2147483647.0));
  };
  ResizeEditor(toUnits(width), toUnits(height), 1.f, false);
}

bool IGEditorDelegate::SetEditorDisplayFactor(double factor)
{
  // Checked as a double: a CLAP host's factor out of a float's range must not be converted.
  if (!(factor >= kMinDisplayFactor && factor <= kMaxDisplayFactor))
    return false;
  mHostDisplayFactor = static_cast<float>(factor);
  if (mGraphics && !mCloseDeferred)
  {
    // The new size is requested from the host.
    const EditorRun run(*this);
    mGraphics->SetHostScreenScale(mHostDisplayFactor);
  }
  else
  {
    // The host sizes its window from the reported size before it opens the editor.
    const bool saved = HasSavedSize();
    const float scale = saved ? mSavedScale : 1.f;
    mEditorWidth = IGraphics::PixelSize(saved ? mSavedWidth : mDefaultWidth, scale, mHostDisplayFactor);
    mEditorHeight = IGraphics::PixelSize(saved ? mSavedHeight : mDefaultHeight, scale, mHostDisplayFactor);
  }
  return true;
}

void IGEditorDelegate::EditorResizeFromUI(int pixelWidth, int pixelHeight, bool notifyHost)
{
  // Closed by the host: neither the host nor the window hears of the editor again.
  if (mCloseDeferred)
    return;
  if (notifyHost && (pixelWidth != mEditorWidth || pixelHeight != mEditorHeight))
  {
    if (RequestHostResize(pixelWidth, pixelHeight))
      return;
    // From inside the request the host may have set another size, or closed the editor.
    if (!mGraphics || mCloseDeferred)
      return;
    pixelWidth = mGraphics->WindowWidth();
    pixelHeight = mGraphics->WindowHeight();
  }
  SetEditorWindowSize(pixelWidth, pixelHeight);
}

bool IGEditorDelegate::SetEditorWindowSizeFromHost(int pixelWidth, int pixelHeight)
{
  if (pixelWidth == mEditorWidth && pixelHeight == mEditorHeight)
    return true;
  if (!mGraphics || mCloseDeferred)
    return false;
  // Another size than the one asked for is refused, and the window waits no longer: it takes the
  // size asked for, as when the host refuses the request itself.
  const int width = mGraphics->WindowWidth();
  const int height = mGraphics->WindowHeight();
  if (width != mEditorWidth || height != mEditorHeight)
    SetEditorWindowSize(width, height);
  return pixelWidth == width && pixelHeight == height;
}

void IGEditorDelegate::SetEditorWindowSize(int pixelWidth, int pixelHeight)
{
  if (mGraphics)
    mGraphics->ResizeWindow(pixelWidth, pixelHeight);
  mEditorWidth = pixelWidth;
  mEditorHeight = pixelHeight;
}

int IGEditorDelegate::EditorEventFd() const
{
  return mGraphics ? mGraphics->EventFd() : -1;
}

void IGEditorDelegate::ProcessEditorEvents()
{
  const EditorRun run(*this);
  if (mGraphics)
    mGraphics->ProcessEvents();
}

void IGEditorDelegate::EditorDisplayTick()
{
  const EditorRun run(*this);
  if (mGraphics)
    mGraphics->OnDisplayTick();
}

} // namespace iplug
