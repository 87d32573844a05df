// The records the hall packs, against hex dumps of their fields' offsets, the launch record it
// starts the client with, and its cipher against a published AES-128 vector.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "standin/hall/hall_answers.h"
#include "standin/hall/hall_cipher.h"
#include "standin/hall/hall_launch.h"
#include "standin/hall/hall_records.h"

namespace vemo_hall {
namespace {

// "bytes=N", then each 16-byte row that holds a nonzero byte as "oooo: xx xx ...".
std::string Dump(const Bytes& bytes) {
  // The size line comes first because all-zero rows are left out: a record that is too short or
  // too long still fails to match even when the difference lies wholly in zero bytes.
  std::string text = "bytes=" + std::to_string(bytes.size()) + "\n";
  for (size_t row = 0; row < bytes.size(); row += 16) {
    bool any = false;
    // The second bound lets the last row be shorter than 16 bytes, as for the 444-byte room block,
    // whose final row holds 12.
    for (size_t i = row; i < row + 16 && i < bytes.size(); ++i) any = any || bytes[i] != 0;
    if (!any) continue;
    char head[24];
    std::snprintf(head, sizeof head, "%04zx:", row);
    text += head;
    for (size_t i = row; i < row + 16 && i < bytes.size(); ++i) {
      // A space, two hex digits and the NUL fill these four bytes exactly, so a longer format
      // needs a larger buffer.
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

// The range is not checked: offset + size must not pass the end of bytes. That is why a size is
// asserted with ASSERT_EQ, which ends the test, before the first cut.
Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
  return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
}

// A sample whose numbers show byte order in a dump: 1001 is 0x3e9 and packs as e9 03 00 00, and
// 5000 is 0x1388 and packs as 88 13 00 00. Tests that need several players change only the user,
// so each record stays distinct.
PlayerFields Player() {
  PlayerFields p;
  p.user = 1001;
  p.flags = 0x1001;
  p.status = 12;
  p.name = "玩家a";
  p.second_name = "b";
  p.sex = 1;
  p.silver = 5000;
  p.table = 5;
  p.chair = 2;
  p.look_on = 1;
  return p;
}

TEST(HallRecordsTest, PlayerRecord) {
  // The name starts at byte 20, where each Chinese character takes two bytes in GBK (cd e6, bc d2)
  // before the 61 of "a". The second name follows at 52, sex at 68, silver at 80, and table, chair
  // and look_on at 140, 144 and 148.
  EXPECT_EQ(Dump(PackPlayerRecord(Player())),
            "bytes=320\n"
            "0000: e9 03 00 00 01 10 00 00 0c 00 00 00 00 00 00 00\n"
            "0010: 00 00 00 00 cd e6 bc d2 61 00 00 00 00 00 00 00\n"
            "0030: 00 00 00 00 62 00 00 00 00 00 00 00 00 00 00 00\n"
            "0040: 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00\n"
            "0050: 88 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "0080: 00 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00\n"
            "0090: 02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00\n");
}

TEST(HallRecordsTest, TextsAreCutOnACharacterBoundaryAndTerminated) {
  PlayerFields p;
  p.name = "a";
  // The single-byte "a" makes 31 bytes end just after the fifteenth character, 1 + 15 * 2, so the
  // next byte would be the first half of the sixteenth.
  for (int i = 0; i < 20; ++i) p.name += "玩";  // 41 bytes for a 32-byte field
  p.second_name = std::string(20, 'x');
  const Bytes b = PackPlayerRecord(p);
  EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 51), p.name.substr(0, 31));
  EXPECT_EQ(b[51], 0);  // no half character, and the NUL
  // The second name has 16 bytes, 52 to 67, so 15 of the 20 letters fit before the NUL.
  EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 67), std::string(15, 'x'));
  EXPECT_EQ(b[67], 0);
}

TEST(HallRecordsTest, RoomAndTableBlocks) {
  RoomFields r;
  r.room_id = 7;
  r.area_id = 3;
  r.room_type = 4;
  r.server_name = "S";
  r.web_host = "127.0.0.1:80";
  r.notify_host = "N";
  r.room_name = "R";
  r.notify_interval = 30;
  r.room_options = 0x40;
  r.match_param = 9;
  r.enter_param = 8;
  r.room_features = 0x40000;
  r.name_list_flag = 1;
  // The four texts start 64 bytes apart, at 20, 84, 148 and 212, and the numbers resume at 288.
  // The feature bits 0x40000 show as 00 00 04 00 at 308, and the name list flag stands at 320.
  EXPECT_EQ(Dump(PackRoomBlock(r)),
            "bytes=444\n"
            "0000: 07 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00\n"
            "0010: 04 00 00 00 53 00 00 00 00 00 00 00 00 00 00 00\n"
            "0050: 00 00 00 00 31 32 37 2e 30 2e 30 2e 31 3a 38 30\n"
            "0090: 00 00 00 00 4e 00 00 00 00 00 00 00 00 00 00 00\n"
            "00d0: 00 00 00 00 52 00 00 00 00 00 00 00 00 00 00 00\n"
            "0120: 1e 00 00 00 40 00 00 00 09 00 00 00 00 00 00 00\n"
            "0130: 08 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00\n"
            "0140: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n");
  // The table number is at 0, the player count at 8 and the spectator count at 12; the zero word
  // at 4 belongs to the layout, so the counts do not follow the table directly.
  EXPECT_EQ(Dump(PackTableBlock(5, 2, 1)),
            "bytes=176\n"
            "0000: 05 00 00 00 00 00 00 00 02 00 00 00 01 00 00 00\n");
}

