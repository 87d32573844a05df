// The game server's request handlers on outside bytes: a stream of messages from up to eight
// connections (and their drops) into one lobby of two tables. Nothing goes on the wire: the
// server below it is never started, so every send finds no peer.
//
// Input: records [token 1 byte][code selector 1][flags 1][length 2, little-endian][body]. The
// selector picks one of the codes below (past the list: the next 4 input bytes are the code);
// flags bit 0 asks for a reply, bit 1 makes the record a drop notice, bit 2 a framed one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_server.h"
#include "standin/server/lobby.h"

namespace {

constexpr uint32_t kCodes[] = {
    200110,   201001, 201020, 201162, 201160, 201165, 201211, 201200,
    229510,   201130, 201125, 201120, 201212, 201213, 201300, 222050,
    19840348, 201140, 222085, 222090, 222092, 222096, 222060, 222070,
};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
const uint8_t kKey[16] = {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KslLogInit(nullptr, KSL_LOG_CRLF);  // log lines are formatted but never written to a file
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CKslServer wire(kKey, 128, 0x100, 0, 1, 4000);
  vemo_server::ServerConfig config;
  config.key.assign(std::begin(kKey), std::end(kKey));
  config.tablesPerRoom = 2;
  vemo_server::CServerLobby lobby(config, wire);
  size_t at = 0;
  while (size - at >= 5) {
    KslMessage message;
    message.envelope.token = 1 + data[at] % 8;
    const uint8_t selector = data[at + 1];
    const uint8_t flags = data[at + 2];
    size_t length = data[at + 3] | size_t{data[at + 4]} << 8;
    at += 5;
    uint32_t code = kCodes[selector % (kCodeCount + 1) % kCodeCount];
    if (selector % (kCodeCount + 1) == kCodeCount && size - at >= 4) {
      std::memcpy(&code, data + at, 4);
      at += 4;
    }
    length = std::min(length, size - at);
    if (flags & 2) {
      message.record = KslMakeMessageRecord(KSL_REQ_SOCKET_ERROR);
      message.record.head.reserved[0] = (flags & 4) ? KSL_NOTICE_FRAMED : KSL_NOTICE_STOPPED;
    } else {
      message.record = KslMakeMessageRecord(code, data + at, length);
      message.envelope.message_id = 1;
      message.envelope.response_expected = flags & 1;
    }
    at += length;
    lobby.Handle(message);
  }
  return 0;
}
