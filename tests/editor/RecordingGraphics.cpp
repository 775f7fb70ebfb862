// A graphics context that records the drawing operations controls call, then draws them as usual.
#include "RecordingGraphics.h"

using namespace iplug;

RecordedCall& RecordingGraphics::Record(RecordedCall::Op op, const IArgb& color, const IBlendMode* blend)
{
  // emplace_back returns a reference into mCalls that stays valid only until another call is
  // appended. Each caller therefore fills its fields before forwarding to the base drawing.
  RecordedCall& call = mCalls.emplace_back();
  call.op = op;
  call.color = color;
  // With no blend mode the optional stays empty, so a recorded call tells no blend apart from a
  // default blend.
  if (blend)
    call.blend = *blend;
  return call;
}

void RecordingGraphics::FillBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend)
{
  // Recorded before drawing. If the base drawing runs other overridden operations, their records
  // follow this one.
  Record(RecordedCall::kFillBounds, color, blend).rect = bounds;
  IGraphics::FillBounds(color, bounds, blend);
}

void RecordingGraphics::StrokeBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend,
                                     float thickness)
{
  // Fields are set before forwarding, because a call appended during the base drawing could move
  // the vector and leave this reference dangling.
  RecordedCall& call = Record(RecordedCall::kStrokeBounds, color, blend);
  call.rect = bounds;
  call.thickness = thickness;
  IGraphics::StrokeBounds(color, bounds, blend, thickness);
}

void RecordingGraphics::StrokeSegment(const IArgb& color, float x1, float y1, float x2, float y2,
                                      const IBlendMode* blend, float thickness)
{
  RecordedCall& call = Record(RecordedCall::kStrokeSegment, color, blend);
  call.x1 = x1;
  call.y1 = y1;
  call.x2 = x2;
  call.y2 = y2;
  call.thickness = thickness;
  IGraphics::StrokeSegment(color, x1, y1, x2, y2, blend, thickness);
}

void RecordingGraphics::BeginShape()
{
  // Path operations carry no colour, so a fully transparent black is stored.
  Record(RecordedCall::kBeginShape, {0, 0, 0, 0}, nullptr);
  IGraphics::BeginShape();
}

void RecordingGraphics::ShapeMoveTo(float x, float y)
{
  RecordedCall& call = Record(RecordedCall::kShapeMoveTo, {0, 0, 0, 0}, nullptr);
  // Only x1 and y1 hold the point; x2 and y2 stay 0.
  call.x1 = x;
  call.y1 = y;
  IGraphics::ShapeMoveTo(x, y);
}

void RecordingGraphics::ShapeLineTo(float x, float y)
{
  RecordedCall& call = Record(RecordedCall::kShapeLineTo, {0, 0, 0, 0}, nullptr);
  call.x1 = x;
  call.y1 = y;
  IGraphics::ShapeLineTo(x, y);
}

void RecordingGraphics::StrokeShape(const IPaint& paint, float thickness, const IStrokeStyle& style,
                                    const IBlendMode* blend)
{
  RecordedCall& call = Record(RecordedCall::kStrokeShape, paint.Color(), blend);
  // The thickness and a copy of the stroke style are kept, so checks can compare both with what
  // the display asked for.
  call.thickness = thickness;
  call.strokeStyle = style;
  IGraphics::StrokeShape(paint, thickness, style, blend);
}

void RecordingGraphics::DrawString(const ITextStyle& style, const char* text, const IArea& bounds,
                                   const IBlendMode* blend)
{
  // The colour comes from the text style, as it comes from the paint for shapes.
  RecordedCall& call = Record(RecordedCall::kDrawString, style.mColor, blend);
  call.rect = bounds;
  call.textStyle = style;
  // A null text is recorded as empty but is still forwarded to the base as null.
  call.text = text ? text : "";
  IGraphics::DrawString(style, text, bounds, blend);
}

void RecordingGraphics::FillRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius,
                                        const IBlendMode* blend)
{
  // Operations the analyzer display does not use keep only their kind, colour and blend. That is
  // enough to show that one ran at all.
  Record(RecordedCall::kOther, color, blend);
  IGraphics::FillRoundBounds(color, bounds, cornerRadius, blend);
}

void RecordingGraphics::StrokeRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius,
                                          const IBlendMode* blend, float thickness)
{
  Record(RecordedCall::kOther, color, blend);
  IGraphics::StrokeRoundBounds(color, bounds, cornerRadius, blend, thickness);
}

void RecordingGraphics::FillCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend)
{
  Record(RecordedCall::kOther, color, blend);
  IGraphics::FillCircle(color, cx, cy, r, blend);
}

void RecordingGraphics::StrokeCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend,
                                     float thickness)
{
  Record(RecordedCall::kOther, color, blend);
  IGraphics::StrokeCircle(color, cx, cy, r, blend, thickness);
}

void RecordingGraphics::StrokeArc(const IArgb& color, float cx, float cy, float r, float a1, float a2,
                                  const IBlendMode* blend, float thickness, int32_t cap)
{
  Record(RecordedCall::kOther, color, blend);
  IGraphics::StrokeArc(color, cx, cy, r, a1, a2, blend, thickness, cap);
}

void RecordingGraphics::FillTriangle(const IArgb& color, float x1, float y1, float x2, float y2, float x3, float y3,
                                     const IBlendMode* blend)
{
  Record(RecordedCall::kOther, color, blend);
  IGraphics::FillTriangle(color, x1, y1, x2, y2, x3, y3, blend);
}

void RecordingGraphics::ShapeArc(float cx, float cy, float r, float a1, float a2)
{
  // Records no colour and no arc geometry, only that an arc joined the current shape.
  Record(RecordedCall::kOther, {0, 0, 0, 0}, nullptr);
  IGraphics::ShapeArc(cx, cy, r, a1, a2);
}

void RecordingGraphics::ShapeClose()
{
  // Closing the shape is recorded only as an operation of another kind, without arguments.
  Record(RecordedCall::kOther, {0, 0, 0, 0}, nullptr);
  IGraphics::ShapeClose();
}

void RecordingGraphics::FillShape(const IPaint& paint, const IBlendMode* blend)
{
  // The fill colour is taken from the paint, as StrokeShape does.
  Record(RecordedCall::kOther, paint.Color(), blend);
  IGraphics::FillShape(paint, blend);
}
