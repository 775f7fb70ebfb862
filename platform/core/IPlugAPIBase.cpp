// Idle tick and the editor's parameter gestures.
#include "IPlugAPIBase.h"

namespace iplug {

// Queued values go out first in queue order; if any value was dropped, every parameter's current
// value follows, and exchange clears the flag in the same step.
void IPlugAPIBase::OnIdleTick()
{
  ParamChange change;
  while (mParamChangesForEditor.Pop(change))
    SendParameterValueFromDelegate(change.paramIdx, change.value);
  if (mParamChangesDropped.exchange(false, std::memory_order_acquire))
    for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
      SendParameterValueFromDelegate(paramIdx, GetParam(paramIdx)->GetNormalized());
  PollAnalyzer();
}

void IPlugAPIBase::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  if (GetParam(paramIdx))
    BeginInformHostOfParamChange(paramIdx);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param)
    return;
  // The host hears the stored, snapped value rather than the raw one: a stepped parameter sent
  // 0.37 is reported at its snapped position.
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, param->GetNormalized());
}

void IPlugAPIBase::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  if (GetParam(paramIdx))
    EndInformHostOfParamChange(paramIdx);
}

} // namespace iplug
