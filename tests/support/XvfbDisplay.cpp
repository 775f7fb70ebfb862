// Xvfb as a child process that writes its display number to a pipe once it accepts clients.
#include "XvfbDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

XvfbDisplay::XvfbDisplay(int width, int height)
{
  int ready[2];
  if (pipe(ready) != 0)
    return;
  const std::string fd = std::to_string(ready[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  mPid = fork();
  if (mPid == 0)
  {
    close(ready[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    // Without -noreset the server resets when its last client leaves, and a test that connects
    // at that moment is refused.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd waiting{ready[0], POLLIN, 0};
  char c = 0;
  // A missing Xvfb ends the child at once: the pipe closes without a number.
  while (mPid > 0 && poll(&waiting, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(ready[0]);
  if (number.empty())
    return;
  mName = ":" + number;
  setenv("DISPLAY", mName.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
  if (mPid <= 0)
    return;
  kill(mPid, SIGTERM);
  waitpid(mPid, nullptr, 0);
}

} // namespace test_support
