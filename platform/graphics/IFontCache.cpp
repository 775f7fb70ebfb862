// System fonts through fontconfig, turned into Cairo font faces once per identifier.
#include "IFontCache.h"

#include "IGraphics.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace iplug {

namespace {

// Families that other systems ship and whose metric-compatible free versions stand in for them.
struct MetricAlias
{
  const char* name;
  const char* alias;
};

// This list works in one direction only: asking for Arial accepts Liberation Sans, but asking for
// Liberation Sans never accepts Arial unless the names are equal.
constexpr MetricAlias kMetricAliases[] = {
  {"Arial", "Liberation Sans"},
  {"Helvetica", "Liberation Sans"},
  {"Times New Roman", "Liberation Serif"},
  {"Courier New", "Liberation Mono"},
};

bool Accepts(const char* wanted, const char* found)
{
  // Names are compared without regard to case, so "arial" accepts a found family "Arial".
  if (strcasecmp(wanted, found) == 0)
    return true;
  for (const MetricAlias& a : kMetricAliases)
    if (strcasecmp(wanted, a.name) == 0 && strcasecmp(found, a.alias) == 0)
      return true;
  return false;
}

// The best match for the name in the style; the caller destroys it. Null on failure.
FcPattern* MatchFont(const char* fontName, int style)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontName));
  FcPatternAddInteger(pattern, FC_WEIGHT, style & kFontStyleBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style & kFontStyleItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Config and default substitution must run before FcFontMatch so the pattern carries the user's
  // rules and default values. A null config means the current one.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // Any result other than FcResultMatch destroys the match and answers null, so the caller gets
  // either a usable pattern or nothing.
  return result == FcResultMatch ? match : (FcPatternDestroy(match), nullptr);
}

} // namespace

// The cache is made with new and never deleted, so its faces outlive static destruction at process
// exit.
IFontCache& IFontCache::Instance()
{
  static IFontCache* cache = new IFontCache;
  return *cache;
}

std::string IFontCache::ResolveFamily(const char* fontName, int style, std::string* file, int* index)
{
  // A null or empty name, or a failed fontconfig start, gives "" without any lookup.
  if (!fontName || !*fontName || !FcInit())
    return {};
  FcPattern* match = MatchFont(fontName, style);
  if (!match)
    return {};
  std::string family;
  FcChar8* found = nullptr;
  FcChar8* path = nullptr;
  int faceIndex = 0;
  // FcFontMatch gives the closest installed font even for an unknown name. A family that is
  // neither the name nor its alias is therefore rejected, and the answer stays "".
  if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
      Accepts(fontName, reinterpret_cast<const char*>(found)))
  {
    // found points into match, so the family is copied into the string before match is destroyed
    // below.
    family = reinterpret_cast<const char*>(found);
    if (file && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      *file = reinterpret_cast<const char*>(path);
    if (index && FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch)
      *index = faceIndex;
  }
  FcPatternDestroy(match);
  return family;
}

bool IFontCache::Load(const std::string& fontID, const char* fontName, int style)
{
  // The lock covers the whole load, so two threads loading the same identifier create only one
  // face.
  std::lock_guard lock(mMutex);
  // An identifier already held answers true without resolving again, even if fontName differs.
  if (mFaces.count(fontID))
    return true;
  std::string file;
  int index = 0;
  // A face needs a file to open, so a resolved family without a file path fails as well.
  if (ResolveFamily(fontName, style, &file, &index).empty() || file.empty())
    return false;

  // A pattern naming the file alone: cairo opens it with its own FreeType library and locking.
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return false;
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, index);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  // cairo keeps its own reference to the pattern, so releasing this one here leaves the face
  // usable.
  FcPatternDestroy(pattern);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(face);
    return false;
  }
  // Faces in the map are never destroyed, matching the process-long lifetime of the cache.
  mFaces.emplace(fontID, face);
  return true;
}

cairo_font_face_t* IFontCache::Find(const std::string& fontID) const
{
  std::lock_guard lock(mMutex);
  const auto it = mFaces.find(fontID);
  // An identifier that was never loaded, or whose load failed, gives null.
  return it == mFaces.end() ? nullptr : it->second;
}

} // namespace iplug
