// The drawing records: rectangles, colours, text styles, paints, stroke styles and blend modes.
#pragma once

#include <algorithm>
#include <cstdint>

namespace iplug {

// A rectangle in unscaled editor coordinates, origin top left, y growing downwards.
struct IArea
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IArea() = default;
  constexpr IArea(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  constexpr bool Empty() const { return !(R > L && B > T); }
  // Half-open on the right and bottom, so that neighbouring areas never both hold a point.
  constexpr bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  constexpr bool Intersects(const IArea& o) const { return L < o.R && o.L < R && T < o.B && o.T < B; }
  constexpr IArea Intersect(const IArea& o) const
  {
    return {std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B)};
  }
  constexpr IArea Inset(float d) const { return {L + d, T + d, R - d, B - d}; }
  constexpr IArea Offset(float dx, float dy) const { return {L + dx, T + dy, R + dx, B + dy}; }
  constexpr bool operator==(const IArea&) const = default;
};

// A colour, each channel 0 to 255, written alpha first; (0,0,0,0) is transparent.
struct IArgb
{
  int32_t A = 255;
  int32_t R = 0;
  int32_t G = 0;
  int32_t B = 0;

  constexpr IArgb() = default;
  constexpr IArgb(int32_t a, int32_t r, int32_t g, int32_t b) : A(a), R(r), G(g), B(b) {}
  constexpr bool operator==(const IArgb&) const = default;
};

enum EAlign : int32_t { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };
enum EVAlign : int32_t { kVAlignTop = 0, kVAlignMiddle = 1, kVAlignBottom = 2 };

constexpr IArgb kDefaultTextEntryBGColor{255, 255, 255, 255};
constexpr IArgb kDefaultTextEntryFGColor{255, 0, 0, 0};

// How a line of text is drawn. Text in a font identifier that the graphics context has not
// loaded is not drawn at all.
struct ITextStyle
{
  static constexpr int kMaxFontIdLength = 64;

  char mFont[kMaxFontIdLength] = {};
  float mSize = 14.f;
  IArgb mColor{255, 0, 0, 0};
  IArgb mEntryBGColor = kDefaultTextEntryBGColor;
  IArgb mEntryFGColor = kDefaultTextEntryFGColor;
  float mAngle = 0.f;
  int32_t mAlign = kAlignCenter;
  int32_t mVAlign = kVAlignMiddle;

  constexpr ITextStyle() = default;
  constexpr ITextStyle(const char* font, float size, IArgb color, int32_t align, int32_t valign, float angle = 0.f)
    : mSize(size), mColor(color), mAngle(angle), mAlign(align), mVAlign(valign)
  {
    SetFont(font);
  }

  // Keeps at most kMaxFontIdLength - 1 characters, always terminated.
  constexpr void SetFont(const char* font)
  {
    int i = 0;
    for (; font && font[i] && i < kMaxFontIdLength - 1; ++i)
      mFont[i] = font[i];
    for (; i < kMaxFontIdLength; ++i)
      mFont[i] = '\0';
  }

  constexpr ITextStyle WithFont(const char* font) const
  {
    ITextStyle s = *this;
    s.SetFont(font);
    return s;
  }
  constexpr ITextStyle WithSize(float size) const
  {
    ITextStyle s = *this;
    s.mSize = size;
    return s;
  }
  constexpr ITextStyle WithColor(IArgb color) const
  {
    ITextStyle s = *this;
    s.mColor = color;
    return s;
  }
  constexpr ITextStyle WithAlign(int32_t align, int32_t valign) const
  {
    ITextStyle s = *this;
    s.mAlign = align;
    s.mVAlign = valign;
    return s;
  }
};

enum EPaintKind : int32_t { kPaintSolid = 0, kPaintLinear = 1, kPaintRadial = 2 };
enum EPaintExtend : int32_t { kExtendNone = 0, kExtendPad = 1, kExtendReflect = 2, kExtendRepeat = 3 };

struct IColorStop
{
  IArgb mColor{255, 0, 0, 0};
  float mOffset = 0.f;
};

// A fill or stroke source. Only solid paints are drawn by this toolkit; a gradient kind is
// drawn solid in its first stop's colour.
struct IPaint
{
  static constexpr int kMaxStops = 16;

  int32_t mKind = kPaintSolid;
  int32_t mExtend = kExtendPad;
  IColorStop mStops[kMaxStops] = {};
  int32_t mNStops = 1;
  double mTransform[6] = {1., 0., 0., 1., 0., 0.};

  constexpr IPaint() = default;
  // A solid paint of one colour.
  constexpr explicit IPaint(IArgb color) { mStops[0].mColor = color; }

  constexpr IArgb Color() const { return mNStops > 0 ? mStops[0].mColor : IArgb{0, 0, 0, 0}; }
};

enum ELineCap : int32_t { kCapButt = 0, kCapRound = 1, kCapSquare = 2 };
enum ELineJoin : int32_t { kJoinMiter = 0, kJoinRound = 1, kJoinBevel = 2 };

struct IStrokeStyle
{
  static constexpr int kMaxDashes = 8;

  float mMiterLimit = 10.f;
  bool mPreserve = false; // true keeps the path after stroking
  int32_t mCap = kCapButt;
  int32_t mJoin = kJoinMiter;
  float mDash[kMaxDashes] = {};
  float mDashOffset = 0.f;
  int32_t mDashCount = 0;
};

enum EBlend : int32_t { kBlendDefault = 0, kBlendClobber = 1, kBlendAdd = 2 };

// Drawing calls take a pointer to one; null draws source-over at weight 1.
struct IBlendMode
{
  int32_t mMethod = kBlendDefault;
  float mWeight = 1.f; // multiplies the alpha of what is drawn
};

} // namespace iplug
