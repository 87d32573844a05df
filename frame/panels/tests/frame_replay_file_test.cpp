// Replay files: the byte layout of both variants, the write → read round trip, the refusals
// of damaged files, and the paths with their name cleaning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/mem/compress.h"
#include "frame/panels/replay/replay_file.h"
#include "platform/text/dbcs.h"

namespace {

// Builds replay streams in memory, packs them with BuildFile and reads them back with
// ReadReplayFile, checking fixed byte offsets as well as decoded values. MakeStream supplies
// nearly all of the input: it lays down header, table record, seats, records and an optional state
// block in that order, with the identity from Recorder. The two clock constants are the start and
// save times that the header tests expect as numbers, for example 20240309 and 70504 for the
// start. The damage test reuses the same stream and breaks one thing per case. The last tests need
// no stream, since they cover seat packing and path building.
constexpr ReplayClock kStart = {2024, 3, 9, 7, 5, 4};
constexpr ReplayClock kSave = {2024, 3, 9, 7, 35, 59};

// Puts the separator before each byte except the first, so the text has no trailing blank. Bytes
// 16, 32 and so on start a new line, which is why the expected strings carry "\n" at those places.
std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i != 0) out += (i % 16 == 0) ? '\n' : ' ';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// These values come back as literal bytes in the header tests: gameId 0x51 is the word at offset
// 16 of the ordinary header, and userId 0x1234 appears as "34 12 00 00". Changing one here means
// changing the expected dumps too.
ReplayIdentity Recorder() {
  ReplayIdentity who;
  who.shortName = "vemo";
  who.gameId = 0x51;
  who.versionMajor = 3;
  who.versionMinor = 1;
  who.userId = 0x1234;
  who.chair = 2;
  who.matchName = "春季赛";
  who.matchId = 77;
  return who;
}

// A stream of the variant with two seats, the given records (time, code, data) and an
// optional state block.
struct Rec {
  int32_t time;
  int32_t code;
  std::string data;
};
// The count in the table record must equal the number of seat records appended, because the seats'
// total size decides where the record stream starts. Both branches therefore write a count of 2
// and loop twice.
ReplayStream MakeStream(ReplayKind kind, const std::vector<Rec>& records,
                        const std::string& state = "") {
  ReplayStream s;
  s.Begin(kind, Recorder(), kStart);
  if (kind == ReplayKind::kMatch) {
    MatchReplayTableRecord table = {};
    table.roomId = 9;
    table.matchId = 77;
    table.tableNo = 3;
    table.playerCount = 2;
    s.AppendRaw(&table, sizeof table);
    MatchReplaySeatRecord seat = {};
    for (int i = 0; i < 2; ++i) {
      seat.userId = 100 + i;
      s.AppendRaw(&seat, sizeof seat);
    }
  } else {
    ReplayTableRecord table = {};
    table.roomId = 9;
    table.tableNo = 3;
    table.chairCount = 2;
    s.AppendRaw(&table, sizeof table);
    ReplaySeatRecord seat = {};
    for (int i = 0; i < 2; ++i) {
      seat.userId = 100 + i;
      s.AppendRaw(&seat, sizeof seat);
    }
  }
  for (const Rec& r : records) s.AppendRecord(r.time, r.code, r.data.data(), r.data.size());
  // An empty state appends no block at all, and the header then keeps the offset -1, seen as "ff
  // ff ff ff" in the ordinary header dump.
  if (!state.empty()) s.AppendStateRecord(state.data(), state.size());
  return s;
}

// Covers two records at the same time and one without data. With a 12-byte head each they take 15
// + 12 + 14 = 41 bytes, and the last time, 1500, is the "dc 05 00 00" in both headers.
const std::vector<Rec> kRecords = {{0, 211040, "abc"}, {0, 211041, ""}, {1500, 211080, "xy"}};

// Asks for the same name and version that Recorder writes, so a refusal or a version flag can only
// come from the file's content.
ReplayReadResult Read(ReplayKind kind, const std::vector<uint8_t>& file) {
  return ReadReplayFile(kind, file.data(), file.size(), "vemo", 3, 1);
}