TEST(HallRecordsTest, TableDataIsTheBlocksThenPlayersSpectatorsAndNames) {
  RoomFields room;
  room.room_id = 7;
  // Three different users make the records unequal, so a swapped order fails the slice comparisons
  // below.
  PlayerFields a = Player(), b = Player(), look = Player();
  b.user = 7;
  look.user = 500;
  const Bytes table = PackTableBlock(5, 2, 1);
  const Bytes without = PackTableData(room, table, {a, b}, {look}, "a|b||c");
  EXPECT_EQ(without.size(), 444u + 176 + 3 * 320);  // no list while the flag is clear
  // The flag does two things: it adds the 360-byte list at the end and is itself packed into the
  // room block, so the block compared below has to be packed after this line.
  room.name_list_flag = 1;
  const Bytes data = PackTableData(room, table, {a, b}, {look}, "a|b||c");
  ASSERT_EQ(data.size(), 444u + 176 + 3 * 320 + 360);
  EXPECT_EQ(Slice(data, 0, 444), PackRoomBlock(room));
  EXPECT_EQ(Slice(data, 444, 176), table);
  // Records follow the two blocks at 444 + 176 = 620 and then every 320 bytes, so the spectator is
  // at 1260 and the list at 1580.
  EXPECT_EQ(Slice(data, 620, 320), PackPlayerRecord(a));
  EXPECT_EQ(Slice(data, 940, 320), PackPlayerRecord(b));
  EXPECT_EQ(Slice(data, 1260, 320), PackPlayerRecord(look));
  EXPECT_EQ(Dump(Slice(data, 1580, 360)),
            "bytes=360\n"
            "0000: 61 7c 62 7c 7c 63 00 00 00 00 00 00 00 00 00 00\n");
}

TEST(HallRecordsTest, MatchData) {
  RoomFields room;
  room.room_id = 7;
  PlayerFields self;
  self.user = 1001;
  self.table = 5;
  self.chair = 2;
  // Each part keeps its own inner layout after the move: the own record at 748 has its table at
  // 748 + 140 = 888, which is 0x378 in the dump. The match info puts its name at 1068 + 72 = 1140
  // and its address at 1068 + 200 = 1268.
  EXPECT_EQ(Dump(PackMatchData(room, PackTableBlock(5, 1, 0), self, {"比赛", "http://a/", 2, 3})),
            "bytes=2548\n"
            "0000: 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"  // room part, 572 bytes
            "0230: 00 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00\n"  // table block at 572
            "0240: 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00\n"
            "02e0: 00 00 00 00 00 00 00 00 00 00 00 00 e9 03 00 00\n"  // own record at 748
            "0370: 00 00 00 00 00 00 00 00 05 00 00 00 02 00 00 00\n"
            "0420: 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00\n"  // match info at 1068
            "0430: 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"  // fee type 2, fee 3
            "0470: 00 00 00 00 b1 c8 c8 fc 00 00 00 00 00 00 00 00\n"  // the name at +72
            "04f0: 00 00 00 00 68 74 74 70 3a 2f 2f 61 2f 00 00 00\n");
}

TEST(HallRecordsTest, PlayerLeftAndSignReply) {
  // The first argument leads the record, low byte first, followed by user, table and chair; chair
  // 0 cannot be told from padding here.
  EXPECT_EQ(Dump(PackPlayerLeft(0x01234567, 7, 5, 0)),
            "bytes=16\n"
            "0000: 67 45 23 01 07 00 00 00 05 00 00 00 00 00 00 00\n");
  // The text starts at 8, after a zero word, and the last argument fills the final four bytes, at
  // 268.
  EXPECT_EQ(Dump(PackSignReply(1001, "s1gn", 0xDEADBEEF)),
            "bytes=272\n"
            "0000: e9 03 00 00 00 00 00 00 73 31 67 6e 00 00 00 00\n"
            "0100: 00 00 00 00 00 00 00 00 00 00 00 00 ef be ad de\n");
}

