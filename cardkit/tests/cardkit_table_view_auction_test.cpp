// The auction on a real engine with the fake clock: the bidding box's value bounds and
// confirm checks, the bid and pass notices in row 0 with their sounds and the clock, the own
// countdown, which never shows a number below 0, the notices' checks, the trump call and the
// banker's team marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cardkit/net/card_notify_handler.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/request_codes.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/tests/support/frame_test_app.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"

namespace {

// The same colour in two byte orders: red 20, green 40, blue 60 here, and reversed as a canvas
// pixel below. The two must change together, or Written would count every pixel of an untouched
// box as written.
constexpr uint32_t kBoxColour = 0xFF204060;
constexpr uint32_t kBoxPixel = 0x604020;  // as the canvas reads it back (blue, green, red)
constexpr int kBoxW = 470, kBoxH = 280;

// A board that logs its banker marks as "chair:flag".
class MarkBoard : public kittest::ViewBoard {
 public:
  // Logs the mark and then lets the real board draw it. The list is used without a check, so the
  // pointer must be set before the first mark, which NewPlayerBoard does.
  void ShowBanker(int flag) override {
    marks->push_back(std::to_string(chair) + ":" + std::to_string(flag));
    CPlayerBoard::ShowBanker(flag);
  }
  int chair = -1;
  std::vector<std::string>* marks = nullptr;
};

// The view with the auction's own operations, its requests and clock logged.
class BidView : public kittest::ScriptedTableView {
 public:
  void OnCallTrumpConfirm() override { CCardTableView::OnCallTrumpConfirm(); }
  void OnCallTrumpHearts() override { CCardTableView::OnCallTrumpHearts(); }
  // The level card is the second of its suit, so hearts (suit 2) give 2 * 13 + 1 = 27 and spades
  // (suit 3) give 40.
  int MakeTrumpCard(int suit) override { return suit * 13 + 1; }  // the level is 2
  int IsLevelCard(int card) override { return card % 13 == 1; }
  // The suits of noLevelSuits (bits by suit) hold no level card of their own.
  int IsLevelCardEx(int card) override {
    // The division comes before the shift, so the bit tested is the card's suit. With noLevelSuits
    // 6, bits 1 and 2, card 27 of suit 2 gives 0 and card 40 of suit 3 gives 1.
    return IsLevelCard(card) != 0 && (noLevelSuits & (1 << card / 13)) == 0 ? 1 : 0;
  }
  // Higher ids first.
  int GetCardOrder(int card, int /*trump*/, int /*level*/) override { return card; }
  void OnBottomHint() override { calls.push_back("OnBottomHint"); }
  void SortHandAsTrump(int card) override {
    calls.push_back("SortHandAsTrump(" + std::to_string(card) + ")");
  }
  int SelectCardsOfKind(int kind) override {
    calls.push_back("SelectCardsOfKind(" + std::to_string(kind) + ")");
    return 0;
  }
  int SendTrumpCard(int card, int count, int second) override {
    // Runs the kit's own check and request first, so the entry can show the result: 0 for a card
    // it refuses to send.
    const int sent = CCardTableView::SendTrumpCard(card, count, second);
    calls.push_back("SendTrumpCard(" + std::to_string(card) + "," + std::to_string(count) + "," +
                    std::to_string(second) + ")=" + std::to_string(sent));
    return sent;
  }
  std::vector<std::string> marks;
  void OnBidPhase() override { CCardTableView::OnBidPhase(); }
  void OnTrumpPhase() override { CCardTableView::OnTrumpPhase(); }
  void OnBidUp() override { CCardTableView::OnBidUp(); }
  void OnBidDown() override { CCardTableView::OnBidDown(); }
  void OnBidConfirm() override { CCardTableView::OnBidConfirm(); }
  void OnBidPass() override { calls.push_back("OnBidPass"); }
  // Sends nothing; it answers with the code the test put in reply, which is how a lost or refused
  // bid is played through.
  int SendBid(int pass, int points) override {
    calls.push_back("SendBid(" + std::to_string(pass) + "," + std::to_string(points) + ")");
    return static_cast<int>(reply);
  }
  // Only logs. The clock and the current chair stay as they were, so a check of the table data
  // does not see the turn named in a "SetClock" entry.
  void SetClock(int chair, int seconds) override {
    calls.push_back("SetClock(" + std::to_string(chair) + "," + std::to_string(seconds) + ")");
  }
  void DrawBidValue(const char* text) override {
    // Logged before the kit draws, so a test can check the exact text from the log and the written
    // pixels from the box.
    calls.push_back(std::string("DrawBidValue(") + text + ")");
    CCardTableView::DrawBidValue(text);
  }

