// The replay maker against the stand-in server on loopback: two whole deals with three
// automatic players, written as a replay file that the reader takes and whose records, played
// by the replay board into the frame's notification chain, are the server's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tests/support/widget_fixture.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "tools/replay_maker/replay_maker.h"

namespace {

constexpr uint32_t kGameStart = 211040, kGameResult = 211080, kPlayerSeated = 211011;
const char* const kKeyHex = "00112233445566778899aabbccddeeff";

// Notes each code before handing the call on to the base handler, so the list keeps arrival order
// while the frame's normal handling still runs.
class RecordingHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    codes.push_back(code);
    bytes += length;
    return CNotifyHandler::OnNotify(code, data, length);
  }
  std::vector<uint32_t> codes;
  size_t bytes = 0;
};

// Gives the frame the recording handler in place of its own, so whatever the replay board sends
// into the chain ends up in `handler.codes`.
class ReplayApp : public TestApp {
 public:
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  RecordingHandler handler;
};

class ReplayMakerTest : public WidgetTest {
 protected:
  testsupport::TempProgramDir dir_;
  ReplayApp app_;
};

TEST_F(ReplayMakerTest, RecordsTwoDealsThatTheBoardPlaysBack) {
  conntest::StandinServer server;
  conntest::StandinConfig config;
  config.keyHex = kKeyHex;
  config.autoFill = true;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  // Names the same user id as `--user` below and has to be answered before MakeReplay runs.
  ASSERT_EQ(server.Command("autoplay 501"), "ok");

  std::string out, error;
  const std::string port = std::to_string(server.port());
  // Eleven entries, the count handed to the parser. `port` is a named string so that its c_str()
  // outlives the parsing. The `--out` name only has to parse here, as the test writes the finished
  // bytes to a file of its own later.
  const char* argv[] = {"replay_maker", "--port",  port.c_str(), "--key", kKeyHex,  "--user",
                        "501",          "--deals", "2",          "--out", "x.vrrep"};
  const auto options = ParseReplayMakerArgs(11, argv, &out, &error);
  ASSERT_TRUE(options) << error;
  const ReplayMakerResult made = MakeReplay(*options);
  ASSERT_EQ(made.error, "") << server.Log();
  EXPECT_EQ(made.deals, 2);

  const ReplayReadResult read =
      ReadReplayFile(ReplayKind::kOrdinary, made.file.data(), made.file.size(), "vemo", 3, 1);
  ASSERT_EQ(read.refusal, ReplayRefusal::kNone) << RefusalText(read.refusal);
  const ReplayStream& stream = read.stream;
  EXPECT_EQ(stream.RecordCount(), made.records);
  EXPECT_EQ(stream.SeatCount(), 4);
  EXPECT_EQ(read.userId, 501);
  // The automatic players as the server seated them.
  int automatic = 0;
  for (int chair = 0; chair < 4; ++chair) {
    ReplaySeatRecord seat;
    // Copied into a local record, so the stream's bytes need no particular alignment.
    std::memcpy(&seat, stream.SeatRecordAt(chair), sizeof seat);
    EXPECT_EQ(seat.chair, chair);
    // A negative user id marks an automatic player; with user 501 in one of the four chairs, three
    // must remain.
    if (seat.userId < 0) ++automatic;
  }
  EXPECT_EQ(automatic, 3);
  // Times never go back; two starts and two results.
  std::vector<uint32_t> codes;
  // Starting at 0 also fails a first record with a negative time.
  int32_t last = 0;
  size_t at = stream.StreamStart();
  // Walks the raw stream by offset: each step skips a record's head and its payload, and the loop
  // ends when RecordAt has no record to give. The codes gathered here are the expected list for
  // the playback below.
  while (const std::optional<ReplayRecordView> r = stream.RecordAt(at)) {
    EXPECT_GE(r->timeMs, last);
    last = r->timeMs;
    codes.push_back(static_cast<uint32_t>(r->code));
    at += sizeof(ReplayRecordHead) + r->length;
  }
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kGameStart), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kGameResult), 2);
  // A lower bound only: each of the three automatic players must be seated, and further seatings
  // do no harm.
  EXPECT_GE(std::count(codes.begin(), codes.end(), kPlayerSeated), 3);
  // The recording must stop on the second deal's result, with nothing trailing it.
  EXPECT_EQ(codes.back(), kGameResult);

  // The board plays every record, in order, into the frame's chain.
  const std::string path =
      dir_.Write("made.vrrep", std::string(made.file.begin(), made.file.end()));
  auto* board = new CReplayBoard;
  objects_->AddObject(board, nullptr);
  board->LoadFile(path.c_str());
  ASSERT_TRUE(app_.IsReplayMode());
  EXPECT_EQ(app_.GetSeatName(0), "录像员501");
  // Seeking to the record count goes past the last record, so the comparison below catches a code
  // that is lost, doubled or out of order on the way through the chain.
  board->SeekTo(stream.RecordCount());
  EXPECT_EQ(app_.handler.codes, codes);
  EXPECT_EQ(board->GetCurrentTime(), stream.TotalMs());
}

TEST(ReplayMakerArgs, RefusesWhatItCannotUse) {
  std::string out, error;
  // In order: no options, no `--out`, port 0, a key of one byte, chair 4 where chairs run from 0
  // to 3, `--deals` without its value, and an unknown option.
  const std::vector<std::vector<const char*>> bad = {
      {"m"},
      {"m", "--port", "1", "--key", kKeyHex},
      {"m", "--port", "0", "--key", kKeyHex, "--out", "f"},
      {"m", "--port", "1", "--key", "00", "--out", "f"},
      {"m", "--port", "1", "--key", kKeyHex, "--out", "f", "--chair", "4"},
      {"m", "--port", "1", "--key", kKeyHex, "--out", "f", "--deals"},
      {"m", "--port", "1", "--key", kKeyHex, "--out", "f", "--color", "red"},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseReplayMakerArgs(static_cast<int>(args.size()), args.data(), &out, &error))
        << args.size();
  }
  const std::vector<const char*> good = {"m",       "--port",  "21406", "--key",   kKeyHex, "--out",
                                         "f.vrrep", "--chair", "2",     "--deals", "3"};
  const auto options =
      ParseReplayMakerArgs(static_cast<int>(good.size()), good.data(), &out, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->port, 21406);
  EXPECT_EQ(options->chair, 2);
  EXPECT_EQ(options->deals, 3);
  // 32 hex digits make 16 bytes, and the last pair, "ff", must land in the last byte.
  EXPECT_EQ(options->key.size(), 16u);
  EXPECT_EQ(options->key[15], 0xFF);
  EXPECT_EQ(out, "f.vrrep");
}

}  // namespace