TEST(HallRecordsTest, AnswersFromTheSettings) {
  HallSettings s;
  s.launch.user = 1001;
  s.launch.table = 5;
  s.launch.chair = 2;
  s.room.id = 7;
  HallPerson other, look;
  other.user = 7;
  look.user = 500;
  look.chair = 1;
  s.players.push_back(other);
  s.look_ons.push_back(look);
  const Bytes data = TableDataOf(s, "127.0.0.1:99");
  // Three records for two listed people: the hall's own user is added from the launch settings. No
  // name list follows, as its flag is clear.
  ASSERT_EQ(data.size(), 444u + 176 + 3 * 320);
  RoomFields room = RoomOf(s, "127.0.0.1:99");
  EXPECT_EQ(room.web_host, "127.0.0.1:99");
  EXPECT_EQ(room.notify_host, "127.0.0.1:99");
  // With no counts set they are worked out: the own user and one listed player give 2, and one
  // listed spectator gives 1.
  EXPECT_EQ(Slice(data, 444, 176), PackTableBlock(5, 2, 1));
  EXPECT_EQ(Slice(data, 620, 320), PackPlayerRecord(SelfOf(s)));  // the own record leads
  // The second argument replaces the launch chair, 2, in the own record, and TableDataOf passes
  // its third argument on in the same way.
  const PlayerFields moved = SelfOf(s, 3);
  EXPECT_EQ(moved.chair, 3);
  EXPECT_EQ(Slice(TableDataOf(s, "", 3), 620, 320), PackPlayerRecord(moved));
  ASSERT_TRUE(FindUserRecord(s, 500));
  // Nothing in this test sets look_on for user 500, yet the record found for a listed spectator
  // carries 1.
  EXPECT_EQ(FindUserRecord(s, 500)->look_on, 1);
  EXPECT_FALSE(FindUserRecord(s, 501));

  s.launch.look_on = 1;  // a spectator's own record leads the spectators
  s.look_on_count = 9;   // the counts a setting names, whatever is sent
  const Bytes watching = TableDataOf(s, "");
  // The own user now counts as a spectator, which leaves one player, while the 9 set above
  // replaces the real count of two. With a single player record at 620, the spectators begin at
  // 940.
  EXPECT_EQ(Slice(watching, 444, 176), PackTableBlock(5, 1, 9));
  EXPECT_EQ(Slice(watching, 940, 320), PackPlayerRecord(SelfOf(s)));
  EXPECT_EQ(MatchDataOf(s, "").size(), kMatchDataBytes);
}

TEST(HallLaunchTest, FifteenQuotedFields) {
  HallLaunch l;
  l.game_id = 31;
  l.server_host = "game.host";
  l.value_a = 11;
  l.value_b = 33;
  l.user = 1001;
  l.table = 5;
  l.chair = 2;
  l.look_on = 1;
  l.display_name = "牌局";
  l.server_port = 4100;
  l.room_type = 4;
  l.room_options = 64;
  l.room_features = 0x20000;
  // The window value is written in decimal between value_a and value_b: 0x01234568 is 19088744.
  // Fields are told apart by position alone, so a bar inside a text would shift all that follow;
  // LoadHallSettings refuses such a DisplayName.
  EXPECT_EQ(BuildLaunchRecord(l, 0x01234568),
            "\"31|game.host|11|19088744|33|1001|5|2|1|0|牌局|4100|4|64|131072\"");
}

TEST(HallCipherTest, Aes128EcbWithZeroFill) {
  HallKeyBytes key;
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i);
  const HallCipher cipher(key);
  const Bytes plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                       0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const auto block = cipher.Encipher(plain);
  ASSERT_TRUE(block);
  EXPECT_EQ(Dump(*block),
            "bytes=16\n"
            "0000: 69 c4 e0 d8 6a 7b 04 30 d8 cd b7 80 70 b4 c5 5a\n");
  Bytes seventeen = plain;
  seventeen.push_back(0x42);
  const auto two = cipher.Encipher(seventeen);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 32u);  // zero-filled, no extra block
  // ECB enciphers each block on its own, so the first half equals the single block above whatever
  // follows it.
  EXPECT_EQ(Slice(*two, 0, 16), *block);
  const auto back = cipher.Decipher(*two);
  ASSERT_TRUE(back);
  // Decipher cannot tell fill from data and returns all 32 bytes, so the real length of 17 has to
  // be known from elsewhere.
  Bytes filled = seventeen;
  filled.resize(32, 0);
  EXPECT_EQ(*back, filled);
  EXPECT_FALSE(cipher.Decipher(seventeen));  // not whole blocks
}

}  // namespace
}  // namespace vemo_hall
