// A private virtual X server for tests that need real windows: started on a free display
// number, DISPLAY pointed at it, stopped at the end.
#pragma once

#include <string>
#include <sys/types.h>

namespace clap_test {

class XvfbDisplay
{
public:
  // Starts Xvfb with one screen of that size; Running() tells whether it came up.
  XvfbDisplay(int width, int height);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool Running() const { return !mName.empty(); }
  // ":N", empty when not running.
  const std::string& Name() const { return mName; }

private:
  pid_t mServer = -1;
  std::string mName;
};

} // namespace clap_test
