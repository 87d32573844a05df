/*
 * Builds notification bodies by sizing a zero-filled vector first and then writing words at fixed
 * offsets, so that the bytes between and after the fields stay zero.
 */
#include "standin/server/chat_records.h"

#include <algorithm>
#include <cstring>

#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// Copies in the host's byte order and checks no range; body must already reach offset + 4.
void PutWord(std::vector<uint8_t>& body, size_t offset, int32_t value) {
  std::memcpy(body.data() + offset, &value, sizeof value);
}

}  // namespace

std::vector<uint8_t> ChatRecord(int32_t user_id, int32_t kind, std::string_view text) {
  // The extra byte stays zero and ends the text: with the text at +36, five characters make 42
  // bytes.
  std::vector<uint8_t> body(kChatRecordTextOffset + text.size() + 1, 0);
  PutWord(body, 0, user_id);
  PutWord(body, kChatRecordKindOffset, kind);
  std::copy(text.begin(), text.end(), body.begin() + kChatRecordTextOffset);
  return body;
}

std::vector<uint8_t> SilverChange(int32_t user_id, int32_t chair, int32_t kind, int32_t amount,
                                  int32_t silver, int32_t base) {
  std::vector<uint8_t> body(kSilverChangeSize, 0);
  const int32_t words[] = {user_id, chair, kind, amount, silver, base};
  for (size_t i = 0; i < std::size(words); ++i) PutWord(body, 4 * i, words[i]);
  return body;
}

std::vector<uint8_t> AmuletRecord(const int32_t (&users)[8], const int32_t (&points)[8]) {
  std::vector<uint8_t> body(kAmuletSize, 0);
  PutWord(body, 0, 1);
  for (size_t chair = 0; chair < 8; ++chair) {
    // Chair 7 has its id at 32 and its points at 64, which ends at kAmuletSize, 68.
    PutWord(body, 4 + 4 * chair, users[chair]);
    PutWord(body, 36 + 4 * chair, points[chair]);
  }
  return body;
}

}  // namespace vemo_server
