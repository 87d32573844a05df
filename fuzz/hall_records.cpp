// What the client's side of the hall link can hand the hall: a message with its words and, for
// WM_COPYDATA, a record type and bytes. The first byte picks the message, the next twelve are
// wParam, lParam and the record type; the rest is the record (enciphered for a page request
// half the time, so that the decipher path is reached). The decoder must refuse whatever does
// not fit and never print more than one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "platform/msg/messages.h"
#include "standin/hall/hall_inbox.h"
#include "standin/hall/hall_records.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

uint32_t WordAt(const uint8_t* data) {
  uint32_t value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemo_hall;
  if (size < 13) return 0;
  static const uint32_t kMessages[] = {kMsgAnnounce,      kMsgRelay,         kMsgPlayerDetail,
                                       kMsgSignRequest,   kMsgAnnounceMatch, plat::WM_COPYDATA,
                                       plat::WM_COPYDATA, plat::WM_COPYDATA};
  static const HallCipher cipher(HallKeyBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  ClientMessage m;
  m.message = data[0] < 8 ? kMessages[data[0]] : WordAt(data + 1) ^ data[0];
  m.wparam = WordAt(data + 1);
  m.lparam = static_cast<int32_t>(WordAt(data + 5));
  m.data_type = data[0] == 6 ? kTypeOpenPage : WordAt(data + 9) % 16;
  Bytes record(data + 13, data + size);
  if (data[0] == 6 && (data[12] & 1)) {
    if (auto enciphered = cipher.Encipher(record)) record = *enciphered;
  }
  m.data = record;

  const ClientEvent event = DecodeClientMessage(m, cipher);
  const std::string line = DescribeEvent(event);
  Require(!line.empty() && line.find('\n') == std::string::npos &&
          line.find('\r') == std::string::npos);
  if (std::holds_alternative<LeaveReport>(event)) {
    Require(record.size() == kLeaveReportBytes && m.message == plat::WM_COPYDATA);
  }
  if (const auto* page = std::get_if<PageRequest>(&event)) {
    Require(record.size() == kPageRequestBytes && page->url.size() < kPageUrlBytes);
    Require(page->url.find('\0') == std::string::npos);
  }
  return 0;
}
