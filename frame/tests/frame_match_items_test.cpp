// The GameFrame's tournament items before and between the match games on a real engine: the
// texts they show, which items tournament mode makes, the countdown and the give-up button,
// the sign-up offer with its fee, the badges that close the window, the buttons' pause and
// the washout round with its table check, the begin sequence, the relayed notices, progress
// and the system board; and the composed items on the frame skin against their goldens. To
// regenerate the goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_match_items_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/text/gbk.h"

namespace {

// Drives a real CGameFrame through its match handlers and reads back what it did: items shown or
// hidden, their places, image records and the messages its panels received. MatchApp supplies the
// match data and a connection that logs requests, while MatchFrame swaps the child panels for
// recording ones. Tests write raw bytes into the app's match records or a notice body, call a
// handler, then let Run move time on so that timers and relayed messages take effect. The
// tournament mode and the match state must be set before the frame is made, since they decide
// which items it gets. The last fixture repeats the main displays with the built skin and compares
// pictures.
TEST(MatchTexts, CountdownFeeRoundAndRestTables) {
  // The text starts at the largest unit that is not zero and then names each smaller unit, even at
  // zero: 86400 gives one day and three zeros, 59 gives seconds alone. 90061 is 86400 + 3600 + 60
  // + 1, so each unit reads 1.
  const struct {
    int seconds;
    const char* text;
  } countdowns[] = {{90061, "比赛倒计时:1天1小时1分1秒"},
                    {86400, "比赛倒计时:1天0小时0分0秒"},
                    {3600, "比赛倒计时:1小时0分0秒"},
                    {3725, "比赛倒计时:1小时2分5秒"},
                    {61, "比赛倒计时:1分1秒"},
                    {59, "比赛倒计时:59秒"},
                    {0, "比赛倒计时:0秒"},
                    // More than 31 days.
                    {0x7FFFFFFF, "比赛倒计时:24855天3小时14分7秒"}};
  for (const auto& c : countdowns) EXPECT_EQ(match::CountdownText(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(match::FeeText(1, 500), "报名费500两\r\n");
  EXPECT_EQ(match::FeeText(2, 3), "报名费3通宝\r\n");
  // A fee type other than 1 (silver) or 2 (tickets) gives an empty text, whatever the amount.
  EXPECT_EQ(match::FeeText(3, 3), "");
  EXPECT_EQ(match::FeeText(0, 3), "");
  EXPECT_EQ(match::RestTablesText(3, 0), "还有3桌游戏中");
  // With a number of places the text gains a leading space and the second half; with 0 places both
  // are missing.
  EXPECT_EQ(match::RestTablesText(3, 4), " 还有3桌游戏中，前4名晋级");
  EXPECT_EQ(match::WashoutRoundText(2), "定局淘汰第2轮");

  // The result lines: the award only with an award id, silver and tickets when not 0, the
  // rank points when gained.
  uint8_t result[224] = {};
  // Writes a 32-bit value at a byte offset of the raw body; memcpy needs no alignment.
  const auto put = [&](size_t at, int32_t v) { std::memcpy(result + at, &v, 4); };
  // Five bytes are the two double-byte characters and the ending zero. The name field starts at
  // offset 44.
  std::memcpy(result + 44, "金杯", 5);
  // Offset 36 is the award id, 32 the silver, 28 the tickets and 24 the rank points, as the
  // expected lines show.
  put(36, 7), put(32, 1200), put(28, 3), put(24, 15);
  EXPECT_EQ(
      match::ResultText(result),
      "\r\n  <c=65535>金杯\r\n  银两   +1200\r\n  奖券   +3\r\n\r\n  <c=16776960>段位分   +15");
  // The name is still in the body, so its line goes away because of the award id 0 alone. The plus
  // sign is fixed text in front of the number, hence "+-50".
  put(36, 0), put(32, -50), put(28, 0), put(24, 0);
  EXPECT_EQ(match::ResultText(result), "\r\n  银两   +-50\r\n\r\n");
  // Fills all 136 bytes from offset 44 up to 180, where the next field starts, so the text has to
  // stop at the field's end and not at a zero.
  std::memset(result + 44, 'n', 180 - 44);  // a name without its end
  put(36, 1);
  // 13 is the length before the name: the line break (2), two spaces and the nine characters of
  // the colour tag. The last 2 are the line break after the name.
  EXPECT_EQ(match::ResultText(result).substr(0, 13 + 136 + 2),
            "\r\n  <c=65535>" + std::string(136, 'n') + "\r\n");
}

// Records the match requests.
class MatchConnection : public CGameConnection {
 public:
  int MatchSignUp() override { return Log("signup"); }
  int MatchGiveUp() override { return Log("giveup"); }
  int SendMatchTableCheck(std::string& /*text*/) override { return Log("tablecheck"); }
  int MatchReady() override { return Log("ready"); }
  // Keeps the requests in call order, so a test that compares the whole list also notices a
  // repeated or unexpected request. Nothing is sent.
  int Log(const char* what) {
    requests.push_back(what);
    return 1;
  }
  std::vector<std::string> requests;
};

// The application as the frame sees it: tournament mode comes from the match field, requests go to
// the logging connection, and entering the match is counted instead of done.
class MatchApp : public TestApp {
 public:
  int IsMatchMode() override { return match; }
  CGameConnection* GetConnection() override { return &connection; }
  int EnterMatch() override {
    ++entered;
    return 1;
  }
  int match = 1;
  int entered = 0;
  MatchConnection connection;
};

// "MainGame" at 4,25 - 508,596 and "SubSystem", both recording; the board texts and the
// close requests are kept.
class MatchFrame : public CGameFrame {
 public:
  // Positions are centres: 256 - 504 / 2 gives the left edge 4 and 310.5 - 571 / 2 gives the top
  // edge 25. The expected places in the tests below are worked out from this rectangle.
  void CreateChildPanels() override {
    view = new RecordingPanel;
    AddObject(view);
    view->SetSize(504, 571);
    view->SetPosition(256, 310.5);
    AttachMainGame(view);
    panel = new RecordingPanel;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  // Notes the text in either case, but builds the board only with realBoard set, so other tests
  // can check the texts without the board's images.
  void ShowSystemBoard(const char* text, uint32_t colour, int size) override {
    boards.push_back(text);
    if (realBoard) CGameFrame::ShowSystemBoard(text, colour, size);
  }
  // The length is passed to the string so that zero bytes inside the body are kept. The base
  // handler still has to run: it shows the dialog, and the relay test expects the relay to be idle
  // afterwards.
  void ShowMatchResult(const void* data, size_t length) override {
    results.emplace_back(static_cast<const char*>(data), length);
    CGameFrame::ShowMatchResult(data, length);
  }
  uint32_t PlaySound(const char* name, int, const ObjectMessage*) override {
    sounds.push_back(name);
    return 0;
  }
  // Counts the request to close and then passes the message on, so the frame's own handling stays
  // part of the test.
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_FRAME_BOX_CLOSE) ++closes;
    return CGameFrame::OnMessage(msg);
  }
  RecordingPanel* view = nullptr;
  RecordingPanel* panel = nullptr;
  std::vector<std::string> boards;
  bool realBoard = false;
  std::vector<std::string> results;  // the relayed copies ShowMatchResult got
  std::vector<std::string> sounds;
  int closes = 0;
};

// Gives the items plain coloured images of known sizes, so places can be worked out by hand. The
// system board's two images are not among them; its test adds them after checking that no board is
// made without them.
class MatchItemsTest : public WidgetTest {
 protected:
  MatchItemsTest() {
    for (const char* name : {"animation_WaitArrangeTable", "animation_NoSignUp", "bit_SelfCancel",
                             "bit_Washout", "bit_MatchEnd", "bit_MatchStarted", "bit_MatchLate",
                             "bit_SystemCancel", "bit_WaitSignUpCheck", "bit_SystemRejected"}) {
      AddSolidImage(name, 200, 100, {0xFF336699, 0xFF669933});
    }
    AddSolidImage("btn_signup", 80, 30, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF808080});
    AddSolidImage("btn_giveup", 60, 20, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF808080});
    const std::vector<uint32_t> glyphs(20, 0xFFFFFFFF);
    for (const char* name : {"word_waitmatchstart", "word_washturn", "word_resttable"}) {
      AddSolidImage(name, 20, 20, glyphs);
    }
    // Ten frames, one for each digit, half as wide as the word glyphs. ShowsText measures with
    // these widths.
    AddSolidImage("digit_waitmatchstart", 10, 20, std::vector<uint32_t>(10, 0xFFFFFF00));
    AddSolidImage("animation_MatchBegin", 300, 80, {0xFFAA0000, 0xFF00AA00, 0xFF0000AA});
    AddSolidImage("animation_MatchEnd", 300, 80, {0xFF00AAAA, 0xFFAAAA00});
    AddSolidImage("bit_progress", 100, 50, {0xFF123456});
    AddSolidImage("MatchResultDlg", 400, 300, {0xFF402020});
    for (const char* name : {"btn_redcrossEx", "btn_Award", "btn_ExChange"}) {
      AddSolidImage(name, 40, 20, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    }
  }
  // Clears the app's pointer to the frame before app_ and then the base fixture are destroyed.
  ~MatchItemsTest() override { app_.frame = nullptr; }

  // Makes a new frame on each call and points frame_ and the app at it. Settings that decide which
  // items exist, such as app_.match or the match state, have to be in place before the call.
  MatchFrame* MakeFrame() {
    frame_ = Make<MatchFrame>();
    frame_->RecalcLayout();
    app_.frame = frame_;
    return frame_;
  }
  // Changes the stored time only. The display follows once ShowMatchStatus or StartCountdown is
  // called.
  void SetSeconds(int seconds) { match::SetSecondsToStart(app_, seconds); }
  // Compares the width of the drawn canvas with the measured width of the expected text, not the
  // characters. Two texts of equal width look the same here, so the countdown test also checks the
  // seconds themselves.
  static bool ShowsText(CGlyphText* text, const std::string& expected) {
    return text->IsShown() && text->GetCanvas() != nullptr &&
           text->GetCanvas()->GetWidth() == text->MeasureText(expected);
  }

  MatchApp app_;
  MatchFrame* frame_ = nullptr;
};

TEST_F(MatchItemsTest, OnlyTournamentModeMakesTheHiddenItems) {
  app_.match = 0;
  MakeFrame();
  EXPECT_EQ(frame_->GetMessageRelay(), nullptr);
  EXPECT_EQ(frame_->GetWaitingSprite(), nullptr);
  EXPECT_EQ(frame_->GetSignUpButton(), nullptr);
  // The handler has to return quietly when the frame has no items to show.
  frame_->ShowNotSignedUp();  // without items: nothing

  app_.match = 1;
  // The earlier frame keeps its lack of items; the new mode is seen by a frame made after the
  // change.
  MatchFrame* frame = MakeFrame();
  ASSERT_NE(frame->GetMessageRelay(), nullptr);
  for (CEntity* item : std::vector<CEntity*>{frame->GetWaitingSprite(), frame->GetSignUpButton(),
                                             frame->GetGiveUpButton(), frame->GetCountdownText(),
                                             frame->GetFeeText(), frame->GetRoundText(),
                                             frame->GetRestTablesText()}) {
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsShown());
  }
  // Placed in "MainGame": centre 256, height 571 from 25.
  EXPECT_DOUBLE_EQ(frame->GetWaitingSprite()->GetX(), 256);
  // The middle of the view: 25 + 285.5 = 310.5.
  EXPECT_DOUBLE_EQ(frame->GetWaitingSprite()->GetY(), 25 + 571 / 2.0);
  // Two thirds down the view, about 405.67. Thirds are not exact in floating point, hence the
  // tolerance.
  EXPECT_NEAR(frame->GetSignUpButton()->GetY(), 25 + 2 * 571 / 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(frame->GetGiveUpButton()->GetLeft(), 4);
  EXPECT_DOUBLE_EQ(frame->GetGiveUpButton()->GetBottom(), 596);

  // A match that started before the frame was made has no countdown or fee display.
  app_.SetMatchState(500);
  MatchFrame* started = MakeFrame();
  EXPECT_EQ(started->GetCountdownText(), nullptr);
  EXPECT_EQ(started->GetFeeText(), nullptr);
}

TEST_F(MatchItemsTest, TheCountdownTicksAndHidesTheGiveUpButtonInTheLastMinute) {
  MakeFrame();
  // The number of sign-ups is a little-endian 32-bit value at offset 4 of the status; it comes
  // back below as p1 of the sign-up count message.
  std::memcpy(app_.MatchStatus() + 4, "\x07\0\0\0", 4);  // seven signed up
  // 62 and not 61, because showing the status takes one second off at once. That leaves 61, the
  // last value at which the give-up button still shows.
  SetSeconds(62);
  frame_->ShowMatchStatus();
  CGlyphText* countdown = frame_->GetCountdownText();
  EXPECT_EQ(match::SecondsToStart(app_), 61) << "one tick at once";
  EXPECT_TRUE(ShowsText(countdown, "比赛倒计时:1分1秒"));
  EXPECT_TRUE(frame_->GetGiveUpButton()->IsShown());
  // Both panels get the status before the count. The request to clear the chat is checked on the
  // "SubSystem" panel, as its last message.
  for (RecordingPanel* child : {frame_->view, frame_->panel}) {
    ASSERT_GE(child->received.size(), 2u);
    EXPECT_EQ(child->received[0].type, UIMSG_TABLE_MATCH_STATUS);
    EXPECT_EQ(child->received[1].type, UIMSG_SUBSYS_SIGNUP_COUNT);
    EXPECT_EQ(child->received[1].p1, 7);
  }
  EXPECT_EQ(frame_->panel->received.back().type, UIMSG_SUBSYS_CLEAR_CHAT);

  // The repeat starts at the object module's next update.
  Run(1100);
  EXPECT_EQ(match::SecondsToStart(app_), 60);
  EXPECT_TRUE(ShowsText(countdown, "比赛倒计时:1分0秒"));
  EXPECT_FALSE(frame_->GetGiveUpButton()->IsShown()) << "60 seconds left";
  // The engine runs a repeat at update steps, a few milliseconds late each second.
  Run(60500);
  EXPECT_EQ(match::SecondsToStart(app_), 0);
  Run(2000);
  EXPECT_EQ(match::SecondsToStart(app_), 0) << "no tick below 0";

  // The start stops the countdown at the next tick.
  SetSeconds(30);
  frame_->StartCountdown();
  EXPECT_TRUE(countdown->IsShown());
  // State 500 means the match has started. The countdown is not told; it finds out at its next
  // tick, so the text stays up until then.
  app_.SetMatchState(500);
  Run(1100);
  EXPECT_FALSE(countdown->IsShown());
  EXPECT_EQ(match::SecondsToStart(app_), 29);

  // A start time that passed shows zeros without ticking.
  app_.SetMatchState(0);
  SetSeconds(0);
  frame_->StartCountdown();
  EXPECT_TRUE(ShowsText(countdown, match::kCountdownZero));
}

TEST_F(MatchItemsTest, TheSignUpOfferShowsTheFeeBesideTheButton) {
  MakeFrame();
  int32_t fee[2] = {1, 500};
  const struct {
    const char* what;
    int32_t type, amount;
    void (CGameFrame::*show)();
    // The space between button and fee text differs between the two offers: 10 after "not signed
    // up", 5 after "self cancelled".
    int gap;
  } cases[] = {{"not signed up, silver", 1, 500, &CGameFrame::ShowNotSignedUp, 10},
               {"self cancelled, tickets", 2, 3, &CGameFrame::ShowSelfCancelled, 5}};
  CImageButton* button = frame_->GetSignUpButton();
  CImageSprite* sprite = frame_->GetWaitingSprite();
  CGlyphText* text = frame_->GetFeeText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fee[0] = c.type, fee[1] = c.amount;
    // The fee type and amount are the first eight bytes of the match record.
    std::memcpy(&app_.Match(), fee, sizeof fee);
    (frame_->*c.show)();
    EXPECT_TRUE(sprite->IsShown());
    EXPECT_TRUE(button->IsShown());
    EXPECT_DOUBLE_EQ(button->GetX(), sprite->GetX());
    EXPECT_DOUBLE_EQ(button->GetY(), sprite->GetBottom() + 30);
    EXPECT_TRUE(ShowsText(text, match::FeeText(c.type, c.amount)));
    // GetX is the centre, so half the text's width is added to reach its left edge. With the
    // button centred on 256 and 80 wide, its right edge is 296 and the text starts at 306 or 301.
    EXPECT_DOUBLE_EQ(text->GetX(), button->GetRight() + c.gap + text->GetWidth() / 2);
    EXPECT_DOUBLE_EQ(text->GetY(), button->GetY());
  }
  frame_->HideMatchItems();
  for (CEntity* item : std::vector<CEntity*>{sprite, button, text}) EXPECT_FALSE(item->IsShown());
}

