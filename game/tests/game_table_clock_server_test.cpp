// test-label: threads
// The game's table view's clock against the stand-in game server running as its own program on
// loopback: the time-outs of an expired clock reach the server, two in sixteen ticks.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ui/digit_display.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/wait_until.h"
#include "rules/table_rules.h"

namespace {

constexpr int kOwnChair = 0;
constexpr const char* kTimeoutLine = "reports its clock ran out";

// Silences sounds and drops the default action, but leaves the sending of table messages as it is,
// so that a time-out takes the view's real way through the connection to the server.
class ClockView : public CVemoTableView {
 public:
  uint32_t PlaySound(const char*, int, const ObjectMessage*) override { return 1; }
  void DoDefaultAction() override {}
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class GameTableClockServerTest : public WidgetTest {
 protected:
  // This body runs before the members are destroyed, so the connection closes while the server and
  // the app still exist.
  ~GameTableClockServerTest() override {
    app_.Connection().Close();
    app_.view = nullptr;
  }

  conntest::HallRoot root_;
  conntest::StandinServer server_;
  gametest::GameTestApp app_;
};

TEST_F(GameTableClockServerTest, SixteenExpiredTicksSendTwoTimeOuts) {
  conntest::StandinConfig config;
  config.keyHex = root_.KeyHex();
  config.autoFill = true;
  config.thinkMs = 0;
  config.seed = 1;
  ASSERT_TRUE(server_.Start(config)) << server_.Output();
  // The user number 1001 and the chair agree with the seat filled in below. The port is known only
  // once the server has started, so Start has to come first.
  app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|0|" + std::to_string(kOwnChair) + "|0|0|牌局|" +
                      std::to_string(server_.port()) + "\"");
  ASSERT_TRUE(app_.ParseHallCommandLine());
  app_.Room().roomId = 1;
  app_.Seat(kOwnChair).userId = 1001;
  app_.Seat(kOwnChair).chair = kOwnChair;
  CVemoConnection& connection = app_.Connection();
  ASSERT_TRUE(connection.InitCipher());
  connection.SetNotifyThread(plat::GetCurrentThreadId());
  int error = 0;
  ASSERT_TRUE(connection.Connect("game", "127.0.0.1", server_.port(), &error));
  std::string text;
  ASSERT_TRUE(connection.EnterGame(text)) << text << server_.Log();

  auto* view = Make<ClockView>();
  app_.view = view;
  view->SetRect({0, 0, 1280, 800});
  app_.TableData().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  // At zero every tick of the loop is an expired one. The fifth and the fifteenth fall ten seconds
  // apart, and the sixteenth adds nothing.
  view->GetClock()->SetValue(0);
  for (int tick = 0; tick < 16; ++tick) {
    view->OnClockTick();
    clock_.Advance(1000);
  }
  // One matching line satisfies this wait, so the count needs the request below first.
  ASSERT_TRUE(server_.WaitForLog(kTimeoutLine)) << server_.Log();
  // A third would have come by the time the server answers a request sent after both.
  EXPECT_TRUE(connection.RequestTableState());
  EXPECT_EQ(CountOf(server_.Log(), kTimeoutLine), 2u) << server_.Log();
}

}  // namespace