  // A reference, so that tests can put in values the arrows could not reach, such as 165 or 310.
  // OwnCountdown works the same way for seat 0.
  int& Value() { return bidValue_; }
  int& OwnCountdown() { return countdowns_[0]; }
  void SetCountdown(int seat, int seconds) { countdowns_[seat] = seconds; }
  CCanvas* Box() const { return bidBox_; }
  CCanvas* CallBox() const { return callTrumpBox_; }
  CImageButton* Confirm() const { return bidButtons_[2]; }
  CDigitDisplay* Digits() const { return bidDigits_; }
  // The box's pixels inside the area that differ from the box image.
  int Written(const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      // Adds 1 for each pixel that differs from the plain box. The mask drops the alpha, and the
      // right and bottom edges are not part of the area.
      for (int x = r.left; x < r.right; ++x) n += (bidBox_->GetPixel(x, y) & 0xFFFFFF) != kBoxPixel;
    }
    return n;
  }
  // The pixels row by row, alpha included, so two drawings of one area can be compared as a whole.
  std::vector<uint32_t> Pixels(const RECT& r) const {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.push_back(bidBox_->GetPixel(x, y));
    }
    return out;
  }

  CImageButton* SetTrumpButton(int i) const { return setTrumpButtons_[i]; }

  uint32_t reply = RSP_SUCCESS;
  int noLevelSuits = 0;

 protected:
  CPlayerBoard* NewPlayerBoard() override {
    auto* board = new MarkBoard;
    // The chair is simply the count of boards this view has made so far. A new view starts at 0
    // again, so the marks stay right after a second MakeView.
    board->chair = made_++;
    board->marks = &marks;
    return board;
  }

 private:
  int made_ = 0;  // boards are made in chair order
};

// The table data that the view and the notice handler share in these tests: the handler writes the
// winner into banker and the view reads it through GetBanker.
class BankerTable : public TestTableData {
 public:
  int GetBanker() override { return banker; }
  int GetCurrentChair() override { return current; }
  void SetCurrentChair(int chair) override { current = chair; }
  int banker = -1;
  int current = -1;
};

// The kit's handler with the auction's winner stored as the table's banker.
class BankerHandler : public CCardNotifyHandler {
 public:
  explicit BankerHandler(BankerTable& table) : table_(table) {}

 protected:
  // Writes to the table that AuctionApp returns as game data, so the winner is visible to the view
  // as soon as the notice has been handled.
  void SetAuctionBanker(int chair) override { table_.banker = chair; }

 private:
  // A reference, so the table has to outlive the handler; the fixture's app holds it.
  BankerTable& table_;
};

class AuctionApp : public kittest::KitTestApp {
 public:
  int GetChairCount() override { return chairs; }
  CTableData* GetGameData() override { return &table; }
  // Off unless a test turns it on, which the recording test does before it creates the replay
  // board.
  int IsReplayRecordingEnabled() override { return recording; }
  int chairs = 4;
  int recording = 0;
  BankerTable table;
};

// A notice of a bid (pass 0) or a pass.
std::vector<uint8_t> BidNotice(int first, int chair, int pass, int value) {
  // 24 bytes hold exactly the six words below, so a record with one byte taken off is too short.
  std::vector<uint8_t> record(24, 0);
  const int32_t words[] = {first, 0, 0, chair, pass, value};
  std::memcpy(record.data(), words, sizeof words);
  return record;
}