TEST_F(MatchItemsTest, EveryBadgeClosesTheWindowAfterFifteenSeconds) {
  MakeFrame();
  const struct {
    void (CGameFrame::*show)();
    const char* image;
  } badges[] = {{&CGameFrame::ShowWashedOut, "bit_Washout"},
                {&CGameFrame::ShowMatchOver, "bit_MatchEnd"},
                {&CGameFrame::ShowMatchStarted, "bit_MatchStarted"},
                {&CGameFrame::ShowMatchLate, "bit_MatchLate"},
                {&CGameFrame::ShowSystemCancelled, "bit_SystemCancel"},
                {&CGameFrame::ShowWaitSignUpCheck, "bit_WaitSignUpCheck"},
                {&CGameFrame::ShowSystemRejected, "bit_SystemRejected"}};
  for (const auto& badge : badges) {
    SCOPED_TRACE(badge.image);
    // The count starts again for each badge, and exactly one close is expected at the end. A timer
    // left over from the badge before would show up as an early or second close.
    frame_->closes = 0;
    (frame_->*badge.show)();
    CImageSprite* sprite = frame_->GetWaitingSprite();
    EXPECT_TRUE(sprite->IsShown());
    // Comparing the image records tells the badges apart, although their test pictures have the
    // same size and colours.
    EXPECT_EQ(sprite->GetView().GetImageRecord(), Image(badge.image).record);
    Run(14900);
    EXPECT_EQ(frame_->closes, 0);
    Run(200);
    EXPECT_EQ(frame_->closes, 1);
  }
}

