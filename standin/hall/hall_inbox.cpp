/*
 * Decodes what the client sends into one event value and prints such values as text.
 * DecodeClientMessage chooses by message number; WM_COPYDATA goes on to DecodeCopyData, which
 * chooses by record type and checks the size before reading fields. Input that fails a check comes
 * back as a Refusal with its reason, so the caller receives an event in every case. No state is
 * held between messages.
 */
#include "standin/hall/hall_inbox.h"

#include <cstdio>
#include <cstring>
#include <variant>

#include "platform/msg/messages.h"
#include "platform/text/gbk.h"
#include "standin/hall/hall_records.h"

namespace vemo_hall {
namespace {

// Page request.
constexpr size_t kPageMainWindow = 0, kPageUser = 4, kPageGame = 8, kPageValueA = 12,
                 kPageFlag = 16, kPageUrl = 20;

// Builds the word from little-endian bytes, whatever the machine's own order: 10 27 00 00 gives
// 10000. There is no bounds check, so callers must first make sure that offset + 4 bytes exist.
int32_t WordAt(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

bool PrintableText(std::span<const uint8_t> text) {
  // Bytes from 0x80 up pass, since GBK characters need them; control bytes and 0x7F do not. Empty
  // text passes too.
  for (uint8_t b : text) {
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// Gathers the call operators of several lambdas in one object, so that std::visit picks the lambda
// by the event's type. A new event type needs its own lambda in DescribeEvent or the visit does
// not compile.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string Format(const char* format, auto... values) {
  // snprintf cuts longer output to 159 characters, so texts of open length, such as the URL and
  // the list of words, are appended outside this function.
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

ClientEvent Refuse(std::string reason) { return Refusal{std::move(reason)}; }

ClientEvent DecodeCopyData(const ClientMessage& m, const HallCipher& cipher) {
  const std::string what = "record type " + std::to_string(m.data_type) + " of " +
                           std::to_string(m.data.size()) + " bytes";
  switch (m.data_type) {
    case kTypeLeaveReport:
    case kTypeLeaveReportDropped: {
      const auto words = DecodeLeaveReport(m.data);
      if (!words) return Refuse(what + ": a leave report is 188 bytes");
      return LeaveReport{m.data_type, m.wparam, *words};
    }
    case kTypeOpenPage: {
      // The size is tested before deciphering; 544 bytes are 34 whole cipher blocks.
      if (m.data.size() != kPageRequestBytes) return Refuse(what + ": a page request is 544 bytes");
      const auto plain = cipher.Decipher(m.data);
      if (!plain) return Refuse(what + ": does not decipher");
      auto request = DecodePageRequest(*plain);
      if (!request) return Refuse(what + ": the URL is no NUL-terminated printable text");
      // The window comes from the message, not from the record, so DecodePageRequest leaves it 0
      // and it is filled in here.
      request->window = m.wparam;
      return *request;
    }
    default:
      return Refuse(what + ": not a record the hall takes");
  }
}

}  // namespace

std::optional<std::array<int32_t, kLeaveReportWords>> DecodeLeaveReport(
    std::span<const uint8_t> bytes) {
  if (bytes.size() != kLeaveReportBytes) return std::nullopt;
  std::array<int32_t, kLeaveReportWords> words{};
  // Nine words cover the first 36 bytes; the other 152 are neither read nor checked.
  for (size_t i = 0; i < words.size(); ++i) words[i] = WordAt(bytes, 4 * i);
  return words;
}

std::optional<PageRequest> DecodePageRequest(std::span<const uint8_t> plain) {
  if (plain.size() != kPageRequestBytes) return std::nullopt;
  const std::span<const uint8_t> field = plain.subspan(kPageUrl, kPageUrlBytes);
  // The search stops at the end of the 256-byte field, so a URL has at most 255 bytes. A NUL in
  // the first byte gives an empty URL, which is accepted.
  const auto* nul = static_cast<const uint8_t*>(std::memchr(field.data(), 0, field.size()));
  if (nul == nullptr) return std::nullopt;
  const std::span<const uint8_t> url = field.first(static_cast<size_t>(nul - field.data()));
  if (!PrintableText(url)) return std::nullopt;
  PageRequest request{};
  request.main_window = WordAt(plain, kPageMainWindow);
  request.user = WordAt(plain, kPageUser);
  request.game = WordAt(plain, kPageGame);
  request.value_a = WordAt(plain, kPageValueA);
  request.flag = WordAt(plain, kPageFlag);
  request.url.assign(url.begin(), url.end());
  return request;
}

ClientEvent DecodeClientMessage(const ClientMessage& m, const HallCipher& cipher) {
  switch (m.message) {
    case kMsgAnnounce:
      return Announce{m.wparam, m.lparam};
    case kMsgAnnounceMatch:
      return AnnounceMatch{m.wparam, m.lparam};
    case kMsgRelay:
      return Relay{m.wparam, m.lparam};
    case kMsgPlayerDetail:
      return DetailRequest{m.wparam, m.lparam};
    case kMsgSignRequest:
      // The cookie travels in the signed lparam; the cast keeps its bits.
      return SignRequest{m.wparam, static_cast<uint32_t>(m.lparam)};
    case plat::WM_COPYDATA:
      return DecodeCopyData(m, cipher);
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "message 0x%X: not one the hall takes", m.message);
      return Refuse(text);
    }
  }
}

// A decoded URL holds no control bytes, so it cannot break the output line. It is stored as GBK
// and converted to UTF-8 just for printing.
std::string DescribeEvent(const ClientEvent& event) {
  return std::visit(
      Overloaded{
          [](const Announce& e) {
            return Format("announce window=%u table=%d", e.window, e.table);
          },
          [](const AnnounceMatch& e) {
            return Format("announce-match window=%u user=%d", e.window, e.user);
          },
          [](const Relay& e) { return Format("relay window=%u value=%d", e.window, e.value); },
          [](const DetailRequest& e) {
            return Format("detail-request window=%u user=%d", e.window, e.user);
          },
          [](const SignRequest& e) {
            return Format("sign-request target=%u cookie=%u", e.target, e.cookie);
          },
          [](const LeaveReport& e) {
            std::string line = Format("leave-report type=%u window=%u words=", e.type, e.window);
            for (size_t i = 0; i < e.words.size(); ++i) {
              line += (i > 0 ? " " : "") + std::to_string(e.words[i]);
            }
            return line;
          },
          [](const PageRequest& e) {
            return Format("page window=%u main=%d user=%d game=%d value-a=%d flag=%d url=",
                          e.window, e.main_window, e.user, e.game, e.value_a, e.flag) +
                   plat::GbkToUtf8(e.url);
          },
          [](const Refusal& e) { return "dropped " + e.reason; },
      },
      event);
}

}  // namespace vemo_hall