TEST(ReplayFile, OrdinaryHeaderBytes) {
  ReplayStream s = MakeStream(ReplayKind::kOrdinary, kRecords);
  const std::vector<uint8_t> file = s.BuildFile(kSave);
  ASSERT_GE(file.size(), sizeof(ReplayHeader));
  // Body: table 216 + 2 seats 384 + records (12+3) + 12 + (12+2) = 641 = 0x281.
  EXPECT_EQ(Hex(file.data(), sizeof(ReplayHeader)),
            "56 72 52 65 70 00 76 65 6d 6f 00 00 00 00 00 00\n"
            "51 00 00 00 03 00 00 00 01 00 00 00 00 00 00 00\n"
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "00 00 00 00 03 00 00 00 dc 05 00 00 ff ff ff ff\n"
            "81 02 00 00 34 12 00 00 02 00 00 00 b5 d7 34 01\n"
            "68 13 01 00 b5 d7 34 01 57 1f 01 00 00 00 00 00\n"
            "00 00 00 00 00 00 00 00 00 00 00 00");
  // 324 is the 108-byte header plus the 216-byte table record, and each ordinary seat adds 192.
  // StreamStart thus counts from the first header byte, not from the body.
  EXPECT_EQ(s.StreamStart(), 324u + 192u * 2);
  // The first record head right after the seats: time 0, code 211040, length 3.
  EXPECT_EQ(Hex(s.Bytes().data() + s.StreamStart(), 15),
            "00 00 00 00 60 38 03 00 03 00 00 00 61 62 63");
}

TEST(ReplayFile, MatchHeaderBytes) {
  ReplayStream s = MakeStream(ReplayKind::kMatch, kRecords, "HANDS");
  const std::vector<uint8_t> file = s.BuildFile(kSave);
  ASSERT_GE(file.size(), sizeof(MatchReplayHeader));
  // The short name directly after "VrRep"; the state block after 424 + 360 + 41 bytes = 825;
  // the body is 825 - 172 + 5 = 658 bytes.
  EXPECT_EQ(Hex(file.data(), 16), "56 72 52 65 70 76 65 6d 6f 00 00 00 00 00 00 00");
  // Four words from offset 48: 3 records, last time 1500, state offset 0x339 = 825 and body length
  // 0x292 = 658. The user id and the chair follow.
  EXPECT_EQ(Hex(file.data() + 48, 24),
            "03 00 00 00 dc 05 00 00 39 03 00 00 92 02 00 00\n"
            "34 12 00 00 02 00 00 00");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 72)), "春季赛");
  // Dates and times are stored as decimal numbers: 0x0134d7b5 is 20240309, 0x11368 is 70504 for
  // 07:05:04 and 0x11f57 is 73559 for 07:35:59. The last word is match id 77.
  EXPECT_EQ(Hex(file.data() + 136, 20),
            "b5 d7 34 01 68 13 01 00 b5 d7 34 01 57 1f 01 00\n"
            "4d 00 00 00");
  EXPECT_EQ(s.StreamStart(), 424u + 180u * 2);
}

TEST(ReplayFile, RoundTripBothVariants) {
  for (ReplayKind kind : {ReplayKind::kOrdinary, ReplayKind::kMatch}) {
    for (const std::string state : {"", "HANDS-OF-FOUR"}) {
      ReplayStream s = MakeStream(kind, kRecords, state);
      const std::vector<uint8_t> file = s.BuildFile(kSave);
      ReplayReadResult r = Read(kind, file);
      ASSERT_EQ(r.refusal, ReplayRefusal::kNone) << RefusalText(r.refusal);
      // Bytes includes the header, so this also compares the count, offsets and times that the
      // stream holds after BuildFile.
      EXPECT_EQ(r.stream.Bytes(), s.Bytes());
      EXPECT_FALSE(r.versionDiffers);
      EXPECT_EQ(r.userId, 0x1234);
      EXPECT_EQ(r.chair, 2);
      size_t length = 0;
      const uint8_t* block = r.stream.StateRecord(&length);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), length), state);
      // The records walk back out as written.
      size_t at = r.stream.StreamStart();
      for (const Rec& want : kRecords) {
        auto got = r.stream.RecordAt(at);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->timeMs, want.time);
        EXPECT_EQ(got->code, want.code);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got->data), got->length), want.data);
        // Records have no index, so the next one is found only by adding the 12-byte head and the
        // data length. In the match variant the walk goes 784, 799, 811, 825.
        at += sizeof(ReplayRecordHead) + got->length;
      }
      // Here the position is the end of the records. When a state block follows, it is that
      // block's first byte, which must not be taken for another record.
      EXPECT_FALSE(r.stream.RecordAt(at));
      EXPECT_EQ(r.stream.SeatRecordAt(2), nullptr);
      EXPECT_NE(r.stream.SeatRecordAt(1), nullptr);
    }
  }
}

// The file carries 3.1 and the reader asks for 3.2. A differing version is reported beside the
// content, not treated as a refusal.
TEST(ReplayFile, OtherVersionIsReadAndFlagged) {
  const std::vector<uint8_t> file = MakeStream(ReplayKind::kOrdinary, kRecords).BuildFile(kSave);
  ReplayReadResult r =
      ReadReplayFile(ReplayKind::kOrdinary, file.data(), file.size(), "vemo", 3, 2);
  EXPECT_EQ(r.refusal, ReplayRefusal::kNone);
  EXPECT_TRUE(r.versionDiffers);
  EXPECT_EQ(r.fileMajor, 3);
  EXPECT_EQ(r.fileMinor, 1);
}