// Sets up the images of the bidding, call-trump and set-trump boxes and a four-chair view. The
// button lists are in the order the tests index them by: the confirm button is number 2 of the
// bidding box.
class AuctionTest : public WidgetTest {
 protected:
  AuctionTest() {
    AddSolidImage("游戏叫分框", kBoxW, kBoxH, {kBoxColour});
    for (const char* b : {"叫分框左箭头", "叫分框右箭头", "叫分框叫分", "叫分框不叫"}) {
      AddSolidImage(b, 40, 20, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    }
    // Each digit's frame has a colour of its own, its number in the lowest byte, so two different
    // digits never look the same.
    AddImage("digit_auction", 8, 12, 10, [](int f, int, int) { return 0xFF000000u + f; });
    AddSolidImage("游戏叫主框", 400, 200, {kBoxColour});
    for (const char* b : {"叫主黑桃", "叫主红桃", "叫主草花", "叫主方块", "叫主确定"}) {
      AddSolidImage(b, 40, 20, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    }
    AddSolidImage("游戏定主框", 300, 80, {kBoxColour});
    for (const char* b :
         {"定主黑桃", "定主红桃", "定主草花", "定主方块", "定主小王", "定主大王", "定主自动"}) {
      AddSolidImage(b, 40, 20, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    }
    AddSolidImage("定主提示", 60, 16, {0xFFC0C000});
    MakeView(4);
  }

  void MakeView(int chairs) {
    // The chair count goes in before the view is made, so that the view finds the right number of
    // chairs from its first call on.
    app_.chairs = chairs;
    app_.Table().playerCount = chairs;
    app_.SetChairNO(1);
    view_ = Make<BidView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    // Calls and marks from the set-up are dropped, so the tests compare only what they cause
    // themselves.
    view_->TakeCalls();
    view_->marks.clear();
  }

  AuctionApp app_;
  BidView* view_ = nullptr;
};

// One row for each operation. The value is held between 100 and 300, so 295 plus a step of 10
// stops at 300. A confirm first pulls the value into the bounds, which is why 90 ends as 100 and
// 310 is sent as 300, and then asks for more than 150 and a multiple of 10.
TEST_F(AuctionTest, TheValueStaysInItsBoundsAndOnlyAGoodBidIsSent) {
  struct Case {
    int start;
    // A pointer to a virtual method still calls the override of the object, so BidView's logging
    // versions of SendBid and DrawBidValue are reached.
    void (CCardTableView::*op)();
    uint32_t reply;
    int value;
    const char* calls;
    bool closed;
  };
  const Case cases[] = {
      {100, &CCardTableView::OnBidDown, RSP_SUCCESS, 100, "", false},
      {295, &CCardTableView::OnBidUp, RSP_SUCCESS, 300, "", false},
      {150, &CCardTableView::OnBidConfirm, RSP_SUCCESS, 150,
       "DrawBidValue(分值要大于上次叫分150, 请重新设定)", false},
      {90, &CCardTableView::OnBidConfirm, RSP_SUCCESS, 100,
       "DrawBidValue(分值要大于上次叫分150, 请重新设定)", false},
      {165, &CCardTableView::OnBidConfirm, RSP_SUCCESS, 165,
       "DrawBidValue(分值要为10的倍数, 请重新设定)", false},
      {160, &CCardTableView::OnBidConfirm, RSP_SUCCESS, 160, "SendBid(0,160)", true},
      {310, &CCardTableView::OnBidConfirm, RSP_SUCCESS, 300, "SendBid(0,300)", true},
      // A lost or refused bid leaves the box open to be set again.
      {160, &CCardTableView::OnBidConfirm, 10100, 160,
       "SendBid(0,160) DrawBidValue(叫分失败, 请重新设定)", false},
      {200, &CCardTableView::OnBidConfirm, 20, 200,
       "SendBid(0,200) DrawBidValue(叫分失败, 请重新设定)", false},
  };
  view_->OnBidPhase();
  ASSERT_NE(view_->Box(), nullptr);
  EXPECT_TRUE(view_->Box()->IsShown());
  EXPECT_DOUBLE_EQ(view_->Box()->GetZ(), 59000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // A bid that was sent leaves the box closed, so each row opens it again; what the opening logs
    // is dropped before the operation.
    view_->OpenBidBox();
    view_->Value() = c.start;
    view_->reply = c.reply;
    view_->TakeCalls();
    (view_->*c.op)();
    EXPECT_EQ(view_->Value(), c.value);
    EXPECT_EQ(view_->TakeCalls(), c.calls);
    // Closed is read off the confirm button: it takes no input after a successful bid and stays
    // usable after a refused one.
    EXPECT_EQ(view_->Confirm()->IsInputEnabled() == 0, c.closed);
  }
  // The arrows show the value on the digits.
  view_->Value() = 200;
  view_->OnBidUp();
  EXPECT_EQ(view_->Digits()->GetValue(), 210);
  // A message line is written inside its area.
  view_->DrawBidValue("叫分失败, 请重新设定");
  EXPECT_GT(view_->Written(view_->GetBidValueRect()), 0);
}

TEST_F(AuctionTest, NoticesFillRowZeroAndMoveTheClock) {
  view_->SetCountdown(1, 17);  // chair 2 sits at seat 1 from the own chair 1
  // The first notice opens the box; a pass writes "-" in its chair's column only.
  const std::vector<uint8_t> pass = BidNotice(1002, 2, 1, 0);
  // No OnBidPhase before this: the notice alone has to create the box and show it.
  view_->OnBid(pass.data());
  ASSERT_NE(view_->Box(), nullptr);
  EXPECT_TRUE(view_->Box()->IsShown());
  EXPECT_EQ(view_->sounds, std::vector<std::string>{"Snd_giveup"});
  EXPECT_EQ(view_->HasChairBid(2), 1);
  EXPECT_EQ(view_->HasChairBid(1), 0);
  for (int chair = 0; chair < 4; ++chair) {
    // Checks all four columns, so a pass written into a neighbour's column fails as well as one
    // that is missing.
    EXPECT_EQ(view_->Written(view_->GetBidCellRect(0, chair)) > 0, chair == 2) << chair;
  }
  // The seconds are the 17 set for seat 1: the notice converts chair 2 to its seat to find the
  // countdown.
  EXPECT_EQ(view_->TakeCalls(), "SetClock(2,17)");
  EXPECT_EQ(view_->Confirm()->IsInputEnabled(), 0) << "not the own turn";

  // A bid raises the value by a step; the own turn keeps the box open.
  view_->OpenBidBox();
  view_->SetCountdown(0, 30);
  const std::vector<uint8_t> bid = BidNotice(1001, 1, 0, 120);
  view_->OnBid(bid.data());
  EXPECT_EQ(view_->sounds.back(), "Snd_auction");
  // One step of 10 above the bid of 120, so the own next bid starts at a value that beats it.
  EXPECT_EQ(view_->Value(), 130);
  EXPECT_EQ(view_->Digits()->GetValue(), 130);
  EXPECT_GT(view_->Written(view_->GetBidCellRect(0, 1)), 0);
  EXPECT_EQ(view_->TakeCalls(), "SetClock(1,30)");
  EXPECT_NE(view_->Confirm()->IsInputEnabled(), 0);

  // The box mid-auction, for a person to look at.
  facade_->ClearScreen(0x206040);
  facade_->InvalidateAll();
  Run();
  const std::filesystem::path shot = ArtifactDir() / "bid_box_mid_auction.pam";
  EXPECT_TRUE(WritePam(shot, Composed({0, 0, kWidth, kHeight})));
  std::printf("bidding box: %s\n", shot.c_str());

  // When every chair has passed the clock stays.
  for (int chair : {0, 1, 3}) view_->SetChairBid(chair, 0);
  view_->OnBid(pass.data());
  EXPECT_EQ(view_->TakeCalls(), "");
  view_->ClearChairBids();
  EXPECT_EQ(view_->HasChairBid(2), 0);
}

TEST_F(AuctionTest, TheCountdownNeverShowsANegativeNumber) {
  view_->OnBidPhase();
  const RECT area = view_->GetBidCountdownRect();
  view_->OwnCountdown() = 0;
  view_->OnBidCountdown();
  // Kept as the picture of "0", to be compared with what a negative count draws.
  const std::vector<uint32_t> zero = view_->Pixels(area);
  EXPECT_EQ(view_->OwnCountdown(), 0);
  EXPECT_EQ(view_->TakeCalls(), "OnBidPass");
  view_->OwnCountdown() = -5;
  // A count below 0 is put back to 0 and passes like a count of 0. Together with the 7 that
  // follows it must log a single pass, so the 7 itself only draws and counts down to 6.
  view_->OnBidCountdown();
  EXPECT_EQ(view_->Pixels(area), zero) << "shown as 0";
  EXPECT_EQ(view_->OwnCountdown(), 0);
  view_->OwnCountdown() = 7;
  view_->OnBidCountdown();
  EXPECT_NE(view_->Pixels(area), zero);
  EXPECT_GT(view_->Written(area), 0);
  EXPECT_EQ(view_->OwnCountdown(), 6);
  EXPECT_EQ(view_->TakeCalls(), "OnBidPass");
}

TEST_F(AuctionTest, AuctionNoticesOutsideTheTableAreDropped) {
  // The handler is given only the table; it finds the view through the app's frame, so the view
  // must be attached to the frame and the frame set in the app before the first notice.
  auto* frame = Make<RecordingGameFrame>();
  frame->AttachMainGame(view_);
  app_.frame = frame;
  BankerHandler handler(app_.table);
  // The rows run in order on one view and one table and build on each other. The sound count is
  // never cleared, so it stays at 1 after the one good bid, and the banker and the status stay as
  // the last accepted notice left them.
  struct Case {
    uint32_t code;
    std::vector<uint8_t> body;
    int handled;
    size_t sounds;
    int status;
    int banker, current;  // of the table data after the notice
    const char* calls;    // a part of the view's calls; "" for none
  };
  std::vector<uint8_t> short_bid = BidNotice(1000, 2, 1, 0);
  // 23 of 24 bytes: the last word is cut.
  short_bid.pop_back();
  const std::vector<uint8_t> trump = BidNotice(3, 1, 0, 0);  // banker 3, called by 1
  std::vector<uint8_t> far_banker = trump;
  // Changes the lowest byte of the first word, turning banker 3 into 4, one past the last chair of
  // this table.
  far_banker[0] = 4;
  // The auction's end as the server sends it: banker, current chair, status, winning bid.
  const auto bid_end = [](int32_t banker, int32_t current, size_t size) {
    const int32_t words[] = {banker, current, 0x21, 200};
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    // Cuts the record down after it was filled: 16 keeps all four words, while 7 ends inside the
    // second.
    record.resize(size);
    return record;
  };
  constexpr int kCalling = TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP;
  // A trump card no deck holds (a fuzz input sorted the hand by INT_MAX's suit and value).
  std::vector<uint8_t> foreign_card = trump;
  const int32_t huge = 0x7FFFFFFF;
  // Offset 8 is the third word of the notice, the trump card; banker and caller stay valid, so
  // only the card can be the reason for dropping it.
  std::memcpy(foreign_card.data() + 8, &huge, 4);
  // The rows that are dropped break one thing each: the length, a chair of 4 or -1, the banker,
  // the current chair or the card. Rows with result 1 show that the same notices pass when whole.
  const Case cases[] = {
      {NTF_BID, short_bid, 0, 0, 0, -1, -1, ""},
      {NTF_BID, BidNotice(1000, 4, 1, 0), 0, 0, 0, -1, -1, ""},
      {NTF_BID, BidNotice(1000, -1, 1, 0), 0, 0, 0, -1, -1, ""},
      {NTF_BID, BidNotice(1000, 3, 0, 110), 1, 1, 0, -1, -1, "SetClock(3,"},
      {NTF_KIT_TRUMP_FIXED, std::vector<uint8_t>(trump.begin(), trump.begin() + 11), 0, 1, 0, -1,
       -1, ""},
      {NTF_KIT_TRUMP_FIXED, far_banker, 0, 1, 0, -1, -1, ""},
      {NTF_KIT_TRUMP_FIXED, foreign_card, 0, 1, 0, -1, -1, ""},
      {NTF_BID_END, {}, 0, 1, 0, -1, -1, ""},
      {NTF_BID_END, bid_end(2, 2, 7), 0, 1, 0, -1, -1, ""},
      {NTF_BID_END, bid_end(4, 2, 16), 0, 1, 0, -1, -1, ""},
      {NTF_BID_END, bid_end(2, -1, 16), 0, 1, 0, -1, -1, ""},
      // The winner reaches the table data the view reads: the clock goes to chair 2.
      {NTF_BID_END, bid_end(2, 2, 16), 1, 1, kCalling, 2, 2, "SetClock(2,20) RefreshActionButtons"},
      {NTF_TRUMP_CALL, {}, 1, 1, kCalling, 2, 2, ""},
      {NTF_KIT_TRUMP_FIXED, trump, 1, 1, TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM, 2, 2,
       "SetClock(3,20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " of " + std::to_string(c.body.size()));
    EXPECT_EQ(handler.OnNotify(c.code, c.body.data(), c.body.size()), c.handled);
    EXPECT_EQ(view_->sounds.size(), c.sounds);
    EXPECT_EQ(app_.table.GetStatus(), c.status);
    EXPECT_EQ(app_.table.banker, c.banker);
    EXPECT_EQ(app_.table.current, c.current);
    const std::string calls = view_->TakeCalls();
    // An empty text only rules out a SetClock entry; other calls may have been logged. Otherwise
    // the text has to occur somewhere in the log.
    if (*c.calls == '\0') {
      EXPECT_EQ(calls.find("SetClock"), std::string::npos) << calls;
    } else {
      EXPECT_NE(calls.find(c.calls), std::string::npos) << calls;
    }
  }
  // The accepted bid of 110 plus one step of 10; none of the dropped notices has moved the value.
  EXPECT_EQ(view_->Value(), 120);
}

TEST_F(AuctionTest, TheTeamMarksAreTheBankersAndTheChairTwoAfter) {
  // With three chairs the second chair after the banker wraps round: 2 + 2 = 4, and 4 % 3 = 1. The
  // banker is marked with 1 and that chair with 0.
  MakeView(3);
  app_.table.banker = 2;
  view_->ShowTeamMarks();
  EXPECT_EQ(view_->marks, (std::vector<std::string>{"2:1", "1:0"}));
  // The banker marks touch every board; the set-trump buttons reach nothing.
  view_->marks.clear();
  view_->ShowBankerMarks();
  EXPECT_EQ(view_->marks, (std::vector<std::string>{"0:0", "1:0", "2:1"}));
  // Seven messages, as many as the set-trump box has buttons. The box was never opened in this
  // view, so they must do nothing.
  for (int32_t message = 80000147; message <= 80000153; ++message) {
    view_->OnMessage(MakeObjectMessage(view_->GetId(), message));
  }
  EXPECT_EQ(view_->TakeCalls(), "");
}

// Looks at one composed pixel inside each box: it must differ from the cleared screen after the
// box opens and be the screen's colour again after the marks, so hiding the box has to redraw what
// it covered.
TEST_F(AuctionTest, TheBankerMarksTakeTheBoxesOffTheScreen) {
  struct Case {
    const char* what;
    int options;
    void (CCardTableView::*open)();
    void (CCardTableView::*marks)();
    double height;  // of the view where the box's centre lies
    // Keeps the point on the box and off its buttons. The set-trump box is 80 high, so -30 lies
    // within its half of 40; the call-trump box is 200 high, so -60 lies within 100.
    int dy;         // from the box's centre to a point of its plain image
  };
  const Case cases[] = {
      {"the bidding box", 0, &CCardTableView::OnBidPhase, &CCardTableView::ShowBankerMarks, 0.5,
       -40},
      {"the call-trump box", RULE_OPT_CALL_TRUMP, &CCardTableView::OnTrumpPhase,
       &CCardTableView::ShowTeamMarks, 0.5, -60},
      {"the set-trump box", 0, &CCardTableView::OnTrumpPhase, &CCardTableView::ShowTeamMarks, 0.75,
       -30},
  };
  app_.table.banker = 1;  // the own chair
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.SetRuleOptions(c.options);
    const int x = kWidth / 2, y = static_cast<int>(kHeight * c.height) + c.dy;
    const auto pixel = [&] {
      const PamImage shown = Composed({x, y, x + 1, y + 1});
      // Packs red, green and blue from the top down, the reverse of the order ClearScreen takes,
      // so the cleared 0x206040 is read here as 0x406020.
      return (uint32_t{shown.rgba[0]} << 16) | (uint32_t{shown.rgba[1]} << 8) | shown.rgba[2];
    };
    facade_->ClearScreen(0x206040);
    const uint32_t felt = 0x406020;  // the cleared screen's red, green and blue
    (view_->*c.open)();
    Run();
    EXPECT_NE(pixel(), felt) << "the box shows";
    (view_->*c.marks)();
    Run();
    EXPECT_EQ(pixel(), felt) << "the box is gone";
  }
}

TEST_F(AuctionTest, TheCallTrumpBoxCallsTheChosenSuitsLevelCard) {
  // The option decides which box OnTrumpPhase opens: the call-trump box with it, the set-trump box
  // without it.
  app_.SetRuleOptions(RULE_OPT_CALL_TRUMP);
  view_->OnTrumpPhase();
  facade_->ClearScreen(0x206040);
  facade_->InvalidateAll();
  Run();
  const std::filesystem::path shot = ArtifactDir() / "call_trump_box.pam";
  EXPECT_TRUE(WritePam(shot, Composed({0, 0, kWidth, kHeight})));
  std::printf("call-trump box: %s\n", shot.c_str());
  // Without a choice the confirm calls spades; a card that is no level card is not sent.
  view_->OnCallTrumpConfirm();
  EXPECT_EQ(view_->TakeCalls(), "SendTrumpCard(40,1,-1)=10100");  // sent, with no server
  view_->OnCallTrumpHearts();
  // Choosing a suit sends nothing yet: it clears the selection, sorts the hand by the suit's level
  // card 2 * 13 + 1 = 27 and selects. Only the confirm sends that card.
  EXPECT_EQ(view_->TakeCalls(), "DeselectAll SortHandAsTrump(27) SelectCardsOfKind(2)");
  view_->OnCallTrumpConfirm();
  EXPECT_EQ(view_->TakeCalls(), "SendTrumpCard(27,1,-1)=10100");
  // 28 % 13 is 2, so this is no level card: the result is 0, unlike the 10100 of a request that
  // was tried.
  EXPECT_EQ(view_->SendTrumpCard(28, 1, -1), 0);
  // The banker's notice names the caller, or the system.
  auto* frame = Make<RecordingGameFrame>();
  auto* panel = Make<RecordingPanel>();
  // The panel records the notices, so it must be attached before the two trump records are handed
  // over.
  frame->AttachSubSystem(panel);
  app_.frame = frame;
  // Banker, caller and card. A caller of -1 stands for the system and is named so in the text; any
  // other caller is named by the seat's name.
  const int32_t by_system[3] = {1, -1, 40}, by_chair[3] = {1, 2, 40};
  view_->OnTrumpFixed(by_system);
  view_->OnTrumpFixed(by_chair);
  ASSERT_EQ(panel->notices.size(), 2u);
  EXPECT_EQ(panel->notices[0], " <z=vr系统通知> 叫主：<c=255>系统<>\r\n");
  EXPECT_EQ(panel->notices[1], " <z=vr系统通知> 叫主：<c=255>" + app_.GetSeatName(2) + "<>\r\n");
}

TEST_F(AuctionTest, TheBottomGoesSortedToTheFirstBottomSprites) {
  // Scattered among the ten sprites, so they have to be found by their state; taking the first
  // four sprites would overwrite hand cards.
  constexpr int kBottom[] = {2, 5, 6, 9};  // the sprites that wait as the bottom
  const auto lay = [&] {
    // Lays all ten sprites anew for each row, with ids that tell where they came from: 50 and up
    // in the hand, 70 and up at the bottom.
    for (int i = 0; i < 10; ++i) {
      CCardSprite* s = view_->GetCard(i);
      s->Reset();
      s->state = CARD_STATE_HAND;
      s->chair = 1, s->seat = 0, s->card = 50 + i, s->index = i, s->rowCount = 10;
    }
    for (int k = 0; k < 4; ++k) {
      CCardSprite* s = view_->GetCard(kBottom[k]);
      s->state = CARD_STATE_BOTTOM;
      s->chair = 2, s->seat = 1, s->card = 70 + k, s->index = 9, s->rowCount = 9;
    }
  };
  struct Case {
    const char* what;
    std::vector<int> cards;  // empty: no list
    int count;
    std::vector<int> ids;  // of the bottom sprites afterwards
    int rowCount;          // of the sprites that took a card
  };
  // The cards go in sorted, highest first. With three cards the fourth sprite is left with -1;
  // with five the lowest, 1, finds no sprite. The row count is the number of cards given, so it is
  // 5 there although only four are shown.
  const Case cases[] = {
      {"no list", {}, 3, {70, 71, 72, 73}, 9},
      {"no count", {10, 30, 20}, 0, {70, 71, 72, 73}, 9},
      {"fewer cards than sprites", {10, 30, 20}, 3, {30, 20, 10, -1}, 3},
      {"more cards than sprites", {1, 4, 2, 5, 3}, 5, {5, 4, 3, 2}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay();
    view_->TakeBottomCards(c.cards.empty() ? nullptr : c.cards.data(), c.count);
    const bool taken = !c.cards.empty() && c.count > 0;
    for (int k = 0; k < 4; ++k) {
      const CCardSprite* s = view_->GetCard(kBottom[k]);
      EXPECT_EQ(s->card, c.ids[k]) << k;
      EXPECT_EQ(s->state, CARD_STATE_BOTTOM);
      // A sprite that got no card keeps its old chair 2, while one that took a card belongs to no
      // chair or seat.
      if (!taken || s->card < 0) {
        EXPECT_EQ(s->chair, 2);
        continue;
      }
      EXPECT_EQ(s->index, k);
      EXPECT_EQ(s->rowCount, c.rowCount);
      EXPECT_EQ(s->chair, -1);
      EXPECT_EQ(s->seat, -1);
    }
    // The hand sprites between the bottom ones must keep their cards in every row.
    for (int i : {0, 1, 3, 4, 7, 8}) EXPECT_EQ(view_->GetCard(i)->card, 50 + i) << i;
  }
}

TEST_F(AuctionTest, TheAutomaticChoiceEnablesTheSuitsWithTheirLevelCard) {
  view_->OnTrumpPhase();  // without the call option: the set-trump box
  // An ASSERT, because the rows below use all seven buttons without a check.
  for (int i = 0; i < 7; ++i) ASSERT_NE(view_->SetTrumpButton(i), nullptr) << i;
  struct Case {
    const char* what;
    int options, lookOn, noLevelSuits;
    const char* enabled;  // spades, hearts, clubs, diamonds: their order in the box
  };
  // Suits count the other way from the buttons: spades are suit 3 and diamonds suit 0. The mask (1
  // << 2) | (1 << 1) therefore takes hearts and clubs away and leaves "1001".
  const Case cases[] = {
      {"spades and diamonds", 0, 0, (1 << 2) | (1 << 1), "1001"},
      {"every suit", 0, 0, 0, "1111"},
      {"no suit", 0, 0, 0xF, "0000"},
      {"the call option leaves them", RULE_OPT_CALL_TRUMP, 0, 0, "0101"},
      {"a looker-on leaves them", 0, 1, 0, "0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the four suits at "0101", which none of the rows that choose ends with, so buttons
    // left alone can be told from buttons set anew. The last three start enabled and must stay so.
    for (int i = 0; i < 7; ++i) view_->SetTrumpButton(i)->EnableInput(i == 1 || i >= 3 ? 1 : 0);
    app_.SetRuleOptions(c.options);
    app_.SetLookOn(c.lookOn);
    view_->noLevelSuits = c.noLevelSuits;
    EXPECT_EQ(view_->AutoChooseTrump(), 0);
    std::string enabled;
    for (int i = 0; i < 4; ++i) enabled += view_->SetTrumpButton(i)->IsInputEnabled() ? '1' : '0';
    EXPECT_EQ(enabled, c.enabled);
    for (int i = 4; i < 7; ++i) EXPECT_NE(view_->SetTrumpButton(i)->IsInputEnabled(), 0) << i;
  }
}

TEST_F(AuctionTest, TheTrumpBoxStepIsTheBankersAtTheBury) {
  constexpr int kBury = TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM;
  struct Case {
    const char* what;
    int status, banker, lookOn;
    const char* calls;
  };
  // The first row meets all three conditions: the bury status, the own chair 1 as banker and no
  // looker-on. Each further row breaks one of them and must log nothing.
  const Case cases[] = {
      {"the own banker at the bury", kBury, 1, 0, "RefreshActionButtons OnBottomHint"},
      {"before the bury", TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP, 1, 0, ""},
      {"another chair's bank", kBury, 2, 0, ""},
      {"a looker-on", kBury, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.table.SetStatus(c.status);
    app_.table.banker = c.banker;
    app_.SetLookOn(c.lookOn);
    view_->ShowTrumpBox();
    EXPECT_EQ(view_->TakeCalls(), c.calls);
  }
}

TEST_F(AuctionTest, ARecordingStartsOnlyAtItsModesRoundStart) {
  view_->RecordNotification(211040, nullptr, 0);  // no board: nothing
  // Must come before the board is created, since the app is asked whether recording is enabled.
  app_.recording = 1;
  view_->CreateReplayBoard();
  CReplayPlayer* board = view_->GetReplayBoard();
  ASSERT_NE(board, nullptr);
  const std::vector<uint8_t> bid = BidNotice(1000, 2, 0, 110);
  view_->RecordNotification(222150, bid.data(), static_cast<int>(bid.size()));
  EXPECT_EQ(board->IsRecording(), 0) << "before the round start";
  // The same code that starts the recording in the next step, but through the match call, where it
  // must not.
  view_->RecordNotificationMatch(211040, bid.data(), static_cast<int>(bid.size()));
  EXPECT_EQ(board->IsRecording(), 0) << "a match starts with its own notice";
  view_->RecordNotification(211040, bid.data(), static_cast<int>(bid.size()));
  EXPECT_EQ(board->IsRecording(), 1);
}

}  // namespace
