// The hall link's frames: their bytes on the wire, and every way a received frame is refused.
#include "platform/link/link_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/messages.h"

namespace plat {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The sequence, target and wParam have four different bytes each, so a swapped byte order or field
// shows. The frame borrows data, which must outlive it.
LinkFrame Frame(LinkFrameKind kind, uint32_t message, std::span<const uint8_t> data = {},
                uint32_t data_type = 0) {
  LinkFrame frame;
  frame.kind = kind;
  frame.sequence = 0x11223344;
  frame.target = 0x0102'0304;
  frame.sender = 4321;
  frame.message = message;
  frame.wparam = 0xAABBCCDD;
  frame.lparam = 0xFFFFFFFE;
  frame.data_type = data_type;
  frame.data = data;
  return frame;
}

void ExpectSame(const LinkFrame& a, const LinkFrame& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.sequence, b.sequence);
  EXPECT_EQ(a.target, b.target);
  EXPECT_EQ(a.sender, b.sender);
  EXPECT_EQ(a.message, b.message);
  EXPECT_EQ(a.wparam, b.wparam);
  EXPECT_EQ(a.lparam, b.lparam);
  EXPECT_EQ(a.data_type, b.data_type);
  // Compared by content: the spans may point at different memory and have no == of their own.
  EXPECT_TRUE(std::equal(a.data.begin(), a.data.end(), b.data.begin(), b.data.end()));
}

// Ten words of four bytes, then the raw data: 43 bytes here. The sender's 4321 is 0x10E1, so it
// goes out as E1 10 00 00.
TEST(LinkFrame, WordsAreLittleEndianInTheirOrder) {
  const std::vector<uint8_t> data = Bytes("xyz");
  const std::vector<uint8_t> bytes =
      EncodeLinkFrame(Frame(LinkFrameKind::kSend, WM_COPYDATA, data, 13));
  const std::vector<uint8_t> expected = {0x56, 0x4C, 0x4E, 0x4B,  // magic "VLNK"
                                         0x02, 0x00, 0x00, 0x00,  // send
                                         0x44, 0x33, 0x22, 0x11,  // sequence
                                         0x04, 0x03, 0x02, 0x01,  // target
                                         0xE1, 0x10, 0x00, 0x00,  // sender 4321
                                         0x4A, 0x00, 0x00, 0x00,  // WM_COPYDATA
                                         0xDD, 0xCC, 0xBB, 0xAA,  // wParam
                                         0xFE, 0xFF, 0xFF, 0xFF,  // lParam
                                         0x0D, 0x00, 0x00, 0x00,  // dwData
                                         0x03, 0x00, 0x00, 0x00,  // cbData
                                         'x',  'y',  'z'};
  EXPECT_EQ(bytes, expected);
}

// Eight words make the 32 bytes of a plain frame. A WM_COPYDATA post or send adds type and count,
// 40 in all, so the six bytes of "record" give 46. An answer stays at 32 even for WM_COPYDATA,
// since it carries no record.
TEST(LinkFrame, FramesComeBackAsWritten) {
  const std::vector<uint8_t> some = Bytes("record");
  const std::vector<uint8_t> largest(kLinkCopyDataMax, 0x5A);
  const struct {
    const char* name;
    LinkFrame frame;
    size_t size;
  } kCases[] = {
      {"post", Frame(LinkFrameKind::kPost, 0x9105), 32},
      {"send", Frame(LinkFrameKind::kSend, 0x910C), 32},
      {"answer", Frame(LinkFrameKind::kAnswer, WM_COPYDATA), 32},
      {"empty record", Frame(LinkFrameKind::kPost, WM_COPYDATA, {}, 4), 40},
      {"record", Frame(LinkFrameKind::kSend, WM_COPYDATA, some, 1), 46},
      {"largest record", Frame(LinkFrameKind::kPost, WM_COPYDATA, largest, 7), kLinkFrameMax},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = EncodeLinkFrame(c.frame);
    ASSERT_EQ(bytes.size(), c.size);
    LinkFrame decoded;
    ASSERT_EQ(DecodeLinkFrame(bytes, &decoded), LinkFrameError::kNone);
    ExpectSame(decoded, c.frame);
  }
  // One byte past the limit yields no frame at all instead of a shortened one.
  const std::vector<uint8_t> too_many(kLinkCopyDataMax + 1, 0);
  EXPECT_TRUE(EncodeLinkFrame(Frame(LinkFrameKind::kPost, WM_COPYDATA, too_many)).empty());
}

