// The editor delegate's link between the plug-in and an open editor: opening, closing and sizing.
#include "IGEditorDelegate.h"

#include "IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug {

IGEditorDelegate::IGEditorDelegate(const PluginConfigRecord& config)
  : mHasEditor(config.hasEditor)
  , mHostResize(config.hostResize)
  , mEditorWidth(config.editorWidth)
  , mEditorHeight(config.editorHeight)
  , mMinWidth(std::min(config.minWidth, config.maxWidth))
  , mMaxWidth(std::max(config.minWidth, config.maxWidth))
  , mMinHeight(std::min(config.minHeight, config.maxHeight))
  , mMaxHeight(std::max(config.minHeight, config.maxHeight))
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
  if (!mGraphics)
  {
    mGraphics.reset(CreateEditorGraphics());
    if (mGraphics && mSavedWidth != 0 && mSavedHeight != 0 && mSavedScale != 0.f)
      ResizeEditor(mSavedWidth, mSavedHeight, mSavedScale, true);
  }
  return mGraphics ? mGraphics->OpenWindow(parent) : 0;
}

void IGEditorDelegate::CloseEditorWindow()
{
  if (mClosing)
    return;
  mClosing = true;
  if (mGraphics)
  {
    mSavedWidth = mGraphics->GraphicsWidth();
    mSavedHeight = mGraphics->GraphicsHeight();
    mSavedScale = mGraphics->GetDrawScale();
    mGraphics->CloseWindow();
    mGraphics.reset();
  }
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
  if (!mGraphics)
    return;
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
  if (mGraphics)
    mGraphics->SetScreenScale(static_cast<float>(factor));
  return true;
}

void IGEditorDelegate::EditorResizeFromUI(int pixelWidth, int pixelHeight, bool notifyHost)
{
  if (!notifyHost)
    return;
  if (pixelWidth != mEditorWidth || pixelHeight != mEditorHeight)
    RequestHostResize(pixelWidth, pixelHeight);
  mEditorWidth = pixelWidth;
  mEditorHeight = pixelHeight;
}

int IGEditorDelegate::EditorEventFd() const
{
  return mGraphics ? mGraphics->EventFd() : -1;
}

void IGEditorDelegate::ProcessEditorEvents()
{
  if (mGraphics)
    mGraphics->ProcessEvents();
}

void IGEditorDelegate::EditorDisplayTick()
{
  if (mGraphics)
    mGraphics->OnDisplayTick();
}

} // namespace iplug
