// The hostile peer's table: byte sequences that break the protocol in one way each, what the
// receiving end must make of them (the reason it logs, the notice its owner gets), and whether
// a valid request sent right after them is still answered.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "net/conn/ksl_record.h"
#include "net/tests/support/conn_test_support.h"
#include "net/tests/support/net_proto_framer_fixture.h"

namespace conn_test {

inline constexpr uint32_t kNoNotice = 0;

struct HostileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t notice_kind;  // KSL_NOTICE_FRAMED, KSL_NOTICE_STOPPED or kNoNotice
  KslRefusal reason;     // logged once with the peer's address
  bool answered;         // a valid request after it is still served
};

// A length word followed by zeros up to `total` bytes.
inline std::vector<uint8_t> LengthWord(uint32_t length, size_t total) {
  std::vector<uint8_t> out(std::max<size_t>(total, 4), 0);
  std::memcpy(out.data(), &length, 4);
  return out;
}

// The cases; `sender` builds the messages that decode (its key and counters).
inline std::vector<HostileCase> HostileCases(RawPeer& sender) {
  std::vector<uint8_t> bad_crc = sender.Encode(222001, RandomBytes(100));
  bad_crc.back() ^= 0x40;
  std::vector<uint8_t> past_cap;
  for (uint32_t index = 1; index <= 262; ++index) {
    const std::vector<uint8_t> f =
        WireFragment(1, {900, index, index == 262 ? 1u : 0u}, Pattern(4000), false);
    past_cap.insert(past_cap.end(), f.begin(), f.end());
  }
  RawPeer stranger(SocketHandle(), conn_test::RandomKey());
  std::vector<uint8_t> clear;
  {
    CPacketCodec codec({}, 0, 0, 0);
    MessageHead head{};
    head.code = 222002;
    CKslBuffer chunks;
    EXPECT_TRUE(KslPackMessage(head, "abc", 3, codec, kMaxFragment, chunks));
    clear = sender.Frame(chunks, 0);
  }
  constexpr uint32_t kFramed = KSL_NOTICE_FRAMED, kStopped = KSL_NOTICE_STOPPED;
  return {
      {"crc mismatch", bad_crc, kFramed, KslRefusal::kCrc, true},
      {"wrong length word 40", LengthWord(40, 44), kFramed, KslRefusal::kLengthWord, true},
      {"wrong length word 24", LengthWord(24, 28), kFramed, KslRefusal::kLengthWord, true},
      {"wrong length word 3", LengthWord(3, 7), kFramed, KslRefusal::kLengthWord, true},
      {"type 3", WireFragment(3, {901, 1, 1}), kFramed, KslRefusal::kType, true},
      {"message id 0", WireFragment(1, {0, 1, 1}), kFramed, KslRefusal::kIdOrIndex, true},
      {"fragment index 0", WireFragment(1, {902, 0, 1}), kFramed, KslRefusal::kIdOrIndex, true},
      {"response nobody awaits", WireFragment(2, {903, 1, 1}), kFramed,
       KslRefusal::kUnexpectedResponse, true},
      {"message past the cap", past_cap, kFramed, KslRefusal::kMessageCap, true},
      {"another key", stranger.Encode(222003, RandomBytes(64)), kNoNotice, KslRefusal::kDecode,
       true},
      {"clear text", clear, kNoNotice, KslRefusal::kClearText, true},
      {"length word 0", LengthWord(0, 8), kStopped, KslRefusal::kUnframeable, false},
      {"length word past the largest fragment", LengthWord(4057, 4061), kStopped,
       KslRefusal::kUnframeable, false},
      {"negative length word", LengthWord(0x80000000u, 8), kStopped, KslRefusal::kUnframeable,
       false},
  };
}

// The log line of a refusal.
inline std::string RefusalLine(const std::string& address, KslRefusal reason) {
  return "peer " + address + " refused: " + KslRefusalText(reason);
}

}  // namespace conn_test
