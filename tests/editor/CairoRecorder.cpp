// Records what the graphics context draws, at the Cairo calls it makes, while a recording is active.
#include "CairoRecorder.h"

#include <cairo.h>
#include <dlfcn.h>

namespace {

// Process-wide state that the intercepting entry points and the recording object share. It
// outlives each recording, and the next recording resets it.
struct RecorderState
{
  bool active = false;
  std::vector<RecordedDraw> draws;
  std::vector<RecordedSegment> path;
  RecordedDraw pen; // colour and stroke settings in force
  double translateX = 0.0;
  double translateY = 0.0;
};

RecorderState& State()
{
  // This is a function-local static, built on first use, so the entry points can reach it whether
  // or not a recording exists.
  static RecorderState state;
  return state;
}

// Calls the library's own entry point of that name.
template <typename... Args>
void CallCairo(const char* name, cairo_t* cr, Args... args)
{
  using Fn = void (*)(cairo_t*, Args...);
  // RTLD_NEXT looks the name up in the objects loaded after this one. That skips the definitions
  // below and reaches the library's. The function type is built from the argument types as passed,
  // so each caller must pass them in the library's own types.
  reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name))(cr, args...);
}

// Keeps one stroke setting for the draws that follow, then hands it to the library.
template <typename Field, typename Arg>
void SetPen(Field RecordedDraw::*field, const char* name, cairo_t* cr, Arg value)
{
  // Enum setters store their value as int in the record. The library still receives the enum type,
  // because the value is forwarded as Arg rather than Field.
  State().pen.*field = static_cast<Field>(value);
  CallCairo(name, cr, value);
}

void Emit(RecordedDraw::Kind kind)
{
  RecorderState& s = State();
  // When not recording, nothing is kept. The callers still clear the path afterwards.
  if (!s.active)
    return;
  // Each draw is a copy of the current pen plus the path built since the last clear. Later setter
  // calls therefore leave draws already kept unchanged.
  RecordedDraw d = s.pen;
  d.kind = kind;
  d.path = s.path;
  s.draws.push_back(d);
}

void AddSegment(const RecordedSegment& segment)
{
  if (State().active)
    State().path.push_back(segment);
}

void ClearPath()
{
  State().path.clear();
}

bool IsRectangle(const RecordedDraw& d, double l, double t, double r, double b)
{
  // A clip matches only when its path is one rectangle. A clip built from moves and lines, or from
  // two rectangles, never matches.
  if (d.path.size() != 1 || d.path[0].kind != RecordedSegment::kRectangle)
    return false;
  const RecordedSegment& s = d.path[0];
  // The edges are compared exactly. For example, cairo_rectangle(12, 56, 896, 225) matches l 12, t
  // 56, r 908, b 281.
  return s.x == l && s.y == t && s.x + s.w == r && s.y + s.h == b;
}

} // namespace

CairoRecording::CairoRecording()
{
  // Replacing the whole state discards the draws, path, pen and translation of any earlier
  // recording. The pen then holds its defaults until the next setter call.
  State() = RecorderState{};
  State().active = true;
}

CairoRecording::~CairoRecording()
{
  // The draws stay in the state after this; the next recording clears them.
  State().active = false;
}

const std::vector<RecordedDraw>& CairoRecording::Draws() const
{
  return State().draws;
}

std::vector<RecordedDraw> CairoRecording::DrawsClippedTo(double l, double t, double r, double b) const
{
  std::vector<RecordedDraw> result;
  const std::vector<RecordedDraw>& draws = State().draws;
  auto it = draws.begin();
  // Skips to the first clip whose path is exactly that rectangle, passing over clips to other
  // rectangles.
  while (it != draws.end() && !(it->kind == RecordedDraw::kClip && IsRectangle(*it, l, t, r, b)))
    ++it;
  // If no clip matches, the result is empty.
  if (it == draws.end())
    return result;
  // Starts after the matching clip and stops at the next clip of any rectangle.
  for (++it; it != draws.end() && it->kind != RecordedDraw::kClip; ++it)
    result.push_back(*it);
  return result;
}

extern "C" {

void cairo_new_path(cairo_t* cr)
{
  ClearPath();
  CallCairo("cairo_new_path", cr);
}

void cairo_move_to(cairo_t* cr, double x, double y)
{
  AddSegment({RecordedSegment::kMoveTo, x, y});
  CallCairo("cairo_move_to", cr, x, y);
}

void cairo_line_to(cairo_t* cr, double x, double y)
{
  AddSegment({RecordedSegment::kLineTo, x, y});
  CallCairo("cairo_line_to", cr, x, y);
}

void cairo_rectangle(cairo_t* cr, double x, double y, double w, double h)
{
  AddSegment({RecordedSegment::kRectangle, x, y, w, h});
  CallCairo("cairo_rectangle", cr, x, y, w, h);
}

void cairo_clip(cairo_t* cr)
{
  // The clip is kept as a draw with its path. The path is then cleared so the next fill or stroke
  // starts afresh.
  Emit(RecordedDraw::kClip);
  ClearPath();
  CallCairo("cairo_clip", cr);
}

void cairo_set_source_rgba(cairo_t* cr, double r, double g, double b, double a)
{
  RecordedDraw& pen = State().pen;
  pen.r = r;
  pen.g = g;
  pen.b = b;
  pen.a = a;
  CallCairo("cairo_set_source_rgba", cr, r, g, b, a);
}

void cairo_set_line_width(cairo_t* cr, double width)
{
  SetPen(&RecordedDraw::lineWidth, "cairo_set_line_width", cr, width);
}

void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t cap)
{
  SetPen(&RecordedDraw::lineCap, "cairo_set_line_cap", cr, cap);
}

void cairo_set_line_join(cairo_t* cr, cairo_line_join_t join)
{
  SetPen(&RecordedDraw::lineJoin, "cairo_set_line_join", cr, join);
}

void cairo_set_miter_limit(cairo_t* cr, double limit)
{
  SetPen(&RecordedDraw::miterLimit, "cairo_set_miter_limit", cr, limit);
}

void cairo_fill(cairo_t* cr)
{
  Emit(RecordedDraw::kFill);
  ClearPath();
  CallCairo("cairo_fill", cr);
}

void cairo_stroke(cairo_t* cr)
{
  Emit(RecordedDraw::kStroke);
  ClearPath();
  CallCairo("cairo_stroke", cr);
}

void cairo_translate(cairo_t* cr, double tx, double ty)
{
  // The text origin is the arguments of the latest translation as given.
  State().translateX = tx;
  State().translateY = ty;
  CallCairo("cairo_translate", cr, tx, ty);
}

void cairo_show_text(cairo_t* cr, const char* utf8)
{
  RecorderState& s = State();
  if (s.active)
  {
    RecordedDraw d = s.pen;
    d.kind = RecordedDraw::kText;
    // A null string is kept as empty text but is still forwarded to the library as given.
    d.text = utf8 ? utf8 : "";
    d.textX = s.translateX;
    d.textY = s.translateY;
    s.draws.push_back(d);
  }
  // Clears the path whether or not a recording is active.
  ClearPath();
  CallCairo("cairo_show_text", cr, utf8);
}

} // extern "C"
