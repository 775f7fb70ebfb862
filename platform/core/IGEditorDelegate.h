// The editor delegate: the two callbacks that make and lay out the editor, and the graphics context while it is open.
#pragma once

#include "IEditorDelegate.h"
#include "PluginConfigRecord.h"

#include <functional>
#include <memory>

namespace iplug {

class IGraphics;

class IGEditorDelegate : public IEditorDelegate
{
public:
  explicit IGEditorDelegate(const PluginConfigRecord& config);
  ~IGEditorDelegate() override;

  // Calls the handler of the control under ctrlTag synchronously; nothing happens while
  // the editor is closed or no control carries the tag. data is valid only during the call.
  void SendControlMessage(int ctrlTag, int msgTag, int dataSize, const void* data);
  // Shows a value that the host or a state load set in the controls bound to the parameter.
  void SendParameterValueFromDelegate(int paramIdx, double normalizedValue);

  IGraphics* GetUI() const { return mGraphics.get(); }
  bool HasEditor() const { return mHasEditor; }

  std::function<IGraphics*()> mCreateGraphicsCallback;
  std::function<void(IGraphics*)> mLayoutCallback;

protected:
  std::unique_ptr<IGraphics> mGraphics;
  bool mHasEditor;
  bool mHostResize;
  int mEditorWidth;
  int mEditorHeight;
  int mMinWidth;
  int mMaxWidth;
  int mMinHeight;
  int mMaxHeight;
};

} // namespace iplug
