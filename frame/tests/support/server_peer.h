// Another player of the stand-in server: the library's connection with the client's greeting
// and key, its notifications kept by a thread of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/conn/ksl_connection.h"
#include "net/tests/support/conn_test_support.h"

namespace conntest {

class ServerPeer {
 public:
  ServerPeer(uint16_t port, std::span<const uint8_t> key);
  bool connected() const { return connected_; }
  // The enter request's reply code for user on chair of table 0 in room 1 (watching it when
  // look_on); 0 without a reply.
  uint32_t Enter(int32_t user, int32_t chair, bool look_on = false);
  // The start request's reply code once entered; 0 without a reply.
  uint32_t Start();
  // Any request and its reply code; 0 without a reply.
  uint32_t Request(uint32_t code, const void* body, size_t size) { return Ask(code, body, size); }
  // The data of the first notification of the code, waiting for it.
  std::optional<std::vector<uint8_t>> WaitFor(uint32_t code);

 private:
  uint32_t Ask(uint32_t code, const void* body, size_t size);

  conn_test::MessageCollector collector_;
  CKslConnection connection_;
  bool connected_ = false;
  int32_t user_ = 0;
  int32_t chair_ = 0;
};

}  // namespace conntest
