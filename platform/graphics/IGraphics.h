// The editor's graphics context: it owns the controls and draws them into a window or an image.
#pragma once

namespace iplug {

class IGraphics
{
public:
  virtual ~IGraphics() = default;

  // Calls the message handler of the control attached under ctrlTag, if there is one.
  virtual void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) = 0;
  // Shows a parameter's new normalised value in every control bound to it.
  virtual void SetControlValueFromDelegate(int paramIdx, double normalizedValue) = 0;
};

} // namespace iplug
