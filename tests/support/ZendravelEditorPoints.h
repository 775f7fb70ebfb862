// Colours and places of the editor's layout that window tests read back or click, in editor units.
#pragma once

namespace test_support {

struct Rgb
{
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The background panel, and the toggles' face while on.
inline constexpr Rgb kPanel{15, 17, 20};
inline constexpr Rgb kPressedFace{220, 180, 80};

// The analyzer toggle: its centre, and a point of its face (its left edge plus 10, its bottom
// less the shadow offset and 3) that shows the pressed colour while the analyzer is on.
inline constexpr int kAnalyzerParamIdx = 10;
inline constexpr double kAnalyzerToggleX = 200;
inline constexpr double kAnalyzerToggleY = 413;
inline constexpr double kAnalyzerFaceX = 140;
inline constexpr double kAnalyzerFaceY = 429;

// The centre of the Playrate knob: a press there opens a gesture, the release closes it.
inline constexpr int kPlayrateParamIdx = 0;
inline constexpr double kPlayrateKnobX = 68;
inline constexpr double kPlayrateKnobY = 383;

// The analyzer display.
struct Rect
{
  int x, y, w, h;
};
inline constexpr Rect kAnalyzerDisplay{12, 56, 896, 225};

// A point of the corner handle, which covers the editor's last 20 by 20 units.
inline constexpr double kHandleX = 910;
inline constexpr double kHandleY = 550;

} // namespace test_support
