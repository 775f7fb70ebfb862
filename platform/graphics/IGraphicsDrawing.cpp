// The drawing operations of the graphics context, drawn with Cairo in editor coordinates.
// An operation built on another calls it qualified, so that an override sees each call once.
#include "IGraphics.h"

#include "IFontCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iplug {

namespace {

// Arc angles: 0 points up and angles grow clockwise; Cairo's 0 points right.
double ToCairoAngle(float degrees)
{
  // Shifts by -90 degrees, then converts to radians. With Cairo's y axis pointing down, Cairo's
  // angles grow clockwise too. Example: 0 gives -π/2, which points up; 90 gives 0, which points
  // right.
  return (static_cast<double>(degrees) - 90.0) * std::numbers::pi / 180.0;
}

// A null blend and any method other than clobber or add composite over what is there. The blend's
// weight is not handled here: SetSourceColor applies it to the alpha.
cairo_operator_t BlendOperator(const IBlendMode* blend)
{
  if (!blend)
    return CAIRO_OPERATOR_OVER;
  switch (blend->mMethod)
  {
    case kBlendClobber: return CAIRO_OPERATOR_SOURCE;
    case kBlendAdd: return CAIRO_OPERATOR_ADD;
    default: return CAIRO_OPERATOR_OVER;
  }
}

void AddRoundRect(cairo_t* cr, const IArea& r, float radius)
{
  // The radius is capped at half the shorter side so that opposite corner arcs never overlap.
  // Example: a 10×4 area with radius 5 gets 2, so its short ends are fully round. A zero or
  // negative radius, as FillBounds and StrokeBounds pass, gives a plain rectangle.
  const double rad = std::min<double>(radius, 0.5 * std::min(r.W(), r.H()));
  if (rad <= 0.0)
  {
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    return;
  }
  const double pi = std::numbers::pi;
  // A new sub-path keeps the first arc from being joined by a line to any earlier current point.
  // The four quarter arcs then run clockwise from the top-right corner, in Cairo's radians.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -pi / 2, 0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0, pi / 2);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, pi / 2, pi);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// Unhinted metrics, so that text keeps its proportions at every scale, for drawing and
// measuring alike.
void SelectFont(cairo_t* cr, cairo_font_face_t* face, float size)
{
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  // The options are copied into the context by cairo_set_font_options, so destroying them right
  // after is fine.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

} // namespace

void IGraphics::SetSourceColor(const IArgb& color, const IBlendMode* blend)
{
  // The weight is clamped to 0..1 and scales only alpha. Channels are clamped to 0..255 before
  // being mapped to 0..1. Example: A=200 with weight 0.5 gives 200/255×0.5 ≈ 0.39.
  const double weight = blend ? std::clamp<double>(blend->mWeight, 0.0, 1.0) : 1.0;
  const auto unit = [](int32_t c) { return std::clamp(c, 0, 255) / 255.0; };
  cairo_set_operator(mContext, BlendOperator(blend));
  cairo_set_source_rgba(mContext, unit(color.R), unit(color.G), unit(color.B), unit(color.A) * weight);
}

void IGraphics::PrepareStroke(float thickness, int32_t cap, int32_t join, float miterLimit)
{
  cairo_set_line_width(mContext, thickness);
  // An unknown cap falls back to butt, and an unknown join falls back to miter.
  cairo_set_line_cap(mContext, cap == kCapRound    ? CAIRO_LINE_CAP_ROUND
                               : cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(mContext, join == kJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                : join == kJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(mContext, miterLimit);
  // The context keeps its state between calls, so the dash is reset here. Otherwise a dash set by
  // an earlier StrokeShape would carry over to later strokes.
  cairo_set_dash(mContext, nullptr, 0, 0.0);
}

void IGraphics::FillBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend)
{
  IGraphics::FillRoundBounds(color, bounds, 0.f, blend);
}

void IGraphics::StrokeBounds(const IArgb& color, const IArea& bounds, const IBlendMode* blend, float thickness)
{
  IGraphics::StrokeRoundBounds(color, bounds, 0.f, blend, thickness);
}

void IGraphics::FillRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius, const IBlendMode* blend)
{
  // mContext is only set while painting, so calls outside Draw do nothing.
  if (!mContext)
    return;
  // Starting a new path discards any shape being built with BeginShape. A bounds call made in the
  // middle of building a shape loses that shape.
  cairo_new_path(mContext);
  AddRoundRect(mContext, bounds, cornerRadius);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::StrokeRoundBounds(const IArgb& color, const IArea& bounds, float cornerRadius,
                                  const IBlendMode* blend, float thickness)
{
  if (!mContext)
    return;
  cairo_new_path(mContext);
  AddRoundRect(mContext, bounds, cornerRadius);
  SetSourceColor(color, blend);
  // A default-constructed style supplies the cap, join and miter limit used for simple strokes.
  const IStrokeStyle defaults;
  PrepareStroke(thickness, defaults.mCap, defaults.mJoin, defaults.mMiterLimit);
  cairo_stroke(mContext);
}

void IGraphics::StrokeSegment(const IArgb& color, float x1, float y1, float x2, float y2, const IBlendMode* blend,
                              float thickness)
{
  if (!mContext)
    return;
  cairo_new_path(mContext);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  SetSourceColor(color, blend);
  const IStrokeStyle defaults;
  PrepareStroke(thickness, defaults.mCap, defaults.mJoin, defaults.mMiterLimit);
  cairo_stroke(mContext);
}

void IGraphics::FillCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend)
{
  if (!mContext)
    return;
  cairo_new_path(mContext);
  // A full circle is given in Cairo radians directly; the start angle does not matter, so no
  // conversion is needed.
  cairo_arc(mContext, cx, cy, r, 0.0, 2.0 * std::numbers::pi);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::StrokeCircle(const IArgb& color, float cx, float cy, float r, const IBlendMode* blend, float thickness)
{
  IGraphics::StrokeArc(color, cx, cy, r, 0.f, 360.f, blend, thickness);
}

void IGraphics::StrokeArc(const IArgb& color, float cx, float cy, float r, float a1, float a2,
                          const IBlendMode* blend, float thickness, int32_t cap)
{
  if (!mContext)
    return;
  cairo_new_path(mContext);
  // Called qualified so that an override sees only the StrokeArc call. The new path before it
  // means the arc does not start with a line from an earlier point.
  IGraphics::ShapeArc(cx, cy, r, a1, a2);
  SetSourceColor(color, blend);
  const IStrokeStyle defaults;
  PrepareStroke(thickness, cap, defaults.mJoin, defaults.mMiterLimit);
  cairo_stroke(mContext);
}

void IGraphics::FillTriangle(const IArgb& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlendMode* blend)
{
  if (!mContext)
    return;
  cairo_new_path(mContext);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  SetSourceColor(color, blend);
  cairo_fill(mContext);
}

void IGraphics::BeginShape()
{
  if (mContext)
    cairo_new_path(mContext);
}

void IGraphics::ShapeMoveTo(float x, float y)
{
  if (mContext)
    cairo_move_to(mContext, x, y);
}

void IGraphics::ShapeLineTo(float x, float y)
{
  if (mContext)
    cairo_line_to(mContext, x, y);
}

void IGraphics::ShapeArc(float cx, float cy, float r, float a1, float a2)
{
  if (!mContext)
    return;
  // cairo_arc would add full turns to an end angle below the start. Reversed angles instead trace
  // the same arc backwards. Example: -135 to 135 sweeps 270 degrees clockwise through the top; 135
  // to -135 covers that arc counter-clockwise.
  if (a2 >= a1)
    cairo_arc(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  else
    cairo_arc_negative(mContext, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
}

void IGraphics::ShapeClose()
{
  if (mContext)
    cairo_close_path(mContext);
}

void IGraphics::StrokeShape(const IPaint& paint, float thickness, const IStrokeStyle& style, const IBlendMode* blend)
{
  if (!mContext)
    return;
  SetSourceColor(paint.Color(), blend);
  PrepareStroke(thickness, style.mCap, style.mJoin, style.mMiterLimit);
  // The count is clamped so the copy stays inside the fixed array. A count of 0 keeps the solid
  // line that PrepareStroke set. Lengths are copied because Cairo takes doubles.
  const int count = std::clamp(style.mDashCount, 0, IStrokeStyle::kMaxDashes);
  double dashes[IStrokeStyle::kMaxDashes];
  for (int i = 0; i < count; ++i)
    dashes[i] = style.mDash[i];
  if (count > 0)
    cairo_set_dash(mContext, dashes, count, style.mDashOffset);
  // Preserving keeps the path, so a FillShape can follow on the same outline. Otherwise the stroke
  // consumes it.
  if (style.mPreserve)
    cairo_stroke_preserve(mContext);
  else
    cairo_stroke(mContext);
}

void IGraphics::FillShape(const IPaint& paint, const IBlendMode* blend)
{
  if (!mContext)
    return;
  SetSourceColor(paint.Color(), blend);
  // The fill rule is set on each call because the context keeps its state between calls.
  // cairo_fill consumes the path.
  cairo_set_fill_rule(mContext, CAIRO_FILL_RULE_WINDING);
  cairo_fill(mContext);
}

void IGraphics::DrawString(const ITextStyle& style, const char* text, const IArea& bounds, const IBlendMode* blend)
{
  if (!mContext || !text || !*text || !FontLoaded(style.mFont))
    return;
  // The cache can still answer null for an identifier recorded as loaded; nothing is drawn then.
  cairo_font_face_t* face = IFontCache::Instance().Find(style.mFont);
  if (!face)
    return;

  // Save and restore scope the font, the translation and the rotation, so later operations draw in
  // plain editor coordinates again.
  cairo_save(mContext);
  SelectFont(mContext, face, style.mSize);

  cairo_font_extents_t font;
  cairo_font_extents(mContext, &font);
  cairo_text_extents_t extents;
  cairo_text_extents(mContext, text, &extents);

  // Placement uses the advance width. Example: with L=10, R=110 and an advance of 40, center gives
  // x=40 and far gives x=70.
  const double x = style.mAlign == kAlignCenter ? bounds.MW() - 0.5 * extents.x_advance
                   : style.mAlign == kAlignFar  ? bounds.R - extents.x_advance
                                                : bounds.L;
  // The baseline is placed so that the box from ascent to descent is centred. Example: MH=50,
  // ascent 12 and descent 3 give a baseline at 54.5, a box from 42.5 to 57.5.
  const double y = style.mVAlign == kVAlignMiddle   ? bounds.MH() + 0.5 * (font.ascent - font.descent)
                   : style.mVAlign == kVAlignBottom ? bounds.B - font.descent
                                                    : bounds.T + font.ascent;
  // The rotation turns about the baseline origin, in degrees.
  cairo_translate(mContext, x, y);
  if (style.mAngle != 0.f)
    cairo_rotate(mContext, style.mAngle * std::numbers::pi / 180.0);
  cairo_new_path(mContext);
  SetSourceColor(style.mColor, blend);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  // Glyphs are laid out from 0,0 because the translation already holds the position. A length of
  // -1 reads up to the NUL.
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(mContext), 0.0, 0.0, text, -1, &glyphs, &count, nullptr,
                                       nullptr, nullptr) == CAIRO_STATUS_SUCCESS)
  {
    // One glyph at a time: Cairo composites a run of glyphs whose boxes overlap (AY, TA) through
    // one mask, which at fractional scales can lose the top pixel row that hinting gives them.
    for (int i = 0; i < count; ++i)
      cairo_show_glyphs(mContext, glyphs + i, 1);
    // Glyphs are freed only on success, the only case in which Cairo allocated them.
    cairo_glyph_free(glyphs);
  }
  cairo_restore(mContext);
}

IArea IGraphics::MeasureString(const ITextStyle& style, const char* text) const
{
  cairo_font_face_t* face = FontLoaded(style.mFont) ? IFontCache::Instance().Find(style.mFont) : nullptr;
  if (!face || !text || !*text)
    return {};
  // A 1×1 scratch context lets this const method measure outside painting, without mContext. It
  // uses the same SelectFont as drawing, so the sizes agree.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  SelectFont(cr, face, style.mSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // The height is ascent plus descent whatever the text, and the width is the advance. Example:
  // ascent 12, descent 3 and an advance of 40 give 40×15.
  return {0.f, 0.f, static_cast<float>(extents.x_advance), static_cast<float>(font.ascent + font.descent)};
}

} // namespace iplug
