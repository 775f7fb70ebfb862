// The process-wide cache of system fonts, keyed by font identifier and found through fontconfig.
#pragma once

#include <map>
#include <mutex>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug {

// Every graphics context of the process shares the loaded fonts: a later open, or another
// plug-in object's editor, registers the same identifier from here. Faces live as long as the
// process, as cairo's own font caches may still refer to them at any moment before.
class IFontCache
{
public:
  static IFontCache& Instance();

  // Resolves fontName through fontconfig and keeps it under fontID; answers false when neither
  // the font nor a metric-compatible stand-in of it is installed. An identifier already held
  // answers true whatever the name.
  bool Load(const std::string& fontID, const char* fontName, int style);
  // The face under the identifier, or null.
  cairo_font_face_t* Find(const std::string& fontID) const;

  // The installed family that stands in for the name: the name itself or a metric-compatible
  // alias of it (Arial: Liberation Sans), or "" when fontconfig offers neither.
  static std::string ResolveFamily(const char* fontName, int style, std::string* file = nullptr, int* index = nullptr);

private:
  IFontCache() = default;

  mutable std::mutex mMutex;
  std::map<std::string, cairo_font_face_t*> mFaces;
};

} // namespace iplug
