// The stand-in game server: the library's event-loop server on 127.0.0.1 for the wire, and one
// game thread that owns every room, table and connection and serves their requests in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/conn/ksl_server.h"
#include "platform/msg/message.h"
#include "standin/server/server_config.h"
#include "standin/server/server_control.h"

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

  // ---- The loopback control (server_control.h), off unless used ----
  // Each call returns once the game thread has applied the command, so what a client sends
  // afterwards meets it; not concurrently with Start or Stop. Control answers "" when done,
  // else why not; the others answer whether it was done.
  std::string Control(const ControlCommand& command);
  // Replies to requests of the code go out ms late; 0: at once again.
  bool HoldReplies(uint32_t code, uint32_t ms);
  // Requests of the code are answered replyCode with the data instead of being served.
  bool AnswerWith(uint32_t code, uint32_t replyCode, std::vector<uint8_t> data = {});
  // Requests of the code are served again.
  bool ServeAgain(uint32_t code);
  // False when the user has not entered a table or a match room.
  bool PushNotification(int32_t userId, uint32_t code, std::vector<uint8_t> body = {});
  // The user's connection is closed as if it were lost; false when the user has not entered.
  bool DropUser(int32_t userId);
  // One line of the text control: "ok", or "error: " and why.
  std::string RunCommandLine(std::string_view line);

 private:
  struct ControlCall;
  void Run();

  const ServerConfig config_;
  const KslServerLimits limits_;
  std::unique_ptr<CServerTransport> transport_;
  std::unique_ptr<CServerLobby> lobby_;  // game thread only while it runs
  std::thread thread_;
  plat::ThreadId thread_id_ = 0;
};

}  // namespace vemo_server
