// test-label: threads
// The kit's test client in the tournament of the real vemo-server on loopback, recording: it
// enters the match, signs up and reports ready at the start; the server arranges its table with
// three automatic players and plays the client's chair too. The match's table notice
// begins the recording, and the file it saves at the deal's result holds exactly the deal's
// start, the table states and the table messages the client was sent after it, and the result
// last; no chat notice tells of it.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cardkit/net/card_requests.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "engine/core/util/engine_util.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/request_codes.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/panels/replay/replay_file.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "net/conn/ksl_record.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/text/gbk.h"

namespace {

using kittest::KitTestClient;

constexpr int kOwn = 1001;
constexpr uint32_t kMatchTable = 211150, kMatchStart = 211199, kSignUpOk = 211203;
constexpr uint32_t kTableMessage = 229500;

struct Seen {
  uint32_t code;
  std::vector<uint8_t> body;
  bool operator==(const Seen&) const = default;
};

class MatchRecordE2e : public WidgetTest {
 protected:
  MatchRecordE2e() {
    conntest::StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.thinkMs = 40;  // the deal lasts long enough for the client's requests in it
    // The start falls due by the control only; one deal a table.
    config.extraIni =
        "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=0\nStartOffset=36000\n"
        "ClockScale=1\nRounds=1\nPlaces=0\n";
    started_ = server_.Start(config);
    client_.notify.onNotify = [this](uint32_t code, const void* data, size_t length) {
      const auto* bytes = static_cast<const uint8_t*>(data);
      seen_.push_back({code, std::vector<uint8_t>(bytes, bytes + (data ? length : 0))});
    };
  }
  ~MatchRecordE2e() override {
    client_.connection.Close();
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, plat::WM_KSL_MESSAGE, plat::WM_KSL_MESSAGE,
                             plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
  }

  bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
    for (int i = 0; i < seconds * 100; ++i) {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        if (auto message = plat::TakePayload<KslMessage>(msg)) {
          client_.notify.OnNotify(message->record.Code(), message->record.data.get(),
                                  static_cast<size_t>(message->record.length));
        }
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  size_t Count(uint32_t code) const {
    return std::count_if(seen_.begin(), seen_.end(),
                         [code](const Seen& s) { return s.code == code; });
  }

  conntest::HallRoot root_;
  conntest::StandinServer server_;
  KitTestClient client_;
  std::vector<Seen> seen_;
  bool started_ = false;
};

TEST_F(MatchRecordE2e, TheMatchTableBeginsTheRecordingThatKeepsItsFourCodes) {
  ASSERT_TRUE(started_) << server_.Output();
  client_.match = 1;  // the view makes the tournament's board
  auto* view = new kittest::KitClientView(client_.data);
  objects_->AddObject(view, nullptr);
  view->SetRect({0, 0, kWidth, kHeight});
  client_.Attach(view);
  auto* frame = Make<RecordingGameFrame>();
  auto* panel = Make<RecordingPanel>();
  frame->AttachMainGame(view);
  frame->AttachSubSystem(panel);
  client_.frame = frame;
  view->CreateReplayBoard();
  ASSERT_NE(dynamic_cast<CMatchReplayBoard*>(view->GetReplayBoard()), nullptr);

  std::string text;
  ASSERT_TRUE(client_.EnterMatch(server_.port(), kOwn, "我自己", text)) << text << server_.Log();
  ASSERT_TRUE(client_.connection.MatchSignUp());
  ASSERT_TRUE(PumpUntil([&] { return Count(kSignUpOk) > 0; })) << server_.Log();
  ASSERT_EQ(server_.Command("autoplay " + std::to_string(kOwn)), "ok");
  ASSERT_EQ(server_.Command("matchstart"), "ok");
  ASSERT_TRUE(PumpUntil([&] { return Count(kMatchStart) > 0; })) << server_.Log();
  EXPECT_EQ(view->GetReplayBoard()->IsRecording(), 0) << "the match's start records nothing";
  ASSERT_TRUE(client_.connection.MatchReady());
  ASSERT_TRUE(PumpUntil([&] { return Count(kMatchTable) > 0; })) << server_.Log();
  EXPECT_EQ(view->GetReplayBoard()->IsRecording(), 1);
  ASSERT_TRUE(PumpUntil([&] { return client_.notify.starts > 0; })) << server_.Log();

  // In the deal: the table state again, and a table message to everyone at the table.
  ASSERT_TRUE(client_.connection.SendMatchTableCheck(text)) << text;
  const int32_t chair = client_.GetChairNO();
  EXPECT_EQ(
      client_.connection.SendTableMessage(TableMessageCode::kAutoPlayOn, sizeof chair, &chair, 1),
      RSP_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return client_.notify.results > 0; }, 60)) << server_.Log();
  EXPECT_EQ(view->GetReplayBoard()->IsRecording(), 0);
  for (const std::string& notice : panel->notices) {
    EXPECT_EQ(notice.find("游戏录像已保存到"), std::string::npos) << notice;
  }

  // What the client was sent after the match's table: the codes the hook keeps, the result last.
  std::vector<Seen> expected;
  bool begun = false;
  for (const Seen& s : seen_) {
    if (begun && (s.code == kittest::kNtfGameStart || s.code == kittest::kNtfTableState ||
                  s.code == kTableMessage || s.code == kittest::kNtfGameResult)) {
      expected.push_back(s);
    }
    begun = begun || s.code == kMatchTable;
    if (s.code == kittest::kNtfGameResult) break;
  }
  ASSERT_FALSE(expected.empty());
  for (const uint32_t code : {kittest::kNtfGameStart, kittest::kNtfTableState, kTableMessage}) {
    EXPECT_NE(std::count_if(expected.begin(), expected.end(),
                            [code](const Seen& s) { return s.code == code; }),
              0)
        << code;
  }
  EXPECT_EQ(expected.back().code, kittest::kNtfGameResult);

  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(plat::ToFsPath(plat::WritableDir()))) {
    if (entry.path().extension() == ".vrrep") files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1u);
  size_t length = 0;
  const std::unique_ptr<char[]> bytes = LoadFileData(plat::Utf8ToGbk(files[0].string()), &length);
  ASSERT_NE(bytes, nullptr);
  const ReplayReadResult read =
      ReadReplayFile(ReplayKind::kMatch, bytes.get(), length, "vemo", 3, 1);
  ASSERT_EQ(read.refusal, ReplayRefusal::kNone) << RefusalText(read.refusal);
  std::vector<Seen> in_file;
  for (size_t at = read.stream.StreamStart();;) {
    const std::optional<ReplayRecordView> r = read.stream.RecordAt(at);
    if (!r) break;
    const auto* data = static_cast<const uint8_t*>(r->data);
    in_file.push_back(
        {static_cast<uint32_t>(r->code), std::vector<uint8_t>(data, data + r->length)});
    at += sizeof(ReplayRecordHead) + r->length;
  }
  EXPECT_EQ(in_file, expected);
}

}  // namespace
