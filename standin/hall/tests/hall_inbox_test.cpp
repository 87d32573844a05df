// The hall's reading of what the client sends: leave reports, page requests, sign requests and
// the announce, relay and detail messages; what does not fit is refused, never read past.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "platform/msg/messages.h"
#include "standin/hall/hall_inbox.h"
#include "standin/hall/hall_records.h"

namespace vemo_hall {
namespace {

// Sixteen different bytes, 0x10 to 0x1f, so a key used in the wrong byte order would not pass
// unnoticed.
HallKeyBytes Key() {
  HallKeyBytes key;
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(0x10 + i);
  return key;
}

// Copies the value in the machine's own byte order; the four bytes from offset on must lie within
// b.
void PutWord(Bytes& b, size_t offset, int32_t value) { std::memcpy(&b[offset], &value, 4); }

// Five words fill bytes 0 to 19 and the URL field the 256 bytes from 20. The rest is zero, so a
// shorter URL ends in a NUL; one of 256 or more fills the field and leaves none.
Bytes PagePlain(const std::string& url) {
  Bytes b(kPageRequestBytes, 0);
  PutWord(b, 0, 0x01000002);
  PutWord(b, 4, 1001);
  PutWord(b, 8, 31);
  PutWord(b, 12, 11);
  PutWord(b, 16, 3);
  std::memcpy(&b[20], url.data(), std::min<size_t>(url.size(), 256));
  return b;
}

// Tests feed messages through DecodeClientMessage and mostly compare the text DescribeEvent makes,
// which checks all the printed fields in one go.
class HallInboxTest : public ::testing::Test {
 protected:
  ClientEvent Record(uint32_t type, const Bytes& bytes, uint32_t from = 0x01000002) {
    return DecodeClientMessage({plat::WM_COPYDATA, from, 0, type, bytes}, cipher_);
  }
  // The plain bytes must be whole cipher blocks, since the result of Encipher is used without a
  // check.
  ClientEvent Page(const Bytes& plain) { return Record(kTypeOpenPage, *cipher_.Encipher(plain)); }
  static std::string Line(const ClientEvent& event) { return DescribeEvent(event); }

  // The same cipher enciphers the test's pages and deciphers them in the decoder.
  HallCipher cipher_{Key()};
};

TEST_F(HallInboxTest, LeaveReportsAreTheirNineWordsAtExactly188Bytes) {
  Bytes report(kLeaveReportBytes, 0);
  const int32_t words[9] = {0x01000002, 1001, 5, 2, 4, 0, 1, 31, 7};
  // The nine words take 36 bytes; the other 152 stay zero.
  std::memcpy(report.data(), words, sizeof words);
  EXPECT_EQ(Line(Record(kTypeLeaveReport, report)),
            "leave-report type=2 window=16777218 words=16777218 1001 5 2 4 0 1 31 7");
  // The printed window comes from the message's sender, here 0, while the first word in the report
  // still says 16777218.
  EXPECT_EQ(Line(Record(kTypeLeaveReportDropped, report, 0)),
            "leave-report type=5 window=0 words=16777218 1001 5 2 4 0 1 31 7");
  // 36 bytes would hold all nine words and is still refused; 187 and 189 lie one byte to either
  // side of the right size.
  for (size_t size : {size_t{0}, size_t{36}, size_t{187}, size_t{189}, size_t{192}}) {
    report.resize(size);
    EXPECT_TRUE(std::holds_alternative<Refusal>(Record(kTypeLeaveReport, report))) << size;
    EXPECT_FALSE(DecodeLeaveReport(report)) << size;
  }
}

TEST_F(HallInboxTest, PageRequestsAreDecipheredAndTheirUrlChecked) {
  EXPECT_EQ(Line(Page(PagePlain("http://shop.example/x?a=1"))),
            "page window=16777218 main=16777218 user=1001 game=31 value-a=11 flag=3 "
            "url=http://shop.example/x?a=1");
  // 255 characters and the NUL fill the 256-byte field, the longest URL that fits.
  EXPECT_EQ(std::get<PageRequest>(Page(PagePlain(std::string(255, 'u')))).url.size(), 255u);

  struct Bad {
    const char* what;
    Bytes plain;
  };
  Bytes cut = PagePlain("http://a/");
  // 528 bytes are 33 blocks of 16, one short of the 34 in a page request. They encipher without
  // trouble, so the refusal must come from the length.
  cut.resize(528);
  const std::vector<Bad> bad = {
      {"no NUL in the field", PagePlain(std::string(256, 'u'))},
      {"a line end", PagePlain("http://a/\nforged line")},
      {"a control byte", PagePlain(std::string("http://a/\x01", 10))},
      {"33 blocks", cut},
  };
  for (const Bad& b : bad) {
    EXPECT_TRUE(std::holds_alternative<Refusal>(Page(b.plain))) << b.what;
  }
  Bytes enciphered = *cipher_.Encipher(PagePlain("http://a/"));
  enciphered.pop_back();  // 543 bytes: not whole blocks
  EXPECT_TRUE(std::holds_alternative<Refusal>(Record(kTypeOpenPage, enciphered)));
  // Calls the plain-text decoder directly with one byte more than the 544 it takes.
  EXPECT_FALSE(DecodePageRequest(Bytes(545, 0)));
}

TEST_F(HallInboxTest, MessagesCarryTheirWindowsAndWords) {
  struct Case {
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
    const char* line;
  };
  const Case cases[] = {
      {kMsgAnnounce, 0x01000002, 5, "announce window=16777218 table=5"},
      {kMsgAnnounceMatch, 0x01000002, 1001, "announce-match window=16777218 user=1001"},
      {kMsgRelay, 0x01000004, -7, "relay window=16777220 value=-7"},
      {kMsgPlayerDetail, 0x01000004, 7, "detail-request window=16777220 user=7"},
      // The cookie is a 32-bit value; the link sign-extends lParam.
      {kMsgSignRequest, 0x01000006, -2, "sign-request target=16777222 cookie=4294967294"},
      {0x9106, 1, 2, "dropped message 0x9106: not one the hall takes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(DecodeClientMessage({c.message, c.wparam, c.lparam, 0, {}}, cipher_)), c.line);
  }
  // -2 taken as 32 unsigned bits is 0xFFFFFFFE, printed above as 4294967294; a wider cookie would
  // keep the extended sign bits and differ.
  EXPECT_EQ(
      std::get<SignRequest>(DecodeClientMessage({kMsgSignRequest, 9, -2, 0, {}}, cipher_)).cookie,
      0xFFFFFFFEu);
  // A record type with a name of its own is still dropped when it arrives from the client, and the
  // line tells its type and size.
  EXPECT_EQ(Line(Record(kTypeEnterData, Bytes(16, 0))),
            "dropped record type 1 of 16 bytes: not a record the hall takes");
}

}  // namespace
}  // namespace vemo_hall