// A damaged file: the stream is changed before it is packed, or the file's bytes after.
struct Damage {
  const char* what;
  ReplayKind kind;
  // Runs before BuildFile, so the change is packed like valid content and only the reader's checks
  // of the content can catch it.
  std::function<void(ReplayStream&)> stream;
  // Runs on the finished bytes, which suits header fields that BuildFile writes itself and cuts in
  // the packed body.
  std::function<void(std::vector<uint8_t>&)> file;
  ReplayRefusal want;
};

// Copies four bytes in the machine's own order, with no need for alignment. The caller must keep
// at + 4 within the file.
void SetFileWord(std::vector<uint8_t>& f, size_t at, int32_t v) { std::memcpy(&f[at], &v, 4); }

TEST(ReplayFile, DamagedFilesAreRefusedWithNothingRead) {
  const ReplayKind kO = ReplayKind::kOrdinary, kM = ReplayKind::kMatch;
  // The generic parameter lets one lambda fill both function members, whose argument types differ.
  auto none = [](auto&) {};
  // Offsets differ by variant: record count, state offset and body length sit at 52, 60 and 64 in
  // the ordinary header, and at 48, 56 and 60 in the match header. Sizes 107 and 171 are one byte
  // below the 108 and 172 byte headers, and 642 and 640 surround the true body length of 641. A
  // record length of -12 cancels the 12-byte head, so a walk that accepted it would stay on the
  // same record.
  const std::vector<Damage> cases = {
      {"shorter than the header", kO, none, [](auto& f) { f.resize(107); },
       ReplayRefusal::kTooShort},
      {"match file shorter than its header", kM, none, [](auto& f) { f.resize(171); },
       ReplayRefusal::kTooShort},
      {"no magic", kO, none, [](auto& f) { f[0] = 'X'; }, ReplayRefusal::kNotReplay},
      {"ordinary magic without its zero", kO, none, [](auto& f) { f[5] = 'v'; },
       ReplayRefusal::kNotReplay},
      {"another game", kO, none, [](auto& f) { f[6] = 'x'; }, ReplayRefusal::kWrongGame},
      {"longer name in the match field", kM, none, [](auto& f) { f[9] = 'x'; },
       ReplayRefusal::kWrongGame},
      {"name filling its field", kO, none, [](auto& f) { std::memset(&f[6], 'v', 10); },
       ReplayRefusal::kWrongGame},
      {"body above 64 MiB", kO, none, [](auto& f) { SetFileWord(f, 64, (64 << 20) + 1); },
       ReplayRefusal::kBodyLength},
      {"negative body", kM, none, [](auto& f) { SetFileWord(f, 60, -5); },
       ReplayRefusal::kBodyLength},
      {"body length one more than the stream", kO, none, [](auto& f) { SetFileWord(f, 64, 642); },
       ReplayRefusal::kBodyDamaged},
      {"body length one less than the stream", kO, none, [](auto& f) { SetFileWord(f, 64, 640); },
       ReplayRefusal::kBodyDamaged},
      {"body longer than the bytes could unpack to", kM, none,
       [](auto& f) { SetFileWord(f, 60, 16 << 20); }, ReplayRefusal::kBodyDamaged},
      {"truncated body", kO, none, [](auto& f) { f.resize(f.size() - 3); },
       ReplayRefusal::kBodyDamaged},
      {"nine seats", kO, [](ReplayStream& s) { s.SetWord(108 + 8, 9); }, none,
       ReplayRefusal::kSeats},
      {"seats beyond the body", kM, [](ReplayStream& s) { s.SetWord(172 + 12, 8); }, none,
       ReplayRefusal::kSeats},
      {"state offset past the end", kO, [](ReplayStream& s) { s.SetWord(60, 5000); }, none,
       ReplayRefusal::kStateOffset},
      {"state offset inside the seats", kM, [](ReplayStream& s) { s.SetWord(56, 200); }, none,
       ReplayRefusal::kStateOffset},
      {"one record more counted", kO, [](ReplayStream& s) { s.SetWord(52, 4); }, none,
       ReplayRefusal::kRecords},
      {"one record fewer counted", kM, [](ReplayStream& s) { s.SetWord(48, 2); }, none,
       ReplayRefusal::kRecords},
      {"negative count", kO, [](ReplayStream& s) { s.SetWord(52, -1); }, none,
       ReplayRefusal::kRecords},
      {"record length past the stream", kO,
       [](ReplayStream& s) { s.SetWord(s.StreamStart() + 8, 1 << 30); }, none,
       ReplayRefusal::kRecords},
      {"record before time 0", kO, [](ReplayStream& s) { s.SetWord(s.StreamStart(), -1); }, none,
       ReplayRefusal::kRecords},
      {"negative record length", kM, [](ReplayStream& s) { s.SetWord(s.StreamStart() + 8, -12); },
       none, ReplayRefusal::kRecords},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayStream s = MakeStream(c.kind, kRecords);
    c.stream(s);
    std::vector<uint8_t> file = s.BuildFile(kSave);
    // BuildFile writes the body length; a case that changes it comes after.
    c.file(file);
    ReplayReadResult r = Read(c.kind, file);
    EXPECT_EQ(r.refusal, c.want) << RefusalText(r.refusal);
    // The file did hold user 0x1234 and chair 2, so the zeros below show that nothing from a
    // refused file reaches the result, even when its header was readable.
    EXPECT_TRUE(r.stream.Empty());
    EXPECT_EQ(r.userId, 0);
    EXPECT_EQ(r.chair, 0);
  }
}

