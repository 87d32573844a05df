/*
 * Acts as a second client that enters a table, starts a game and waits for notifications. Requests
 * go through Ask, which blocks until the reply or the time-out, while notifications gather in the
 * collector and are read by WaitFor. Enter must come before Start, which reuses the user and chair
 * it stored.
 */
#include "frame/tests/support/server_peer.h"

#include <cstring>

#include "frame/conn/request_codes.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/tests/support/wait_until.h"

namespace conntest {

ServerPeer::ServerPeer(uint16_t port, std::span<const uint8_t> key)
    : connection_(key, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {
  // The collector is declared before the connection, so it is already built here and can give its
  // thread id.
  connected_ = connection_.Connect("127.0.0.1", port, 5, plat::kNoWindow, collector_.thread_id(),
                                   KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH,
                                   5000) != 0;
}

uint32_t ServerPeer::Ask(uint32_t code, const void* body, size_t size) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  envelope.response_expected = 1;
  MessageRecord reply;
  int timed_out = 0;
  if (!connection_.SendRequest(envelope, KslMakeMessageRecord(code, body, size), &reply, &timed_out,
                               conn_test::kWaitMs)) {
    return 0;
  }
  return reply.Code();
}

uint32_t ServerPeer::Enter(int32_t user, int32_t chair, bool look_on) {
  user_ = user;
  chair_ = chair;
  std::vector<uint8_t> body(108, 0);
  const int32_t words[6] = {user, 0, 31, 1, 0, chair};  // user, flags, game, room, table, chair
  std::memcpy(body.data(), words, sizeof words);
  const int32_t look_on_word = look_on ? 1 : 0;
  // The six words fill bytes 0 to 23; the look-on flag lies apart at byte 56, and the rest stays
  // zero.
  std::memcpy(body.data() + 56, &look_on_word, sizeof look_on_word);
  return Ask(REQ_ENTER_GAME, body.data(), body.size());
}

uint32_t ServerPeer::Start() {
  const int32_t head[4] = {user_, 1, 0, chair_};  // user, room, table, chair
  return Ask(REQ_START_GAME, head, sizeof head);
}

std::optional<std::vector<uint8_t>> ServerPeer::WaitFor(uint32_t code) {
  std::optional<std::vector<uint8_t>> found;
  (void)testsupport::WaitUntil(
      [&] {
        for (KslMessage& m : collector_.Take()) {
          // The rest of a batch is still walked after a match, and !found keeps the earliest one.
          if (m.record.Code() == code && !found) found = conn_test::Bytes(m.record);
        }
        return found.has_value();
      },
      std::chrono::milliseconds(conn_test::kWaitMs));
  return found;
}

}  // namespace conntest
