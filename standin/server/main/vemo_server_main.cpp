// The stand-in game server. Serves until SIGINT or SIGTERM; with --commands it also takes the
// loopback control's lines on standard input and answers each on standard output.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "net/base/ksl_log.h"
#include "net/proto/ksl_message.h"
#include "standin/server/game_server.h"
#include "standin/server/server_config.h"

namespace {

// A notify line carries its body as hex: room for a body up to the network's message cap.
constexpr size_t kMaxLine = 2 * KSL_MAX_MESSAGE_SIZE + 1024;

// Runs the complete lines in *input; false once a line runs past kMaxLine.
bool RunLines(vemo_server::CGameServer& server, std::string* input) {
  size_t end;
  while ((end = input->find('\n')) != std::string::npos) {
    const std::string line = input->substr(0, end);
    input->erase(0, end + 1);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::printf("%s\n", server.RunCommandLine(line).c_str());
    std::fflush(stdout);
  }
  return input->size() <= kMaxLine;
}

// Serves until a stop signal; reads standard input meanwhile when `commands`, until it ends.
void Serve(vemo_server::CGameServer& server, const sigset_t& stop_signals, bool commands) {
  const int signals = signalfd(-1, &stop_signals, SFD_CLOEXEC);
  if (signals < 0) {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    return;
  }
  std::string input;
  bool reading = commands;
  for (;;) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {reading ? STDIN_FILENO : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) break;
    if (fds[1].revents == 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reading = false;  // the control is over; the server goes on
      continue;
    }
    input.append(chunk, static_cast<size_t>(n));
    if (!RunLines(server, &input)) {
      std::printf("error: line longer than %zu bytes\n", kMaxLine);
      std::fflush(stdout);
      input.clear();
    }
  }
  ::close(signals);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto config = vemo_server::LoadServerConfig(argc, argv, &error);
  if (!config) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                 vemo_server::ServerUsage(argv[0]).c_str());
    return 2;
  }
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // every thread started below inherits it

  KslLogInit("VemoServer");
  vemo_server::CGameServer server(*config);
  if (!server.Start()) {
    std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%u\n", argv[0], config->port);
    return 1;
  }
  std::printf("vemo-server listening on 127.0.0.1:%u\n", server.GetPort());
  std::fflush(stdout);
  Serve(server, stop_signals, config->commands);
  server.Stop();
  return 0;
}
