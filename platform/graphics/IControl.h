// The base of every control: its area, parameter, value, tag, dirty flag and hooks.
#pragma once

#include "IGraphicsStructs.h"

#include <functional>
#include <string>

namespace iplug {

class IControl;
class IEditorDelegate;
class IGraphics;
class IParam;

constexpr int kNoParameter = -1;
constexpr int kNoTag = -1;
constexpr int kNoValIdx = -1;

using IActionFunction = std::function<void(IControl*)>;

// Pointer buttons and keyboard modifiers held during a pointer event.
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false; // shift
  bool C = false; // control
  bool A = false; // alt
};

// A control draws itself through its draw hook, the pure virtual Draw(IGraphics&). A control
// class whose drawing operation carries its own name implements Draw by calling it, e.g.
//   void Draw(IGraphics& g) override { DrawAnalyzer(g); }
// The graphics context calls Draw with drawing clipped to the control's area, in editor
// coordinates, at the next display tick after the control was marked dirty, and whenever
// it repaints an area that meets the control.
//
// Pointer hooks receive editor coordinates. Every hook runs on the host's main thread.
class IControl
{
public:
  IControl(const IArea& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl() = default;

  virtual void Draw(IGraphics& g) = 0;

  // A control message sent by tag through the editor delegate; the default ignores it.
  virtual void HandleDelegateMessage(int msgTag, int dataSize, const void* data);

  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // The default treats the second press of a double click as a press.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();

  // The host or a state load changed the bound parameter: show the new normalised value.
  virtual void SetValueFromDelegate(double normalizedValue);

  // Called once the graphics context has taken the control, before its first draw.
  virtual void OnAttached() {}
  // The control's area changed.
  virtual void OnResize() {}

  // Flags the control for repaint at the next display tick. With triggerAction the control's
  // value also goes to its bound parameter (inside a gesture the control opened) and the
  // action runs; valIdx is accepted for compatibility and has one meaning, the whole control.
  void MarkDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  bool IsDirty() const { return mDirty; }
  void SetClean() { mDirty = false; }

  const IArea& GetBounds() const { return mBounds; }
  void SetBounds(const IArea& bounds);
  int GetParamIdx() const { return mParamIdx; }
  // The bound parameter, or null when there is none or the control is not attached.
  const IParam* GetParam() const;
  double GetValue() const { return mValue; }
  // Clamps to 0..1; does not mark the control dirty.
  void SetValue(double normalizedValue);
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  bool IgnoresMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  void SetActionFunction(IActionFunction action) { mAction = std::move(action); }

  // Null until the control is attached to a graphics context.
  IGraphics* GetUI() const { return mGraphics; }
  IEditorDelegate* GetDelegate() const;

  // The graphics context attaches the control once; not for other callers.
  void Attach(IGraphics& graphics, int ctrlTag, const char* group);

protected:
  // One edit as a host gesture: begin, the value, end. Unbound controls only store the value.
  void SetValueFromUserInput(double normalizedValue);
  void BeginGesture();
  void EndGesture();

private:
  IArea mBounds;
  int mParamIdx;
  IActionFunction mAction;
  int mTag = kNoTag;
  std::string mGroup;
  double mValue = 0.0;
  bool mDirty = true;
  bool mIgnoreMouse = false;
  bool mInGesture = false;
  IGraphics* mGraphics = nullptr;
};

} // namespace iplug