TEST_F(MatchItemsTest, TheButtonsRequestAndPauseForFiveSeconds) {
  MakeFrame();
  for (CImageButton* button : {frame_->GetSignUpButton(), frame_->GetGiveUpButton()}) {
    // The button starts hidden and is shown before the click, as a player would find it.
    button->Show();
    button->Click();
    EXPECT_FALSE(button->GetPicture()->IsInputEnabled());
    Run(4900);
    // 4.9 seconds after the click the button is still paused; at 5.1 seconds it takes input again.
    EXPECT_FALSE(button->GetPicture()->IsInputEnabled());
    Run(200);
    EXPECT_TRUE(button->GetPicture()->IsInputEnabled());
  }
  // One request for each click, in the order of the clicks.
  EXPECT_EQ(app_.connection.requests, (std::vector<std::string>{"signup", "giveup"}));

  frame_->OnSignUpOk();
  frame_->OnGiveUpOk();
  EXPECT_EQ(frame_->boards, (std::vector<std::string>{"恭喜您，报名成功！", "您已退赛！"}));
  // Both confirmations enter the match again, so two replies make two calls.
  EXPECT_EQ(app_.entered, 2);
}

TEST_F(MatchItemsTest, AWashoutRoundShowsBrieflyAndChecksTheTableLater) {
  MakeFrame();
  // The round number is a little-endian 32-bit value at offset 16 of the table record.
  std::memcpy(reinterpret_cast<uint8_t*>(&app_.MatchTable()) + 16, "\x03\0\0\0", 4);
  // Shown first, so that the check below proves the washout round hides it.
  frame_->GetWaitingSprite()->Show();
  frame_->ShowWashoutRound();
  EXPECT_FALSE(frame_->GetWaitingSprite()->IsShown());
  CGlyphText* round = frame_->GetRoundText();
  EXPECT_TRUE(ShowsText(round, "定局淘汰第3轮"));
  EXPECT_EQ(frame_->view->received.back().type, UIMSG_VIEW_MATCH_GAME);
  Run(2100);
  EXPECT_FALSE(round->IsShown());
  // Set after the round was shown: the table check looks at the running flag when its 15 seconds
  // are over, not when it is scheduled. 2100 + 13000 ms puts the time just past that point.
  app_.SetGameRunning();
  Run(13000);
  EXPECT_EQ(app_.connection.requests, std::vector<std::string>{"tablecheck"});

  // Not playing any more: no check.
  frame_->ShowWashoutRound();
  // The reverse case: the flag is cleared while the check is waiting, so the list keeps its single
  // entry from before.
  app_.ClearGameRunning();
  Run(15100);
  EXPECT_EQ(app_.connection.requests, std::vector<std::string>{"tablecheck"});
}

