// A private virtual X server for tests that open real windows; tests skip when none can be started.
#pragma once

#include <string>
#include <sys/types.h>

namespace test_support {

// Starts Xvfb on a display number it chooses itself and points DISPLAY at it; stops it at the end.
class XvfbDisplay
{
public:
  XvfbDisplay(int width, int height);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // False when no Xvfb is installed or it did not come up.
  bool Running() const { return !mName.empty(); }
  // ":N" while running.
  const std::string& Name() const { return mName; }

private:
  pid_t mPid = -1;
  std::string mName;
};

} // namespace test_support