TEST(ReplayFile, EmptyStreamAndStreamAccessorsStayInside) {
  ReplayStream empty;
  // Starts at 7 so that the check below proves StateRecord writes 0 itself when there is no block.
  size_t length = 7;
  EXPECT_EQ(empty.StateRecord(&length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(empty.TableRecord(), nullptr);
  EXPECT_EQ(empty.SeatRecordAt(0), nullptr);
  EXPECT_FALSE(empty.RecordAt(0));
  EXPECT_EQ(empty.RecordCount(), 0);
  // A stream without records is a valid file.
  ReplayStream s = MakeStream(ReplayKind::kMatch, {});
  ReplayReadResult r = Read(ReplayKind::kMatch, s.BuildFile(kSave));
  EXPECT_EQ(r.refusal, ReplayRefusal::kNone);
  EXPECT_EQ(r.stream.RecordCount(), 0);
}

TEST(ReplayFile, MatchSeatPacksBothWays) {
  MatchSeatRecord seat = {};
  seat.userId = 5;
  seat.sex = 1;
  plat::CopyField(seat.name, sizeof seat.name, "张三");
  seat.rankTier = 6;
  seat.word100 = 7;
  seat.enterWord = 8;
  seat.sortKey = 9;
  seat.rankValue = 10;
  seat.silver = 11;
  seat.brokenGames = 12;
  seat.seconds = 99;  // not carried
  const MatchReplaySeatRecord packed = PackMatchReplaySeat(seat);
  EXPECT_EQ(packed.rankTier, 6);
  EXPECT_EQ(packed.enterWord, 8);
  EXPECT_EQ(packed.brokenGames, 12);
  EXPECT_STREQ(packed.name, "张三");
  MatchSeatRecord back = {};
  // Set beforehand to a value other than the 99 above: the packed record has no place for seconds,
  // so unpacking must leave the target's own value alone.
  back.seconds = 42;
  UnpackMatchReplaySeat(packed, &back);
  EXPECT_EQ(back.sortKey, 9);
  EXPECT_EQ(back.rankValue, 10);
  EXPECT_EQ(back.silver, 11);
  EXPECT_EQ(back.seconds, 42);
  EXPECT_STREQ(back.name, "张三");
}

TEST(ReplayFile, NamesCannotLeaveTheReplayFolder) {
  struct Case {
    std::string in, out;
  };
  // A single dot stays, but a double dot becomes two underscores, so "..\\..\\" gives 2 + 1 + 2 +
  // 1 = 6 of them. Bytes must be read as two-byte characters: 0x5c after 0x81 is a trail byte and
  // is kept, and a lead byte at the very end has no partner to read.
  const std::vector<Case> cases = {
      {"vemo", "vemo"},
      {"a/b\\c", "a_b_c"},
      {"..\\..\\etc", "______etc"},
      {"a.b", "a.b"},
      {"c:x", "c_x"},
      {std::string("t\x01\x1f\x7fz"), "t___z"},
      {"春\x81\x5c", "春\x81\x5c"},  // a two-byte character whose trail is '\\'
      {"\x81", "\x81"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(c.in), c.out) << c.in;
  EXPECT_EQ(ReplayFolder("/r/", 42, "升级/x"), "/r/replays\\42\\升级_x\\");
  // Two underscores come from the cleaned "..", the third joins name and date. Month, day and hour
  // are not padded with zeros.
  EXPECT_EQ(ReplayFileName("..", kSave), "___2024年3月9日7时35分59秒.vrrep");
  EXPECT_EQ(ReplayUserNamePath("/r/", 42), "/r/replays\\42\\user.text");
  EXPECT_EQ(ReplayIconPath("/r/", "升级"), "/r/replays\\skins\\ico_升级.pps");
}

}  // namespace
