// The server's end of the wire: the library's event-loop server, which posts what peers send
// to the game thread. A peer may have only so many messages waiting there; one that sends
// faster than the game thread serves it is closed, so one peer cannot fill the queue that every
// table shares.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

#include "net/conn/ksl_server.h"

namespace vemo_server {

inline constexpr uint32_t kMaxWaitingMessages = 32;  // per peer, posted and not yet served

class CServerTransport : public CKslServer {
 public:
  explicit CServerTransport(std::span<const uint8_t> key);
  ~CServerTransport() override;

  // The game thread has served one message of the peer.
  void Served(uint32_t token);

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override;

 private:
  std::mutex mutex_;
  std::unordered_map<uint32_t, uint32_t> waiting_;  // token -> messages posted, not served
};

}  // namespace vemo_server
