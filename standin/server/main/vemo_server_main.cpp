// The stand-in game server. Serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <string>

#include "net/base/ksl_log.h"
#include "standin/server/game_server.h"
#include "standin/server/server_config.h"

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
  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  server.Stop();
  return 0;
}
