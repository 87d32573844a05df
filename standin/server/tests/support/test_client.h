// A headless client of the game server for the tests: the network library's connection, the
// client's request bodies built from its own reading of their layouts (words at offsets), and
// an inbox of what the server sends unasked.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/conn/ksl_connection.h"
#include "platform/msg/message.h"

namespace server_test {

inline constexpr int kWaitMs = 5000;  // upper bound of every wait that should succeed

// A body of little-endian words and fixed texts.
class Body {
 public:
  explicit Body(size_t size) : bytes_(size, 0) {}
  Body& Word(size_t at, int32_t value);
  Body& Text(size_t at, const std::string& text);  // copies the bytes and a zero
  Body& Raw(size_t at, std::span<const uint8_t> bytes);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  operator std::span<const uint8_t>() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

int32_t WordAt(std::span<const uint8_t> data, size_t at);  // 0 past the end
std::string TextAt(std::span<const uint8_t> data, size_t at, size_t field);

struct Answer {
  bool ok = false;  // a reply came
  uint32_t code = 0;
  std::vector<uint8_t> data;
};

struct Notice {
  uint32_t code = 0;
  std::vector<uint8_t> data;
};

// The client's seat as it asks for it; the request heads are filled from it.
struct Who {
  int32_t user = 0;
  int32_t room = 1;
  int32_t table = 0;
  int32_t chair = 0;
  bool lookOn = false;
};

class TestClient {
 public:
  TestClient(uint16_t port, std::span<const uint8_t> key, const Who& who = {});
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connected() const { return connected_; }
  Who& who() { return who_; }
  void Close();

  // Sends and waits for the reply.
  Answer Ask(uint32_t code, std::span<const uint8_t> body);
  // Sends without waiting.
  bool Tell(uint32_t code, std::span<const uint8_t> body);

  // The first notification with the code not yet taken, waiting for it up to the time-out.
  std::optional<Notice> WaitFor(uint32_t code, int timeout_ms = kWaitMs);
  // Whether the library reported the connection lost within the time-out.
  bool WaitClosed(int timeout_ms = kWaitMs);
  // Codes of the notifications not yet taken.
  std::vector<uint32_t> Pending();

  // ---- The client's requests ----
  Body Head(size_t size) const;  // user, room, table, chair at 0..15
  Body EnterBody() const;        // the 108-byte enter record
  Answer Enter() { return Ask(200110, EnterBody()); }
  Body ChatBody(const std::string& text) const;
  Body TableMessage(int32_t code, std::span<const uint8_t> payload = {}) const;
  Body LeaveBody() const;

 private:
  void RunInbox();

  Who who_;
  CKslConnection connection_;
  bool connected_ = false;
  std::thread inbox_thread_;
  plat::ThreadId inbox_id_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Notice> notices_;
  bool closed_ = false;
};

}  // namespace server_test
