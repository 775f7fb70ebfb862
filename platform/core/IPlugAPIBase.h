// The base every host wrapper shares: the idle hook, and parameter changes between editor and host.
#pragma once

#include "IPluginBase.h"
#include "ParamChangeQueue.h"

#include <atomic>

namespace iplug {

class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const PluginConfigRecord& config) : IPluginBase(config) {}

  // The idle hook: every 20 ms on the main thread, from initialisation on when the host offers a
  // timer then, else at least while the editor is open.
  virtual void PollAnalyzer() {}

  // One tick of the idle timer: the values the audio side queued for the editor first, then the idle hook.
  void OnIdleTick();

  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

protected:
  // What each wrapper tells its host about an edit made in the editor.
  virtual void BeginInformHostOfParamChange(int paramIdx) = 0;
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChange(int paramIdx) = 0;

  // Audio thread: a value the host set during processing, for the editor to show at its next tick.
  void QueueParamChangeForEditor(int paramIdx, double normalizedValue)
  {
    // A value that finds the queue full must not leave an older one queued as the last word:
    // the next tick sends every current value after the queued ones.
    if (!mParamChangesForEditor.Push({paramIdx, normalizedValue}))
      mParamChangesDropped.store(true, std::memory_order_release);
  }

private:
  ParamChangeQueue<1024> mParamChangesForEditor;
  std::atomic<bool> mParamChangesDropped{false};
};

} // namespace iplug
