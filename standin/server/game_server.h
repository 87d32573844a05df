// The stand-in game server: the library's event-loop server on 127.0.0.1 for the wire, and one
// game thread that owns every room, table and connection and serves their requests in order.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "net/conn/ksl_server.h"
#include "platform/msg/message.h"
#include "standin/server/server_config.h"

namespace vemo_server {

class CServerLobby;
class CServerTransport;

class CGameServer {
 public:
  explicit CGameServer(const ServerConfig& config, const KslServerLimits& limits = {});
  ~CGameServer();  // stops first
  CGameServer(const CGameServer&) = delete;
  CGameServer& operator=(const CGameServer&) = delete;

  // Listens on 127.0.0.1 at the configured port (0: a free one) and starts serving.
  bool Start();
  void Stop();
  uint16_t GetPort() const;

 private:
  void Run();

  const ServerConfig config_;
  const KslServerLimits limits_;
  std::unique_ptr<CServerTransport> transport_;
  std::unique_ptr<CServerLobby> lobby_;  // game thread only while it runs
  std::thread thread_;
  plat::ThreadId thread_id_ = 0;
};

}  // namespace vemo_server
