// What the client sends the hall, decoded from the hall link's messages: announces, the relay
// and detail messages, sign requests, leave reports (188 bytes, clear) and page requests (544
// bytes, enciphered). Nothing is trusted: a record of the wrong size, a page request whose URL
// is no NUL-terminated text of printable bytes, or a message of another kind is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "standin/hall/hall_cipher.h"

namespace vemo_hall {

inline constexpr size_t kLeaveReportBytes = 188;
inline constexpr size_t kLeaveReportWords = 9;  // the rest is zero
inline constexpr size_t kPageRequestBytes = 544;
inline constexpr size_t kPageUrlBytes = 256;

// One message as the hall's window received it; data is a WM_COPYDATA record's bytes.
struct ClientMessage {
  uint32_t message = 0;
  uint32_t wparam = 0;
  int32_t lparam = 0;
  uint32_t data_type = 0;
  std::span<const uint8_t> data;
};

struct Announce {
  uint32_t window;
  int32_t table;
};
struct AnnounceMatch {
  uint32_t window;
  int32_t user;
};
struct Relay {
  uint32_t window;
  int32_t value;
};
struct DetailRequest {
  uint32_t window;
  int32_t user;
};
struct SignRequest {
  uint32_t target;  // the window the reply goes to
  uint32_t cookie;  // the request, echoed in the reply
};
struct LeaveReport {
  uint32_t type;    // 2, or 5 when a game ran as the connection dropped
  uint32_t window;  // wParam
  std::array<int32_t, kLeaveReportWords> words;
};
struct PageRequest {
  uint32_t window;  // wParam
  int32_t main_window, user, game, value_a, flag;
  std::string url;
};
struct Refusal {
  std::string reason;
};

using ClientEvent = std::variant<Announce, AnnounceMatch, Relay, DetailRequest, SignRequest,
                                 LeaveReport, PageRequest, Refusal>;

// The nine words of a leave report; nothing unless it is exactly 188 bytes.
std::optional<std::array<int32_t, kLeaveReportWords>> DecodeLeaveReport(
    std::span<const uint8_t> bytes);
// A deciphered page request; nothing unless it is exactly 544 bytes whose URL field holds a
// NUL and only printable bytes before it.
std::optional<PageRequest> DecodePageRequest(std::span<const uint8_t> plain);

ClientEvent DecodeClientMessage(const ClientMessage& message, const HallCipher& cipher);

// The event as the hall prints it: one line, no line end.
std::string DescribeEvent(const ClientEvent& event);

}  // namespace vemo_hall
