/*
 * Starts programs with posix_spawnp, leaving a detached thread per child to collect its exit
 * status, and reads the running program's path from /proc/self/exe. Failures are logged and show
 * in the return value.
 */
#include "platform/process/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log/platform_log.h"
#include "platform/process/thread_name.h"

extern char** environ;

namespace plat {

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    PlatformLog("spawn: no program given");
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (error != 0) {
    PlatformLog("spawn: %s: %s", argv[0].c_str(), std::strerror(error));
    return false;
  }
  // The child may run for long; a thread of its own reaps it.
  std::thread([pid] {
    SetCurrentThreadName("vemo-reap");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::string OwnProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) {
      PlatformLog("own program: /proc/self/exe: %s", std::strerror(errno));
      return {};
    }
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete: 256 bytes in 256 means trying again with 512.
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace plat
