// What an editor's controls see of their plug-in: its parameters, and the way edits reach the host.
#pragma once

namespace iplug {

class IParam;

class IEditorDelegate
{
public:
  virtual ~IEditorDelegate() = default;

  virtual int NParams() const = 0;
  virtual IParam* GetParam(int paramIdx) = 0;

  // An edit in the editor is a gesture: begin, one or more values, end. Each value is set
  // on the parameter at once and then reported to the host.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
};

} // namespace iplug