// The begin sequence: the banner plays, fades and MatchReady is sent; then the waiting sprite
// shows. An end notice while the sequence runs cancels what is left of it.
TEST_F(MatchItemsTest, TheBeginBannerFadesBeforeTheReadyUnlessTheMatchEnds) {
  MakeFrame();
  // The begin notice needs no body; null with length 0 starts the sequence.
  frame_->OnMatchBegin(nullptr, 0);
  CImageSprite* banner = frame_->GetBannerSprite();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->IsShown());
  EXPECT_DOUBLE_EQ(banner->GetX(), 256);
  EXPECT_NEAR(banner->GetY(), 25 + 571 / 3.0, 1e-6);
  EXPECT_EQ(frame_->panel->received.back().type, UIMSG_SUBSYS_MATCH_TIMER_ON);
  EXPECT_EQ(frame_->sounds, std::vector<std::string>{"Snd_GameStart"});
  EXPECT_FALSE(frame_->GetWaitingSprite()->IsShown());
  // After one second the banner is still visible and nothing has been sent, which shows that the
  // ready waits for the end of the fade.
  Run(1000);
  EXPECT_GT(banner->GetAlpha(), 0);
  EXPECT_TRUE(app_.connection.requests.empty());
  Run(2000);  // 50 steps of 30 ms (the test's frames have no times to play)
  EXPECT_DOUBLE_EQ(banner->GetAlpha(), 0);
  EXPECT_EQ(app_.connection.requests, std::vector<std::string>{"ready"});
  EXPECT_TRUE(frame_->GetWaitingSprite()->IsShown());

  // Emptied so that a request from the second run can be told from the first one.
  app_.connection.requests.clear();
  frame_->OnMatchBegin(nullptr, 0);
  Run(200);
  // The first run left the waiting sprite shown. Hidden here, it would come back only if the
  // cancelled sequence went on.
  frame_->GetWaitingSprite()->Hide();
  const char end[8] = {1, 2, 3};
  frame_->OnMatchEndNotice(end, sizeof end);
  // As long as the first run needed to reach its ready, and time enough for the relay to deliver
  // the end notice.
  Run(3000);
  EXPECT_TRUE(app_.connection.requests.empty()) << "the fade was cancelled";
  EXPECT_FALSE(frame_->GetWaitingSprite()->IsShown());
  // The relayed end plays the end banner.
  EXPECT_EQ(frame_->sounds.back(), "Snd_GameWin");
  EXPECT_EQ(banner->GetView().GetImageRecord(), Image("animation_MatchEnd").record);
  EXPECT_TRUE(banner->IsShown());
}