// Apart from the empty one, the rows cut, extend or overwrite a valid frame, so each expected
// error traces back to one change.
TEST(LinkFrame, MalformedFramesAreRefusedWithTheirReason) {
  const std::vector<uint8_t> post = EncodeLinkFrame(Frame(LinkFrameKind::kPost, 0x9105));
  const std::vector<uint8_t> data = Bytes("abcd");
  const std::vector<uint8_t> record =
      EncodeLinkFrame(Frame(LinkFrameKind::kPost, WM_COPYDATA, data, 1));
  // Overwrites one 32-bit word, counted from 0, low byte first: word 1 is the kind at bytes 4 to
  // 7, word 9 the data count at bytes 36 to 39. It works on a copy, so post and record stay valid.
  auto with_word = [](std::vector<uint8_t> bytes, size_t word, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(word * 4 + i) = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  auto first = [](const std::vector<uint8_t>& bytes, size_t n) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + n);
  };
  std::vector<uint8_t> trailing = post;
  trailing.push_back(0);
  // Kind 3 is an answer; the frame still holds its record, which an answer may not.
  std::vector<uint8_t> answer_with_data = with_word(record, 1, 3);
  std::vector<uint8_t> too_long(kLinkFrameMax + 1, 0);
  // These 36 bytes are the nine words before the count, which is then set to the frame's size less
  // 40. The count therefore matches and the length alone is wrong.
  std::copy(record.begin(), record.begin() + 36, too_long.begin());
  too_long = with_word(too_long, 9, kLinkFrameMax + 1 - 40);
  // The record holds 4 bytes, so counts of 5 and 3 miss by one on either side. With 0xFFFFFFFF, a
  // 32-bit sum with the 40 bytes before the data would wrap to 39. The wrong magic differs from
  // the right one by 1 in its lowest byte.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    LinkFrameError error;
  } kCases[] = {
      {"nothing", {}, LinkFrameError::kShort},
      {"31 bytes", first(post, 31), LinkFrameError::kShort},
      {"no record words", first(record, 32), LinkFrameError::kShort},
      {"half the record words", first(record, 36), LinkFrameError::kShort},
      {"too long", too_long, LinkFrameError::kTooLong},
      {"magic", with_word(post, 0, 0x4B4E4C57), LinkFrameError::kBadMagic},
      {"kind 0", with_word(post, 1, 0), LinkFrameError::kBadKind},
      {"kind 4", with_word(post, 1, 4), LinkFrameError::kBadKind},
      {"kind -1", with_word(post, 1, 0xFFFFFFFF), LinkFrameError::kBadKind},
      {"count above", with_word(record, 9, 5), LinkFrameError::kCountMismatch},
      {"count below", with_word(record, 9, 3), LinkFrameError::kCountMismatch},
      {"count huge", with_word(record, 9, 0xFFFFFFFF), LinkFrameError::kCountMismatch},
      {"data cut", first(record, record.size() - 1), LinkFrameError::kCountMismatch},
      {"bytes after a post", trailing, LinkFrameError::kTrailingBytes},
      {"an answer with data", answer_with_data, LinkFrameError::kTrailingBytes},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LinkFrame frame;
    // A mark: decoding must not touch the output when it refuses the bytes.
    frame.sequence = 77;
    EXPECT_EQ(DecodeLinkFrame(c.bytes, &frame), c.error);
    EXPECT_EQ(frame.sequence, 77u) << "left alone";
    EXPECT_STRNE(LinkFrameErrorText(c.error), LinkFrameErrorText(LinkFrameError::kNone));
  }
}

}  // namespace
}  // namespace plat
