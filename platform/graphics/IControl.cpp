// The control base: values, dirty flag, default hooks and parameter gestures.
#include "IControl.h"

#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IParam.h"

#include <algorithm>
#include <cmath>

namespace iplug {

// A new control is dirty, holds the value 0 and has no tag or graphics context until Attach runs.
IControl::IControl(const IArea& bounds, int paramIdx, IActionFunction action)
  : mBounds(bounds)
  , mParamIdx(paramIdx)
  , mAction(std::move(action))
{
}

void IControl::HandleDelegateMessage(int, int, const void*) {}

void IControl::OnMouseDown(float, float, const IMouseMod&) {}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}

void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  OnMouseDown(x, y, mod);
}

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IControl::OnMouseOver(float, float, const IMouseMod&) {}

void IControl::OnMouseOut() {}

void IControl::SetValueFromDelegate(double normalizedValue)
{
  const double before = mValue;
  SetValue(normalizedValue);
  // The control repaints only when the clamped value really changed. The host is not told and the
  // action does not run, because the change came from the parameter itself.
  if (mValue != before)
    MarkDirty(false);
}

void IControl::MarkDirty(bool triggerAction, int)
{
  mDirty = true;
  if (!triggerAction)
    return;
  // The value goes to the host only inside a gesture this control opened. The action runs either
  // way, so unbound controls still respond.
  if (mInGesture)
    if (IEditorDelegate* dlg = GetDelegate())
      dlg->SendParameterValueFromUI(mParamIdx, mValue);
  if (mAction)
    mAction(this);
}

void IControl::SetBounds(const IArea& bounds)
{
  mBounds = bounds;
  OnResize();
  // The control is marked dirty after OnResize so that whatever the hook changed is drawn.
  mDirty = true;
}

const IParam* IControl::GetParam() const
{
  IEditorDelegate* dlg = GetDelegate();
  // kNoParameter is -1, so only indices 0 and above are looked up.
  return dlg && mParamIdx > kNoParameter ? dlg->GetParam(mParamIdx) : nullptr;
}

void IControl::SetValue(double normalizedValue)
{
  // A NaN keeps the previous value. Other values are clamped, for example 1.7 becomes 1.0 and -0.2
  // becomes 0.0.
  if (std::isnan(normalizedValue))
    return;
  mValue = std::clamp(normalizedValue, 0.0, 1.0);
}

IEditorDelegate* IControl::GetDelegate() const
{
  return mGraphics ? mGraphics->GetDelegate() : nullptr;
}

void IControl::Attach(IGraphics& graphics, int ctrlTag, const char* group)
{
  mGraphics = &graphics;
  mTag = ctrlTag;
  mGroup = group ? group : "";
  OnAttached();
}

void IControl::BeginGesture()
{
  // A non-null parameter means the control has a delegate, which the call after this relies on.
  if (mInGesture || !GetParam())
    return;
  mInGesture = true;
  GetDelegate()->BeginInformHostOfParamChangeFromUI(mParamIdx);
}

void IControl::EndGesture()
{
  if (!mInGesture)
    return;
  mInGesture = false;
  if (IEditorDelegate* dlg = GetDelegate())
    dlg->EndInformHostOfParamChangeFromUI(mParamIdx);
}

void IControl::SetValueFromUserInput(double normalizedValue)
{
  // The parameter snaps stepped values; the control shows what the parameter holds.
  SetValue(normalizedValue);
  // If a drag already opened a gesture, this edit joins it and leaves the ending to that drag.
  const bool opened = !mInGesture;
  BeginGesture();
  MarkDirty(true);
  // The value is read back from the parameter after it is sent, so the control shows what the
  // parameter holds.
  if (const IParam* param = GetParam())
    SetValue(param->GetNormalized());
  if (opened)
    EndGesture();
}

} // namespace iplug
