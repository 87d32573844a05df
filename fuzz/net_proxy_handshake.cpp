// Proxy replies are outside bytes. The first byte picks the proxy type, command and
// credentials; the second seeds the chunk sizes the replies arrive in. Fed in those chunks
// or one byte at a time, the handshake must end the same way (unless it failed, after the
// same number of bytes), and take nothing once it has ended.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/proxy/proxy_handshake.h"

namespace {

struct Outcome {
  int error;
  bool finished;
  size_t used;
};

Outcome Run(const ProxyRequest& request, const uint8_t* data, size_t size, uint8_t seed) {
  ProxyHandshake handshake(request);
  ProxyHandshake::Event event = handshake.Start();
  size_t at = 0;
  uint32_t state = seed;
  while (at < size && !handshake.Finished()) {
    handshake.TakeOutput();
    state = state * 1103515245u + 12345u;
    const size_t chunk = seed == 0 ? 1 : std::min<size_t>((state >> 16) % 40 + 1, size - at);
    size_t used = 0;
    event = handshake.Feed(data + at, chunk, &used);
    if (used > chunk) __builtin_trap();
    if (used == 0 && event == ProxyHandshake::Event::kNeedMore) __builtin_trap();
    at += used;
  }
  if (handshake.Finished()) {
    size_t used = 1;
    handshake.Feed(data, size, &used);
    if (used != 0 || handshake.WantBytes() != 0) __builtin_trap();
  }
  return {handshake.Error(), handshake.Finished(), at};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ProxyRequest request;
  request.type = PROXYTYPE_SOCKS4 + data[0] % 4;
  request.command = (data[0] & 0x10) ? PROXYSTATE_BIND : PROXYSTATE_CONNECT;
  request.auth = (data[0] & 0x20) != 0;
  request.user = "user";
  request.password = "password";
  if (data[0] & 0x40) {
    request.host = "game.example";
  } else {
    request.address = 0x7F000001;
  }
  request.port = 5000;
  const uint8_t seed = data[1] | 1;  // never 0: that is the byte-per-call run
  const Outcome chunked = Run(request, data + 2, size - 2, seed);
  const Outcome bytewise = Run(request, data + 2, size - 2, 0);
  // A failed handshake may have taken its last chunk whole; a live or complete one not.
  const bool same_use = chunked.error != PROXYERR_NONE || chunked.used == bytewise.used;
  if (chunked.error != bytewise.error || chunked.finished != bytewise.finished || !same_use) {
    __builtin_trap();
  }
  return 0;
}
