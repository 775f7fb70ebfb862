// Xvfb as a child process: it reports the display number it chose on a pipe once it accepts clients.
#include "XvfbDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace clap_test {

XvfbDisplay::XvfbDisplay(int width, int height)
{
  int ready[2];
  if (pipe(ready) != 0)
    return;
  const std::string fd = std::to_string(ready[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Without -noreset the server resets whenever its last client leaves, refusing new ones meanwhile.
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const bool spawned = posix_spawnp(&mServer, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (!spawned)
  {
    mServer = -1;
    close(ready[0]);
    return;
  }

  std::string number;
  pollfd waiting{ready[0], POLLIN, 0};
  char digit = 0;
  while (poll(&waiting, 1, 10000) > 0 && read(ready[0], &digit, 1) == 1 && digit != '\n')
    number += digit;
  close(ready[0]);
  if (number.empty())
    return;
  mName = ":" + number;
  setenv("DISPLAY", mName.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
  if (mServer <= 0)
    return;
  kill(mServer, SIGTERM);
  waitpid(mServer, nullptr, 0);
}

} // namespace clap_test
