// The editor delegate's link between the plug-in and an open editor.
#include "IGEditorDelegate.h"

#include "IGraphics.h"

#include <algorithm>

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

IGEditorDelegate::~IGEditorDelegate() = default;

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

} // namespace iplug
