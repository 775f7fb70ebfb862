// A graphics context that records the drawing operations controls call, then draws them as usual.
#pragma once

#include "IGraphics.h"

#include <optional>
#include <string>
#include <vector>

// One drawing operation with the arguments it was given. The operations the analyzer display uses
// keep all of theirs; any other keeps its kind and colour, so that a stray one still shows.
struct RecordedCall
{
  enum Op
  {
    kFillBounds,
    kStrokeBounds,
    kStrokeSegment,
    kBeginShape,
    kShapeMoveTo,
    kShapeLineTo,
    kStrokeShape,
    kDrawString,
    kOther
  } op = kOther;
  iplug::IArgb color{0, 0, 0, 0};
  iplug::IArea rect;       // bounds of a rectangle or of a text
  float x1 = 0.f;          // point of a move or line, first end of a segment
  float y1 = 0.f;
  float x2 = 0.f;          // second end of a segment
  float y2 = 0.f;
  float thickness = 0.f;   // 0 for operations that do not stroke
  std::optional<iplug::IStrokeStyle> strokeStyle;
  std::optional<iplug::ITextStyle> textStyle;
  std::string text;
  std::optional<iplug::IBlendMode> blend;
};

class RecordingGraphics : public iplug::IGraphics
{
public:
  using iplug::IGraphics::IGraphics;

  const std::vector<RecordedCall>& Calls() const { return mCalls; }
  void ClearCalls() { mCalls.clear(); }

  void FillBounds(const iplug::IArgb& color, const iplug::IArea& bounds, const iplug::IBlendMode* blend) override;
  void StrokeBounds(const iplug::IArgb& color, const iplug::IArea& bounds, const iplug::IBlendMode* blend,
                    float thickness) override;
  void StrokeSegment(const iplug::IArgb& color, float x1, float y1, float x2, float y2,
                     const iplug::IBlendMode* blend, float thickness) override;
  void BeginShape() override;
  void ShapeMoveTo(float x, float y) override;
  void ShapeLineTo(float x, float y) override;
  void StrokeShape(const iplug::IPaint& paint, float thickness, const iplug::IStrokeStyle& style,
                   const iplug::IBlendMode* blend) override;
  void DrawString(const iplug::ITextStyle& style, const char* text, const iplug::IArea& bounds,
                  const iplug::IBlendMode* blend) override;

  void FillRoundBounds(const iplug::IArgb& color, const iplug::IArea& bounds, float cornerRadius,
                       const iplug::IBlendMode* blend) override;
  void StrokeRoundBounds(const iplug::IArgb& color, const iplug::IArea& bounds, float cornerRadius,
                         const iplug::IBlendMode* blend, float thickness) override;
  void FillCircle(const iplug::IArgb& color, float cx, float cy, float r, const iplug::IBlendMode* blend) override;
  void StrokeCircle(const iplug::IArgb& color, float cx, float cy, float r, const iplug::IBlendMode* blend,
                    float thickness) override;
  void StrokeArc(const iplug::IArgb& color, float cx, float cy, float r, float a1, float a2,
                 const iplug::IBlendMode* blend, float thickness, int32_t cap) override;
  void FillTriangle(const iplug::IArgb& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const iplug::IBlendMode* blend) override;
  void ShapeArc(float cx, float cy, float r, float a1, float a2) override;
  void ShapeClose() override;
  void FillShape(const iplug::IPaint& paint, const iplug::IBlendMode* blend) override;

private:
  RecordedCall& Record(RecordedCall::Op op, const iplug::IArgb& color, const iplug::IBlendMode* blend);

  std::vector<RecordedCall> mCalls;
};
