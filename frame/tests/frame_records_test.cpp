// Byte layouts of the frame's records, written out by offset, and the conversion between the
// hall's player record and the server's compact one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frame/records/hall_records.h"
#include "frame/records/replay_records.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"

namespace {

// One expected field: a little-endian word or a text (the rest of the field zero).
struct Field {
  // Counted in bytes from the start of the record, not from the previous field.
  size_t offset;
  std::variant<int32_t, std::string> value;
};

// A distinct word per field, with four nonzero bytes so that width and byte order show.
constexpr int32_t V(int n) { return 0x11223300 + n; }

// Taking the array by reference lets the compiler deduce the field's size, so a call cannot pass a
// wrong one, and a plain pointer does not compile.
template <size_t N>
void SetText(char (&field)[N], const char* text) {
  plat::CopyField(field, N, text);
}

// The record's bytes must be exactly the listed fields over zeros, in a record of size bytes.
template <typename T>
void ExpectLayout(const T& record, size_t size, const std::vector<Field>& fields) {
  // The size is checked first because the copy below reads size bytes from the record. A failed
  // ASSERT leaves only this helper; the calling test goes on with its next statement.
  ASSERT_EQ(sizeof(T), size);
  // Starting from zeros makes each byte that no field lists an expectation too: a value that lands
  // in a gap, or a field missing from the list, shows up as a difference.
  std::vector<uint8_t> want(size, 0);
  for (const Field& f : fields) {
    if (const int32_t* word = std::get_if<int32_t>(&f.value)) {
      ASSERT_LE(f.offset + 4, size);
      // The word is made unsigned so the shifts are plain bit moves for negative values as well.
      // V(10), which is 0x1122330A, becomes the bytes 0A 33 22 11 in rising offsets, whatever the
      // byte order of the machine running the test.
      const uint32_t u = static_cast<uint32_t>(*word);
      for (int i = 0; i < 4; ++i) want[f.offset + i] = static_cast<uint8_t>(u >> (8 * i));
    } else {
      const std::string& text = std::get<std::string>(f.value);
      // The extra byte is the terminating zero, which must also fit in the record. It is not
      // copied, since the zero fill already provides it.
      ASSERT_LE(f.offset + text.size() + 1, size);
      std::memcpy(want.data() + f.offset, text.data(), text.size());
    }
  }
  std::vector<uint8_t> got(size);
  std::memcpy(got.data(), &record, size);
  std::ostringstream diffs;
  int shown = 0;
  for (size_t i = 0; i < size; ++i) {
    if (got[i] == want[i]) continue;
    // shown counts all differing bytes, but only the first twelve are written out, which keeps the
    // message short when a shifted field upsets everything behind it.
    if (shown++ < 12)
      diffs << " +" << i << ": got " << int(got[i]) << " want " << int(want[i]) << ";";
  }
  EXPECT_EQ(shown, 0) << "differing bytes:" << diffs.str();
}

// Eight words from offset base, one per chair.
void AddChairWords(std::vector<Field>& fields, size_t base, const int32_t (&values)[8]) {
  // With base 96, the word of chair 3 is expected at 96 + 4 * 3 = 108, and the eight words end
  // before offset 128.
  for (int i = 0; i < 8; ++i) fields.push_back({base + 4 * i, values[i]});
}

// A field that is moved, widened or inserted must fail here. The texts bound their neighbours:
// name starts at 20 and secondName at 52, so name and any padding have 32 bytes, and secondName
// has 16 before sex at 68. Offsets 12 to 19 and 152 to 163 belong to no listed field and must stay
// zero.
TEST(RecordLayoutTest, SeatRecord) {
  SeatRecord r{};
  r.userId = V(1);
  r.flags = V(2);
  r.status = V(3);
  SetText(r.name, "玩家一号");
  SetText(r.secondName, "second");
  r.sex = V(4);
  r.value = V(5);
  r.characterId = V(6);
  r.silver = V(7);
  r.level = V(8);
  SetText(r.levelName, "level");
  r.score = V(9);
  r.minutes = V(10);
  r.brokenGames = V(11);
  r.netSpeed = V(12);
  r.wins = V(13);
  r.losses = V(14);
  r.draws = V(15);
  r.games = V(16);
  r.seconds = V(17);
  r.tableNo = V(18);
  r.chair = V(19);
  r.lookOn = V(20);
  r.viewFlag = V(21);
  ExpectLayout(r, 320, {{0, V(1)},      {4, V(2)},    {8, V(3)},     {20, std::string("玩家一号")},
                        {52, "second"}, {68, V(4)},   {72, V(5)},    {76, V(6)},
                        {80, V(7)},     {84, V(8)},   {88, "level"}, {104, V(9)},
                        {108, V(10)},   {112, V(11)}, {116, V(12)},  {120, V(13)},
                        {124, V(14)},   {128, V(15)}, {132, V(16)},  {136, V(17)},
                        {140, V(18)},   {144, V(19)}, {148, V(20)},  {164, V(21)}});
}

// The compact record orders its fields differently from SeatRecord: tableNo and chair follow
// status directly, and the name moves to 36. It lists no level name and no minutes, which is why
// unpacking has to supply both.
TEST(RecordLayoutTest, NetPlayerRecord) {
  NetPlayerRecord r{};
  r.userId = V(1);
  r.flags = V(2);
  r.status = V(3);
  r.tableNo = V(4);
  r.chair = V(5);
  r.sex = V(6);
  r.value = V(7);
  r.netSpeed = V(8);
  r.characterId = V(9);
  SetText(r.name, "name");
  SetText(r.secondName, "second");
  r.silver = V(10);
  r.level = V(11);
  r.score = V(12);
  r.brokenGames = V(13);
  r.wins = V(14);
  r.losses = V(15);
  r.draws = V(16);
  r.games = V(17);
  r.seconds = V(18);
  ExpectLayout(r, 136, {{0, V(1)},      {4, V(2)},    {8, V(3)},    {12, V(4)},   {16, V(5)},
                        {20, V(6)},     {24, V(7)},   {28, V(8)},   {32, V(9)},   {36, "name"},
                        {68, "second"}, {84, V(10)},  {88, V(11)},  {92, V(12)},  {96, V(13)},
                        {100, V(14)},   {104, V(15)}, {108, V(16)}, {112, V(17)}, {116, V(18)}});
}

// Both records are mostly unlisted space. In the table record only three words are set, so offset
// 4 and the bytes from 16 to 175 must read as zero.
TEST(RecordLayoutTest, HallRoomAndTableInfo) {
  HallRoomInfo room{};
  room.roomId = V(1);
  room.areaId = V(2);
  room.roomType = V(3);
  SetText(room.serverName, "server");
  SetText(room.webHost, "web.host");
  SetText(room.notifyHost, "notify.host");
  SetText(room.roomName, "room");
  room.notifyInterval = V(4);
  room.roomOptions = V(5);
  room.matchRoomParam = V(6);
  room.roomEnterParam = V(7);
  room.roomFeatures = V(8);
  room.hasNameList = V(9);
  ExpectLayout(room, 444,
               {{0, V(1)},
                {12, V(2)},
                {16, V(3)},
                {20, "server"},
                {84, "web.host"},
                {148, "notify.host"},
                {212, "room"},
                {288, V(4)},
                {292, V(5)},
                {296, V(6)},
                {304, V(7)},
                {308, V(8)},
                {320, V(9)}});

  HallTableInfo table{};
  table.tableNo = V(1);
  table.playerCount = V(2);
  table.lookOnCount = V(3);
  ExpectLayout(table, 176, {{0, V(1)}, {8, V(2)}, {12, V(3)}});
}

TEST(RecordLayoutTest, MatchInfoAndTableHeader) {
  MatchInfo info{};
  SetText(info.matchName, "比赛");
  SetText(info.awardUrlBase, "http://award/");
  ExpectLayout(info, 1480, {{72, std::string("比赛")}, {200, "http://award/"}});

  MatchTableHeader h{};
  h.roomId = V(1);
  h.matchId = V(2);
  h.tableNo = V(3);
  h.playerCount = V(4);
  // The seven words fill offsets 116 to 143, so replayText1 follows at 116 + 4 * 7 = 144 without a
  // gap.
  for (int i = 0; i < 7; ++i) h.replayWords[i] = V(10 + i);
  SetText(h.replayText1, "text one");
  SetText(h.replayText2, "text two");
  ExpectLayout(h, 244,
               {{0, V(1)},
                {4, V(2)},
                {8, V(3)},
                {12, V(4)},
                {116, V(10)},
                {120, V(11)},
                {124, V(12)},
                {128, V(13)},
                {132, V(14)},
                {136, V(15)},
                {140, V(16)},
                {144, "text one"},
                {160, "text two"}});
}

// Similar to SeatRecord at the start, but sex, value and characterId come before the name here, so
// the two cannot be copied onto each other as raw bytes. A field named word with a number, such as
// word100, carries its own byte offset in the name; the same holds for the other records in these
// tests.
TEST(RecordLayoutTest, MatchSeatRecord) {
  MatchSeatRecord r{};
  r.userId = V(1);
  r.flags = V(2);
  r.sex = V(3);
  r.value = V(4);
  r.characterId = V(5);
  SetText(r.name, "name");
  SetText(r.secondName, "second");
  r.rankTierFlag = V(6);
  r.rankTier = V(7);
  r.word100 = V(8);
  r.sortKey = V(9);
  r.rankValue = V(10);
  r.silver = V(11);
  r.wins = V(12);
  r.losses = V(13);
  r.draws = V(14);
  r.games = V(15);
  r.brokenGames = V(16);
  r.seconds = V(17);
  r.enterWord = V(18);
  ExpectLayout(r, 288, {{0, V(1)},    {4, V(2)},      {8, V(3)},    {12, V(4)},   {16, V(5)},
                        {20, "name"}, {52, "second"}, {88, V(6)},   {96, V(7)},   {100, V(8)},
                        {184, V(9)},  {188, V(10)},   {192, V(11)}, {196, V(12)}, {200, V(13)},
                        {204, V(14)}, {208, V(15)},   {212, V(16)}, {216, V(17)}, {264, V(18)}});
}

TEST(RecordLayoutTest, GameResultRecord) {
  GameResultRecord r{};
  r.playerCount = V(1);
  // The local arrays keep a second copy of the values, because AddChairWords needs the expected
  // words apart from the record being checked.
  int32_t old_score[8], old_silver[8], score_change[8], silver_change[8], level[8];
  for (int i = 0; i < 8; ++i) {
    // Each array gets its own block of ten values, so a swap of two arrays or of two chairs
    // changes the bytes: oldScore of chair 2 is V(12), oldSilver of chair 2 is V(22).
    old_score[i] = r.oldScore[i] = V(10 + i);
    old_silver[i] = r.oldSilver[i] = V(20 + i);
    score_change[i] = r.scoreChange[i] = V(30 + i);
    silver_change[i] = r.silverChange[i] = V(40 + i);
    level[i] = r.newLevel[i] = V(50 + i);
    SetText(r.levelName[i], ("lv" + std::to_string(i)).c_str());
  }
  r.keepMask = V(2);
  // The two single words stand on either side of the per-chair arrays. Offsets 224 to 255, between
  // silverChange and newLevel, are left out of the list and therefore must be zero.
  std::vector<Field> fields = {{8, V(1)}, {420, V(2)}};
  AddChairWords(fields, 96, old_score);
  AddChairWords(fields, 128, old_silver);
  AddChairWords(fields, 160, score_change);
  AddChairWords(fields, 192, silver_change);
  AddChairWords(fields, 256, level);
  // Level names are 16 bytes apart, so chair 7 has "lv7" at 288 + 16 * 7 = 400 and its slot ends
  // at 416, ahead of keepMask at 420.
  for (int i = 0; i < 8; ++i) fields.push_back({288 + 16 * size_t(i), "lv" + std::to_string(i)});
  ExpectLayout(r, 432, fields);
}

// The head and the rows are separate records with fixed sizes, 24 and 64 bytes. In a row, offsets
// 24 to 31 lie between outFlag and the name and must be zero.
TEST(RecordLayoutTest, MatchRanking) {
  MatchRankHead head{};
  head.word0 = V(1);
  head.rowCount = V(2);
  head.leadingRows = V(3);
  head.playersLeft = V(4);
  head.word16 = V(5);
  head.leadingFlag = V(6);
  ExpectLayout(head, 24, {{0, V(1)}, {4, V(2)}, {8, V(3)}, {12, V(4)}, {16, V(5)}, {20, V(6)}});

  MatchRankRow row{};
  row.userId = V(1);
  row.score = V(2);
  row.silver = V(3);
  row.sortKey = V(4);
  row.status = V(5);
  row.outFlag = V(6);
  SetText(row.name, "ranked");
  ExpectLayout(
      row, 64,
      {{0, V(1)}, {4, V(2)}, {8, V(3)}, {12, V(4)}, {16, V(5)}, {20, V(6)}, {32, "ranked"}});
}

TEST(RecordLayoutTest, HallLeaveReportWords) {
  HallLeaveReport r{};
  r.gameWindow = V(0);
  r.userId = V(1);
  r.tableNo = V(2);
  r.chair = V(3);
  r.requiredMajor = V(4);
  r.lookOn = V(5);
  r.wasPlaying = V(6);
  r.gameId = V(7);
  r.requiredMinor = V(8);
  std::vector<Field> fields;
  // The nine words are assigned above in layout order, so word i holds V(i) at offset 4 * i:
  // requiredMinor is V(8) at 32. Everything from 36 to 187 must be zero.
  for (int i = 0; i <= 8; ++i) fields.push_back({4 * size_t(i), V(i)});
  ExpectLayout(r, 188, fields);
}

// The window fields are checked as four-byte words, so they must not grow to pointer size on a
// 64-bit build; that would shift every field behind them.
TEST(RecordLayoutTest, HallPageAndSignRecords) {
  HallPageRequest page{};
  page.mainWindow = V(1);
  page.userId = V(2);
  page.gameId = V(3);
  page.hallValueA = V(4);
  page.pageFlag = V(5);
  SetText(page.url, "http://page/?a=1");
  ExpectLayout(page, 544,
               {{0, V(1)}, {4, V(2)}, {8, V(3)}, {12, V(4)}, {16, V(5)}, {20, "http://page/?a=1"}});

  // Request and reply both have the sign text at offset 8, but their second words are set through
  // different fields, and the reply adds two words after the text, at 264 and 268.
  HallSignRequest request{};
  request.userId = V(1);
  request.event = V(2);
  SetText(request.sign, "sign text");
  ExpectLayout(request, 280, {{0, V(1)}, {4, V(2)}, {8, "sign text"}});

  HallSignReply reply{};
  reply.userId = V(1);
  reply.word4 = V(2);
  SetText(reply.sign, "reply sign");
  reply.word264 = V(3);
  reply.request = V(4);
  ExpectLayout(reply, 272, {{0, V(1)}, {4, V(2)}, {8, "reply sign"}, {264, V(3)}, {268, V(4)}});

  HallPlayerLeft left{};
  left.hallWindow = V(1);
  left.userId = V(2);
  left.tableNo = V(3);
  left.chair = V(4);
  ExpectLayout(left, 16, {{0, V(1)}, {4, V(2)}, {8, V(3)}, {12, V(4)}});
}

// The table record has gaps at 12, 24 and 36 to 55 that must stay zero. The seat record resembles
// SeatRecord but has chair right after status, which puts the name at 28 instead of 20, and its
// listed fields contain no minutes or net speed.
TEST(RecordLayoutTest, ReplayTableAndSeatRecords) {
  ReplayTableRecord t{};
  t.roomId = V(1);
  t.tableNo = V(2);
  t.chairCount = V(3);
  t.roomType = V(4);
  t.silverRoom = V(5);
  t.gameNumber = V(6);
  t.banker = V(7);
  t.baseScore = V(8);
  t.multiplier = V(9);
  t.roomOptions = V(10);
  ExpectLayout(t, 216,
               {{0, V(1)},
                {4, V(2)},
                {8, V(3)},
                {16, V(4)},
                {20, V(5)},
                {28, V(6)},
                {32, V(7)},
                {56, V(8)},
                {60, V(9)},
                {64, V(10)}});

  ReplaySeatRecord s{};
  s.userId = V(1);
  s.flags = V(2);
  s.status = V(3);
  s.chair = V(4);
  s.sex = V(5);
  s.value = V(6);
  s.characterId = V(7);
  SetText(s.name, "name");
  SetText(s.secondName, "second");
  s.silver = V(8);
  s.level = V(9);
  SetText(s.levelName, "level");
  s.score = V(10);
  s.brokenGames = V(11);
  s.wins = V(12);
  s.losses = V(13);
  s.draws = V(14);
  s.games = V(15);
  s.seconds = V(16);
  ExpectLayout(s, 192,
               {{0, V(1)},
                {4, V(2)},
                {8, V(3)},
                {12, V(4)},
                {16, V(5)},
                {20, V(6)},
                {24, V(7)},
                {28, "name"},
                {60, "second"},
                {76, V(8)},
                {80, V(9)},
                {84, "level"},
                {100, V(10)},
                {104, V(11)},
                {108, V(12)},
                {112, V(13)},
                {116, V(14)},
                {120, V(15)},
                {124, V(16)}});
}

// A seat record with every field the compact record carries, and the ones it does not.
SeatRecord FullSeat() {
  SeatRecord s{};
  s.userId = 1001;
  s.flags = 0x1001;
  s.status = 3;
  // One of the values with no place in the compact record, like levelName, minutes, lookOn and
  // viewFlag. They are nonzero here so that the exact layout checks would show any of them leaking
  // through a pack and unpack.
  s.reserved12[0] = 77;
  plat::CopyField(s.name, sizeof s.name, "张三");
  plat::CopyField(s.secondName, sizeof s.secondName, "三");
  s.sex = 1;
  s.value = 55;
  s.characterId = 12;
  s.silver = 123456;
  s.level = 2;
  plat::CopyField(s.levelName, sizeof s.levelName, "old");
  s.score = -40;
  // Deliberately at odds with seconds: 7259 / 60 gives 120, so a 999 after unpacking would mean
  // the old value had been carried over.
  s.minutes = 999;
  s.brokenGames = 4;
  s.netSpeed = 80;
  s.wins = 10;
  s.losses = 11;
  s.draws = 12;
  s.games = 33;
  s.seconds = 7259;  // 120 minutes and 59 seconds
  s.tableNo = 6;
  s.chair = 3;
  s.lookOn = 1;
  s.viewFlag = 1;
  return s;
}

// The application with the level names "新手|学徒|高手" from a table data block.
void LoadLevelNames(TestApp& app) {
  app.SetCommandLine("7|host|11|22|33|1001|6|3|0|0");
  ASSERT_TRUE(app.ParseHallCommandLine());
  app.SetTableNO(6);
  app.SetChairNO(3);
  HallRoomInfo room{};
  // Set to 1 because the block carries a name list behind its records.
  room.hasNameList = 1;
  HallTableInfo table{};
  table.playerCount = 1;
  SeatRecord own{};
  own.userId = 1001;
  own.chair = 3;
  // The block is room, table, one seat for playerCount 1, and 360 bytes for the names: 444 + 176 +
  // 320 + 360 = 1300. The names therefore start at offset 940, and the zero fill ends the text,
  // since the copy below brings no terminator.
  std::vector<uint8_t> bytes(sizeof room + sizeof table + sizeof own + 360, 0);
  std::memcpy(bytes.data(), &room, sizeof room);
  std::memcpy(bytes.data() + sizeof room, &table, sizeof table);
  std::memcpy(bytes.data() + sizeof room + sizeof table, &own, sizeof own);
  const std::string names = "新手|学徒|高手";
  std::memcpy(bytes.data() + sizeof room + sizeof table + sizeof own, names.data(), names.size());
  ASSERT_TRUE(app.LoadEnterData(bytes.data(), bytes.size()));
  // Confirms that the list is split at the bars and counted from zero: index 1 is the second name.
  ASSERT_EQ(app.GetExtraString(1), "学徒");
}

TEST(PlayerRecordTest, PackCarriesTheMappedFields) {
  TestApp app;
  NetPlayerRecord out{};
  // No level names are loaded here, as packing copies the level number only. The negative score
  // checks the sign: -40 must arrive as the bytes D8 FF FF FF at offset 92.
  app.PackPlayerRecord(&out, FullSeat());
  ExpectLayout(out, 136,
               {{0, 1001},
                {4, 0x1001},
                {8, 3},
                {12, 6},
                {16, 3},
                {20, 1},
                {24, 55},
                {28, 80},
                {32, 12},
                {36, std::string("张三")},
                {68, std::string("三")},
                {84, 123456},
                {88, 2},
                {92, -40},
                {96, 4},
                {100, 10},
                {104, 11},
                {108, 12},
                {112, 33},
                {116, 7259}});
}

TEST(PlayerRecordTest, UnpackTakesLevelNameAndMinutes) {
  TestApp app;
  LoadLevelNames(app);
  NetPlayerRecord net{};
  // The input comes from PackPlayerRecord, so this test depends on the packing test above; if both
  // fail, look at packing first.
  app.PackPlayerRecord(&net, FullSeat());
  SeatRecord out{};
  // Level 2 picks the third loaded name, replacing the "old" that FullSeat held, and 7259 seconds
  // give 120 whole minutes, the remaining 59 seconds being dropped. lookOn and viewFlag are absent
  // from the expected list because the compact record has no field for them, so they must be zero
  // in out.
  app.UnpackPlayerRecord(&out, net);
  ExpectLayout(out, 320,
               {{0, 1001},
                {4, 0x1001},
                {8, 3},
                {20, std::string("张三")},
                {52, std::string("三")},
                {68, 1},
                {72, 55},
                {76, 12},
                {80, 123456},
                {84, 2},
                {88, std::string("高手")},
                {104, -40},
                {108, 120},
                {112, 4},
                {116, 80},
                {120, 10},
                {124, 11},
                {128, 12},
                {132, 33},
                {136, 7259},
                {140, 6},
                {144, 3}});

  // A level without a name in the list: an empty level name.
  net.level = 7;
  // out is reused on purpose: it still holds the third level name from the first call, so the
  // empty result proves that the old text is cleared. The list has indexes 0 to 2, and level 7
  // itself is kept as it came.
  app.UnpackPlayerRecord(&out, net);
  EXPECT_STREQ(out.levelName, "");
  EXPECT_EQ(out.level, 7);
}

}  // namespace
