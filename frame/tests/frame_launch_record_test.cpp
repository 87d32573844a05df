/*
 * Checks how a '|'-separated launch record becomes a LaunchRecord and how a relaunch record is
 * built from it. The first tests call ParseLaunchRecord directly with a default port of 21406; the
 * last two go through TestApp, which must be given its command line before ParseHallCommandLine
 * reads it. Between them they pin the nine-field minimum, the defaults for absent fields, the cuts
 * for overlong text, and what a relaunch keeps or resets.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/app/launch_record.h"
#include "frame/tests/support/frame_test_app.h"

namespace {

// Takes a string rather than a char so that a multi-byte character can be repeated whole; n of
// zero or less gives an empty string.
std::string Repeat(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(LaunchRecordTest, ReadsTheFieldsWithAndWithoutQuotes) {
  for (const std::string line : {"\"7|game.host|11|22|33|1001|5|2|0|0|牌局|4200|4|64|131072\"",
                                 "7|game.host|11|22|33|1001|5|2|0|0|牌局|4200|4|64|131072"}) {
    // The record names port 4200, so the default passed here must not show up in the result.
    const LaunchParse p = ParseLaunchRecord(line, 21406);
    ASSERT_TRUE(p.ok) << line;
    const LaunchRecord& r = p.record;
    EXPECT_EQ(r.gameId, 7);
    EXPECT_STREQ(r.serverHost, "game.host");
    EXPECT_EQ(r.hallValueA, 11);
    EXPECT_EQ(r.hallWnd, 22);
    EXPECT_EQ(r.hallValueB, 33);
    EXPECT_EQ(r.userId, 1001);
    EXPECT_EQ(r.tableNo, 5);
    EXPECT_EQ(r.chair, 2);
    EXPECT_EQ(r.lookOn, 0);
    EXPECT_EQ(r.relaunched, 0);
    EXPECT_STREQ(r.displayName, "牌局");
    EXPECT_EQ(r.port, 4200);
    EXPECT_EQ(r.roomType, 4);
    EXPECT_EQ(r.roomOptions, 64);
    EXPECT_EQ(r.roomFeatures, 131072);
  }
}

TEST(LaunchRecordTest, EdgeCases) {
  struct Case {
    std::string line;
    bool ok;
    // Fields counted by the parser, also on failure: empty text counts as 1, and the count stops
    // at 30.
    int fields;
    std::string name;
    int port;
    int room_type;
  };
  // The two long names show the 127-byte limit. 200 single-byte letters keep 127, while two-byte
  // characters keep 63, or 126 bytes, because a 64th would need 128 and must not be split.
  const Case cases[] = {
      {"1|h|0|0|0|9|3|1|0", true, 9, "", 21406, 0},  // exactly nine: defaults
      {"1|h|0|0|0|9|3|1", false, 8, "", 0, 0},       // one too few
      {"\"", false, 1, "", 0, 0},                    // a lone quote reads as empty
      {"", false, 1, "", 0, 0},
      {"1|h|0|0|0|9|3|1|0|0|n|0", true, 12, "n", 21406, 0},  // port 0: the default
      {"1|h|0|0|0|9|3|1|0|0|n|x", true, 12, "n", 21406, 0},  // not a number: 0
      {"1|h|0|0|0|9|3|1|0|0|" + Repeat("a", 200), true, 11, Repeat("a", 127), 21406, 0},
      {"1|h|0|0|0|9|3|1|0|0|" + Repeat("牌", 100), true, 11, Repeat("牌", 63), 21406, 0},
      // 31 fields: the text beyond the 30th separator is ignored.
      {"1|h|0|0|0|9|3|1|0|0|n|5|6|7|8" + Repeat("|x", 15) + "|tail", true, 30, "n", 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LaunchParse p = ParseLaunchRecord(c.line, 21406);
    EXPECT_EQ(p.ok, c.ok);
    EXPECT_EQ(p.fields, c.fields);
    // On a failed parse only ok and the field count are compared; the remaining columns of those
    // rows have no effect.
    if (!p.ok) continue;
    EXPECT_EQ(p.record.displayName, c.name);
    EXPECT_EQ(p.record.port, c.port);
    EXPECT_EQ(p.record.roomType, c.room_type);
  }
}

TEST(LaunchRecordTest, HostIsCutToThirtyOneBytes) {
  // The nine fields are the minimum, so an overlong host is shortened without failing the parse or
  // shifting the fields after it.
  const LaunchParse p = ParseLaunchRecord("1|" + Repeat("h", 40) + "|0|0|0|9|3|1|0", 21406);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(std::string(p.record.serverHost), Repeat("h", 31));
}

TEST(LaunchRecordTest, RelaunchRecordParsesBackToTheSamePlace) {
  const LaunchParse first =
      ParseLaunchRecord("\"7|game.host|11|22|33|1001|5|2|1|0|牌局|0|4|64|131072\"", 21406);
  ASSERT_TRUE(first.ok);
  const std::string relaunch = BuildRelaunchRecord(first.record);
  // Three values differ from the input: lookOn goes from 1 to 0, relaunched from 0 to 1, and port
  // 0 is written as the 21406 it resolved to. The text ends at the port, which makes 12 fields.
  EXPECT_EQ(relaunch, "\"7|game.host|11|22|33|1001|5|2|0|1|牌局|21406\"");
  const LaunchParse again = ParseLaunchRecord(relaunch, 21406);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.fields, 12);
  EXPECT_EQ(again.record.gameId, 7);
  EXPECT_STREQ(again.record.serverHost, "game.host");
  EXPECT_EQ(again.record.tableNo, 5);
  EXPECT_EQ(again.record.chair, 2);
  EXPECT_EQ(again.record.lookOn, 0);
  EXPECT_EQ(again.record.relaunched, 1);
  EXPECT_STREQ(again.record.displayName, "牌局");
  EXPECT_EQ(again.record.roomType, 0);  // the hall's table data brings fields 12-14 again
}

TEST(LaunchRecordTest, ApplicationTakesTheRecordAndTheRelaunchCarriesTheCurrentSeat) {
  TestApp app;
  app.SetCommandLine("\"7|game.host|11|22|33|1001|5|2|0|0|牌局|0|4|64|131072\"");
  ASSERT_TRUE(app.ParseHallCommandLine());
  EXPECT_EQ(app.GetLaunchFailure(), LaunchFailure::kNone);
  EXPECT_EQ(app.GetUserID(), 1001);
  EXPECT_EQ(app.GetTableNO(), 5);
  EXPECT_EQ(app.GetChairNO(), 2);
  EXPECT_EQ(app.GetServerPort(), 21406);
  EXPECT_EQ(app.GetRoomType(), 4);
  EXPECT_EQ(app.GetRoomOptions(), 64);
  EXPECT_EQ(app.GetRoomFeatures(), 131072);
  EXPECT_TRUE(app.IsRandomRoom());
  EXPECT_TRUE(app.IsReplayRecordingEnabled());
  // Moves the user after parsing, so the record built next must say 9 and 3 instead of the 5 and 2
  // it was launched with.
  app.SetTableNO(9);
  app.SetChairNO(3);
  EXPECT_EQ(app.BuildRelaunchRecord(), "\"7|game.host|11|22|33|1001|9|3|0|1|牌局|21406\"");
}

TEST(LaunchRecordTest, TooFewFieldsFailsAndOfflineNeedsNoRecord) {
  TestApp app;
  app.SetCommandLine("1|2|3");
  EXPECT_FALSE(app.ParseHallCommandLine());
  EXPECT_EQ(app.GetLaunchFailure(), LaunchFailure::kTooFewFields);
  // The three-field command line is still set, so success here shows that offline mode does not
  // depend on it, and that the earlier failure code is cleared.
  app.SetRunMode(RUN_MODE_OFFLINE);
  EXPECT_TRUE(app.ParseHallCommandLine());
  EXPECT_EQ(app.GetLaunchFailure(), LaunchFailure::kNone);
  EXPECT_EQ(app.GetTableNO(), -1);
}

}  // namespace
