// Records what the graphics context draws, at the Cairo calls it makes, while a recording is active.
#pragma once

#include <string>
#include <vector>

// One path element in the coordinates the drawing operations were given.
struct RecordedSegment
{
  enum Kind { kMoveTo, kLineTo, kRectangle } kind;
  double x;
  double y;
  double w = 0.0; // rectangles only
  double h = 0.0;
};

// One fill, stroke, line of text or clip with the state it was drawn with. Colours are 0..1 as Cairo
// takes them. The graphics context clips to each control's area before drawing it, so a clip marks
// where one control's drawing begins.
struct RecordedDraw
{
  enum Kind { kFill, kStroke, kText, kClip } kind;
  std::vector<RecordedSegment> path;
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;
  double lineWidth = 0.0;
  int lineCap = -1;
  int lineJoin = -1;
  double miterLimit = 0.0;
  std::string text;
  double textX = 0.0; // origin of the text's baseline
  double textY = 0.0;
};

// The test binary defines the Cairo entry points that the toolkit draws with; each records and then
// calls the library's own. Only one recording at a time, on the test's thread.
class CairoRecording
{
public:
  CairoRecording();
  ~CairoRecording();
  CairoRecording(const CairoRecording&) = delete;
  CairoRecording& operator=(const CairoRecording&) = delete;

  const std::vector<RecordedDraw>& Draws() const;
  // What was drawn after clipping to exactly that rectangle, up to the next clip.
  std::vector<RecordedDraw> DrawsClippedTo(double l, double t, double r, double b) const;
};
