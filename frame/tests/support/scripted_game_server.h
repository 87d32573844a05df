// A game server of the tests on a free loopback port: the network library's server with the
// client's greeting and a connection key, answering each request code as the test scripted it
// (success without data for the rest) and keeping every request it received.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/conn/ksl_server.h"

namespace conntest {

inline constexpr int kWaitMs = 5000;  // upper bound of every wait that should succeed

struct ReceivedRequest {
  uint32_t code = 0;
  std::vector<uint8_t> body;
  bool wantsReply = false;
};

struct ScriptedReply {
  uint32_t code = 10;
  std::vector<uint8_t> data;
  bool hold = false;             // never answered
  std::function<void()> before;  // runs on the server's thread before the answer goes
};

class ScriptedGameServer : public CKslServer {
 public:
  explicit ScriptedGameServer(std::span<const uint8_t> key);
  ~ScriptedGameServer() override;

  // Listens on 127.0.0.1 at a free port.
  bool Start();
  uint16_t port() const { return GetPort(); }

  // How requests of the code are answered from now on.
  void Script(uint32_t request_code, ScriptedReply reply);
  // The requests so far, oldest first; Take also forgets them.
  std::vector<ReceivedRequest> Requests() const;
  std::vector<ReceivedRequest> Take();
  // The first request of the code, waiting up to the time-out.
  std::optional<ReceivedRequest> WaitFor(uint32_t code, int timeout_ms = kWaitMs) const;

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<uint32_t, ScriptedReply> scripts_;
  std::vector<ReceivedRequest> received_;
};

// Little-endian words and raw bytes, as reply data.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words);
// Lower-case hex of the bytes.
std::string Hex(std::span<const uint8_t> bytes);
std::string Hex(const char* bytes, size_t size);

}  // namespace conntest