TEST_F(MatchItemsTest, ResultsAreRelayedAsZeroFilledCopiesAndShortOnesRefused) {
  MakeFrame();
  std::string body(200, 'r');
  // One byte below the smallest accepted length of 192. Two results in the end, not three, show
  // that it was refused.
  frame_->OnMatchResultNotice(body.data(), 191);
  frame_->OnMatchResultNotice(body.data(), body.size());
  // Changes the buffer while the previous notice may still be waiting. The first result has to
  // keep its 'r', so the relay must copy the body when it is called.
  body[0] = 's';
  frame_->OnMatchResultNotice(body.data(), 192);
  Run(100);
  ASSERT_EQ(frame_->results.size(), 2u);
  // Each copy is 224 bytes, whatever came in: 200 + 24 zeros here, 192 + 32 zeros below.
  EXPECT_EQ(frame_->results[0], std::string(200, 'r') + std::string(24, '\0'));
  EXPECT_EQ(frame_->results[1], "s" + std::string(191, 'r') + std::string(32, '\0'));
  EXPECT_FALSE(frame_->GetMessageRelay()->IsBusy()) << "each handler asked for the next";
}

TEST_F(MatchItemsTest, ProgressShowsAnImageOrANoticeAndTheTablesLeft) {
  MakeFrame();
  // The body's layout without padding: 16 bytes of head, then flag at 16, tables at 20, places at
  // 24 and the text from 28. Flag 0 makes the text a notice, flag 1 the name of an image.
  struct Progress {
    int32_t head[4];
    int32_t flag, tables, places;
    char text[16];
  };
  const struct {
    const char* what;
    Progress body;
    const char* rest;  // null: the rest-table display stays hidden
    const char* notice;
  } cases[] = {
      {"a notice, three tables",
       {{}, 0, 3, 0, "赛况"},
       "还有3桌游戏中",
       " <z=vr系统通知><c=255> 赛况"},
      {"an image, places", {{}, 1, 2, 4, "bit_progress"}, " 还有2桌游戏中，前4名晋级", nullptr},
      {"nothing left", {{}, 0, 0, 0, ""}, nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Hidden and emptied again so that a case cannot pass on what the case before it left behind.
    frame_->GetRestTablesText()->Hide();
    frame_->panel->notices.clear();
    frame_->ShowMatchProgress(&c.body, sizeof c.body);
    EXPECT_EQ(frame_->GetRestTablesText()->IsShown(), c.rest != nullptr);
    if (c.rest != nullptr) {
      EXPECT_TRUE(ShowsText(frame_->GetRestTablesText(), c.rest));
    }
    EXPECT_EQ(frame_->panel->notices,
              c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
  }
  CImageSprite* sprite = frame_->GetWaitingSprite();
  // The image comes from the second case; the third has an empty text and leaves it in place.
  EXPECT_EQ(sprite->GetView().GetImageRecord(), Image("bit_progress").record);
  EXPECT_DOUBLE_EQ(sprite->GetX(), 256);
  EXPECT_DOUBLE_EQ(sprite->GetY(), 310.5);

  // A body without its text field, or an ended match: nothing.
  frame_->GetRestTablesText()->Hide();
  // The text starts at offset 28, so 27 bytes end just before it. The same case shows three tables
  // when it is complete, so a hidden display means the body was ignored.
  frame_->ShowMatchProgress(&cases[0].body, 27);
  // State 600 is a match that has ended; now even a complete body changes nothing.
  app_.SetMatchState(600);
  frame_->ShowMatchProgress(&cases[0].body, sizeof cases[0].body);
  EXPECT_FALSE(frame_->GetRestTablesText()->IsShown());
}

TEST_F(MatchItemsTest, TheSystemBoardNeedsItsImageAndHidesOnItsButton) {
  MakeFrame();
  frame_->realBoard = true;
  frame_->ShowSystemBoard("x", 0xffffff, 16);
  EXPECT_EQ(frame_->GetSystemBoard(), nullptr);
  // The images arrive after the first failed attempt, and the next call makes the board: a missing
  // image does not block later attempts.
  AddSolidImage("bit_systemboard", 270, 200, {0xFF204060});
  AddSolidImage("btn_gameset_ok", 60, 24, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
  frame_->ShowSystemBoard("恭喜您，报名成功！", 0xffffff, 16);
  CCanvas* board = frame_->GetSystemBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->IsShown());
  EXPECT_DOUBLE_EQ(board->GetX(), 256);
  EXPECT_NEAR(board->GetY(), 25 + 571 / 3.0, 1e-6);
  // One sound for two calls so far, so the attempt without an image stayed silent.
  EXPECT_EQ(frame_->sounds, std::vector<std::string>{"snd_dang"});
  frame_->ShowSystemBoard("您已退赛！", 0xffffff, 16);
  EXPECT_EQ(frame_->GetSystemBoard(), board) << "made once";
  CImageButton* ok = nullptr;
  // Looks for the button by trying the ids in turn: the cast drops other kinds of object, and
  // HasChild drops image buttons that belong elsewhere.
  for (int id = 1; id < 10000 && ok == nullptr; ++id) {
    auto* b = dynamic_cast<CImageButton*>(frame_->FindObjectById(id));
    if (b != nullptr && board->HasChild(b->GetId())) ok = b;
  }
  ASSERT_NE(ok, nullptr);
  // 135 is half the board's width of 270, so the button sits in the middle.
  EXPECT_DOUBLE_EQ(ok->GetX(), board->GetLeft() + 135);
  EXPECT_DOUBLE_EQ(ok->GetY(), board->GetTop() + 163);
  ok->Click();
  EXPECT_FALSE(board->IsShown());
  frame_->ShowSystemBoard("x", 0xffffff, 16);
  frame_->HideMatchItems();
  EXPECT_FALSE(board->IsShown());
}

TEST_F(MatchItemsTest, TheResultDialogShowsOnceOverTheDimLayer) {
  MakeFrame();
  MatchSeatRecord& own = app_.MatchSeat(0);
  own.userId = 4321;
  uint8_t result[224] = {};
  const auto put = [&](size_t at, int32_t v) { std::memcpy(result + at, &v, 4); };
  // Offset 12 is the user id, matching the own seat set above; 16 is the standing and 20 the rank.
  // The values at 180, 184 and 188 end up in the seat's rankTier, word100 and enterWord. The award
  // id at 36 picks the button.
  put(12, 4321), put(16, 3), put(20, 2), put(36, 7), put(180, 5), put(184, 60), put(188, 90);
  frame_->ShowMatchResult(result, sizeof result);
  CCanvas* dialog = frame_->GetResultDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_DOUBLE_EQ(dialog->GetX(), 256);
  // Three fifths down the view: 25 + 342.6 = 367.6.
  EXPECT_NEAR(dialog->GetY(), 25 + 571 * 3 / 5.0, 1e-6);
  EXPECT_DOUBLE_EQ(dialog->GetZ(), 60000);
  CCanvas* dim = frame_->GetDimLayer();
  ASSERT_NE(dim, nullptr);
  EXPECT_TRUE(dim->IsShown());
  EXPECT_DOUBLE_EQ(dim->GetAlpha(), 0.7);
  EXPECT_DOUBLE_EQ(dim->GetZ(), 50000);
  EXPECT_EQ(dim->GetWidth(), 504);
  EXPECT_TRUE(frame_->GetAwardButton()->IsShown());
  EXPECT_FALSE(frame_->GetExchangeButton()->IsShown());
  EXPECT_DOUBLE_EQ(frame_->GetResultCloseButton()->GetX(), dialog->GetRight() - 20);
  EXPECT_DOUBLE_EQ(frame_->GetResultCloseButton()->GetY(), dialog->GetTop() + 20);
  EXPECT_DOUBLE_EQ(frame_->GetAwardButton()->GetBottom(), dialog->GetBottom() - 10);
  EXPECT_EQ(app_.GetMatchStanding(), 3);
  EXPECT_EQ(app_.GetMatchRank(), 2);
  EXPECT_EQ(own.rankTier, 5);
  EXPECT_EQ(own.word100, 60);
  EXPECT_EQ(own.enterWord, 90);
  const std::vector<int> types = frame_->view->Types();
  // Stops the test before types.size() - 2 can wrap around on a short list.
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[types.size() - 2], UIMSG_VIEW_MATCH_RESULT_OPEN);
  EXPECT_EQ(types.back(), UIMSG_VIEW_MATCH_RESULT_END);

  // A second result while the dialog shows is only kept.
  put(20, 9), put(36, 0);
  frame_->ShowMatchResult(result, sizeof result);
  EXPECT_EQ(app_.GetMatchRank(), 2);
  EXPECT_EQ(frame_->view->Types().back(), UIMSG_VIEW_MATCH_RESULT_OPEN);
  EXPECT_TRUE(frame_->GetAwardButton()->IsShown());

  frame_->GetResultCloseButton()->Click();
  EXPECT_EQ(frame_->closes, 1);
  frame_->HideMatchResult();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(dim->IsShown());
  // Without an award the exchange button.
  frame_->ShowMatchResult(result, sizeof result);
  EXPECT_EQ(app_.GetMatchRank(), 9);
  EXPECT_FALSE(frame_->GetAwardButton()->IsShown());
  EXPECT_TRUE(frame_->GetExchangeButton()->IsShown());
  EXPECT_EQ(frame_->GetResultDialog(), dialog) << "made once";
}

// The built skin's items as a player sees them: the countdown with the give-up button, the
// sign-up offer with the fee, a badge, the begin banner and the result dialog.
class MatchSkinTest : public WidgetTest {
 protected:
  MatchSkinTest() {
    const std::string package = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/frame.lmr");
    // Loaded before the frame is made, so that the items find the skin's images. The path is
    // converted because the loader is given GBK names.
    EXPECT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
    frame_ = Make<MatchFrame>();
    frame_->RecalcLayout();
    app_.frame = frame_;
  }
  ~MatchSkinTest() override { app_.frame = nullptr; }
  // The part of "MainGame" (4, 25 - 508, 596) that holds the items.
  void Expect(const char* golden, const RECT& r) {
    facade_->InvalidateAll();
    Run();
    EXPECT_TRUE(MatchesGolden(
        Composed(r), std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden" / golden));
  }
  MatchApp app_;
  MatchFrame* frame_ = nullptr;
};

TEST_F(MatchSkinTest, TheComposedItemsMatchTheirGoldens) {
  // The first tick takes one second off, so the picture shows 90061: one of each unit.
  match::SetSecondsToStart(app_, 90062);
  frame_->ShowMatchStatus();
  Expect("match_countdown.pam", {4, 285, 508, 336});
  // The pictured areas overlap, so each display is hidden before the next one is shown.
  frame_->HideMatchItems();
  const int32_t fee[2] = {1, 500};
  std::memcpy(&app_.Match(), fee, sizeof fee);
  frame_->ShowNotSignedUp();
  Expect("match_sign_up.pam", {4, 250, 508, 430});
  frame_->HideMatchItems();
  frame_->ShowWashedOut();
  Expect("match_badge.pam", {100, 255, 410, 366});
  frame_->HideMatchItems();
  app_.SetMatchState(500);
  frame_->OnMatchBegin(nullptr, 0);
  Expect("match_begin.pam", {90, 155, 420, 276});
  frame_->HideMatchBanner();
  // The result dialog with its rank and prize lines over the dim layer.
  uint8_t result[224] = {};
  const auto put = [&](size_t at, int32_t v) { std::memcpy(result + at, &v, 4); };
  put(20, 3), put(24, 40), put(28, 2), put(32, 800), put(36, 7);
  std::memcpy(result + 44, "金杯", 5);
  frame_->ShowMatchResult(result, sizeof result);
  const CCanvas* dialog = frame_->GetResultDialog();
  ASSERT_NE(dialog, nullptr);
  // The text box draws its lines on a deferred redraw, and the close button comes a few
  // frames later: the dialog as it settles.
  for (int frame = 0; frame < 12; ++frame) Run();
  // The dialog's size comes from the skin, so the area is taken from the dialog itself.
  Expect("match_result.pam",
         {static_cast<int>(dialog->GetLeft()), static_cast<int>(dialog->GetTop()),
          static_cast<int>(dialog->GetRight()), static_cast<int>(dialog->GetBottom())});
}

}  // namespace
