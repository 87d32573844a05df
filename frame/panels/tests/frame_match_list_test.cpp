// The match list on a real engine with drawn test images and a fake clock: the blocks' states,
// frames and texts from the ranking, the rank digits by the own status, the clock line and
// the sign-up line, the header's name size, and the list's clicks, popup, call and copy, some
// of them by the pointer. The side panel makes the bar in match mode and hands it the ranking.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/text_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/match_texts.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/match_list.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/input/clipboard.h"
#include "platform/text/dbcs.h"

namespace {

constexpr int kOwn = 77;          // the launch record's user, chair 1 of table 3
constexpr int kNeighbour = 2002;  // at this table, chair 0
// Indexed by skin frame; frame 0 is the highlighted look. Frames 1 and 5 share a colour, so a
// pixel cannot tell them apart and the tests check SkinFrame as well.
constexpr uint32_t kBlockColours[6] = {0xFFFFE0A0, 0xFFF0E0C0, 0xFFE0D0B0,
                                       0xFFF8FCF8, 0xFFE8F4E8, 0xFFF0E0C0};

// Stands in for the connection: both requests note the user they were asked for, in order, and
// return 1 without sending anything.
class ListConnection : public CGameConnection {
 public:
  int QueryPlayer(int target) override {
    queried.push_back(target);
    return 1;
  }
  int CallPlayer(int target) override {
    called.push_back(target);
    return 1;
  }
  std::vector<int> queried, called;
};

class CallRecorder : public CNotifyHandler {
 public:
  void OnCallPlayer(const void* data, size_t length) override {
    const auto* words = static_cast<const int32_t*>(data);
    // The length is in bytes, so 40 bytes become ten 32-bit words; a remainder of less than four
    // bytes is dropped.
    calls.emplace_back(words, words + length / 4);
  }
  std::vector<std::vector<int32_t>> calls;
};

class ListApp : public TestApp {
 public:
  int IsMatchMode() override { return 1; }
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  ListConnection connection;
  CallRecorder handler;
};

// A named "SubSystem" that keeps what the avatar sends it.
class PanelSink : public MessageSink {
 public:
  int OnCreate() override {
    SetName("SubSystem");
    return 0;
  }
};

// The row is zeroed first, so fields not set here are 0. The name comes from the user id, which
// lets the copy test expect "p2004" for user 2004.
MatchRankRow Row(int user, int rank, int score, int status = 0, int out = 0) {
  MatchRankRow r{};
  r.userId = user;
  r.sortKey = rank;
  r.score = score;
  r.status = status;
  r.outFlag = out;
  plat::CopyField(r.name, sizeof r.name, "p" + std::to_string(user));
  return r;
}

class MatchListTest : public WidgetTest {
 protected:
  // bar_image: the bar's image drawn here, else missing.
  explicit MatchListTest(bool bar_image = true) {
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.SetTableNO(3);
    // Seats two users at table 3. The other users in the rankings have no seat here, which is what
    // the call test relies on.
    for (const auto& [chair, user] : {std::pair{0, kNeighbour}, std::pair{1, kOwn}}) {
      SeatRecord& seat = app_.Seat(chair);
      seat.userId = user;
      seat.chair = chair;
      seat.tableNo = 3;
    }
    if (bar_image) {
      AddImage("SystemMatchListBar", 200, 330, 1,
               [](int, int, int y) { return y < 150 ? 0xFF204020u : 0xFFF0F0F0u; });
    }
    AddSolidImage("MatchListBlock", 170, 22,
                  std::vector<uint32_t>(kBlockColours, kBlockColours + 6));
    // One colour for each digit.
    AddSolidImage("digitUserRank", 10, 20,
                  {0xFFFF0000, 0xFFFF1000, 0xFFFF2000, 0xFFFF3000, 0xFFFF4000, 0xFFFF5000,
                   0xFFFF6000, 0xFFFF7000, 0xFFFF8000, 0xFFFF9000});
    AddSolidImage("digitUserRest", 6, 12, std::vector<uint32_t>(10, 0xFF00FF00));
    AddSolidImage("bitDivision", 6, 16, {0xFF0000FF});
    panel_ = Make<PanelSink>();
    AddListener();
  }

  // The ranking as the application keeps it after its sort: the own row first, then a leading
  // group of 3 (flagged), then the rest.
  void SetRanking(std::vector<MatchRankRow> rows, int leading = 3, int left = 40) {
    app_.RankHead() = {};
    // Rows past this count keep what an earlier ranking wrote, so rowCount is what ends the list.
    app_.RankHead().rowCount = static_cast<int>(rows.size());
    app_.RankHead().leadingRows = leading;
    app_.RankHead().leadingFlag = 1;
    app_.RankHead().playersLeft = left;
    for (size_t i = 0; i < rows.size(); ++i) app_.RankRow(static_cast<int>(i)) = rows[i];
  }
  void DefaultRanking(int own_status = 0) {
    // The own row leads although its rank is 12. 2003 and 2004 are both flagged out but differ in
    // status, -1 and -4, which decides between 出局 and the score as their right text.
    SetRanking({Row(kOwn, 12, 1500, own_status), Row(2001, 1, 3000), Row(kNeighbour, 2, 2900),
                Row(2003, 3, 2500, -1, 1), Row(2004, 4, 2400, -4, 1)});
  }
  CMatchListBar* MakeBar() {
    bar_ = Make<CMatchListBar>();
    bar_->SetSize(200, 330);
    // The position is the centre: 600 - 200 / 2 = 500 and 200 - 330 / 2 = 35. The places the tests
    // expect are counted from that corner.
    bar_->SetPosition(600, 200);  // left 500, top 35
    bar_->Show();
    bar_->Layout();
    return bar_;
  }
  // Many tests read the result straight after this without running the engine, so they rely on the
  // message being handled within the call.
  void Send(CEntity* to, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    to->SendMessage(MakeObjectMessage(to->GetId(), type, p1, p2));
  }
  // Finds the blocks through the view's text: an object node's code is the id of the entity it
  // holds. Filling the list again makes new blocks, so call this again afterwards instead of
  // keeping the pointers.
  std::vector<CMatchListBlock*> Blocks() {
    std::vector<CMatchListBlock*> blocks;
    CMatchListView* view = bar_->GetListView();
    for (int i = 0; i < view->GetNodeCount(); ++i) {
      const RichTextNode* node = view->Content().NodeAt(i);
      if (node == nullptr || !node->IsObject()) continue;
      blocks.push_back(
          dynamic_cast<CMatchListBlock*>(view->FindObjectById(static_cast<int>(node->code))));
    }
    return blocks;
  }
  // The pointer comes to the entity's left part (clear of a popup at the list's right) and
  // presses the left or the right button.
  void PressAt(CEntity* e, bool right) {
    const int x = static_cast<int>(e->GetLeft()) + 20, y = static_cast<int>(e->GetY());
    MoveTo(x, y);
    if (!right) return Click(x, y);
    // Sends the right button's press and release one after the other, as Click serves the left
    // button.
    Mouse(plat::WM_RBUTTONDOWN, x, y, plat::MK_RBUTTON);
    Mouse(plat::WM_RBUTTONUP, x, y);
  }
  // Returns a copy of the pixels, four bytes each, so a later drawing can be compared with this
  // one.
  std::vector<uint8_t> LinePixels() {
    CCanvas* line = bar_->GetHeaderLine();
    const uint8_t* p = line->GetPixels();
    return {p, p + size_t(line->GetSurfaceWidth()) * line->GetSurfaceHeight() * 4};
  }
  // As 0xRRGGBB (canvases answer in 0xBBGGRR).
  uint32_t BlockPixel(CMatchListBlock* block, int x, int y) {
    // Swaps the lowest and the third byte and drops the alpha: 0xC0E0F0 from the canvas becomes
    // 0xF0E0C0, the colour of frame 1 as the table above writes it.
    const uint32_t c = block->GetBlockCanvas()->GetPixel(x, y);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }

  ListApp app_;
  PanelSink* panel_ = nullptr;
  CMatchListBar* bar_ = nullptr;
};

// ---- Blocks --------------------------------------------------------------------------------

TEST_F(MatchListTest, BlocksTakeTheirStateFramesWeightAndRightTextFromTheRanking) {
  MakeBar();
  DefaultRanking();
  Send(bar_, UIMSG_TABLE_MATCH_LIST);
  const std::vector<CMatchListBlock*> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 5u);
  // State and frame differ for the own row alone: state 5 is drawn with frame 1. In the other rows
  // the frame equals the state.
  const struct {
    int user, state, frame;
    const char* right;
  } want[] = {
      {kOwn, 5, 1, "1500"},                              // the own row, bold, in frame 1
      {2001, 2, 2, "3000"},                              // the leading group alternates 2, 1
      {kNeighbour, 1, 1, "2900"}, {2003, 4, 4, "出局"},  // out
      {2004, 3, 3, "2400"},                              // out, but status -4 shows the score
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(blocks[i], nullptr);
    EXPECT_EQ(blocks[i]->GetUserID(), want[i].user);
    EXPECT_EQ(blocks[i]->GetBlockState(), want[i].state);
    EXPECT_EQ(blocks[i]->SkinFrame(), want[i].frame);
    EXPECT_EQ(blocks[i]->RightText(), want[i].right);
    // Its frame of the skin fills the block as wide as the view.
    EXPECT_EQ(blocks[i]->GetBlockCanvas()->GetSurfaceWidth(), bar_->GetListView()->GetViewWidth());
    EXPECT_EQ(BlockPixel(blocks[i], 1, 1), kBlockColours[want[i].frame] & 0xFFFFFF);
  }
  // Bold text inks more of the own row than the same row drawn at the normal weight.
  const auto ink = [&](CMatchListBlock* block) {
    // Counts the pixels that differ from the block's own frame colour, which leaves the text and
    // whatever else is drawn over the skin.
    int count = 0;
    CCanvas* c = block->GetBlockCanvas();
    for (int y = 0; y < c->GetSurfaceHeight(); ++y) {
      for (int x = 0; x < c->GetSurfaceWidth(); ++x) {
        count += BlockPixel(block, x, y) != (kBlockColours[block->SkinFrame()] & 0xFFFFFF);
      }
    }
    return count;
  };
  // The same row at the same size, but created with 1 as its last argument, where the own row's
  // state is 5. Both blocks use the colour of frame 1, so the weight of the text is what makes the
  // counts differ.
  auto* plain = Make<CMatchListBlock>();
  plain->Create(bar_->GetListView()->GetId(), blocks[0]->GetBlockCanvas()->GetSurfaceWidth(), 22,
                blocks[0]->GetRow(), 1);
  EXPECT_GT(ink(blocks[0]), ink(plain));
  // A new ranking rebuilds every block.
  SetRanking({Row(kOwn, 2, 10)});
  Send(bar_, UIMSG_TABLE_MATCH_LIST);
  // The block pointers collected above belong to the old ranking, so the list is read anew.
  ASSERT_EQ(Blocks().size(), 1u);
  EXPECT_EQ(Blocks()[0]->GetRow().sortKey, 2);
}

TEST_F(MatchListTest, OutsideAFlaggedLeadingGroupEveryOtherRowAlternatesThreeAndFour) {
  MakeBar();
  SetRanking({Row(kOwn, 5, 1), Row(1, 1, 1), Row(2, 2, 1), Row(3, 3, 1)});
  // Has to follow SetRanking, which sets the flag to 1. With the flag set, the rows at index 1 and
  // 2 get states 2 and 1, as the test before shows; without it they get 4 and 3.
  app_.RankHead().leadingFlag = 0;
  bar_->FillBlocks();
  std::vector<int> states;
  for (CMatchListBlock* b : Blocks()) states.push_back(b->GetBlockState());
  EXPECT_EQ(states, (std::vector<int>{5, 4, 3, 4}));
}

TEST_F(MatchListTest, ABlockFitsTheWidthItIsGiven) {
  MakeBar();
  DefaultRanking();
  bar_->FillBlocks();
  CMatchListBlock* block = Blocks()[1];
  // Offers 120 x 400. The block takes the width but keeps its height of 22.
  block->OnMessage({block->GetId(), ELEMMSG_FIT, 120, 400});
  EXPECT_EQ(block->GetBlockCanvas()->GetSurfaceWidth(), 120);
  EXPECT_EQ(block->GetBlockCanvas()->GetSurfaceHeight(), 22);
  EXPECT_DOUBLE_EQ(block->GetWidth(), 120);
  // Two pixels from the new right edge, so the skin was drawn again at the new width.
  EXPECT_EQ(BlockPixel(block, 118, 1), kBlockColours[2] & 0xFFFFFF);
}

// ---- Digits --------------------------------------------------------------------------------

TEST_F(MatchListTest, RankAndRestDigitsFollowTheOwnStatus) {
  MakeBar();
  // Places are the bar's corner, 500 and 35, plus an offset. While the own status is 0 the rank
  // stands at 170, 115 beside the divider and the rest count; with a negative status those two go
  // and the rank moves 10 pixels right and down.
  const struct {
    const char* what;
    int rows;
    int status;
    bool rest_shown;
    double rank_x, rank_y;
  } cases[] = {
      {"still in", 5, 0, true, 500 + 170, 35 + 115},
      {"washed out (-1)", 5, -1, false, 500 + 180, 35 + 125},
      {"out (-2)", 5, -2, false, 500 + 180, 35 + 125},
      {"out (-4)", 5, -4, false, 500 + 180, 35 + 125},
      {"no rows", 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultRanking(c.status);
    // Set after DefaultRanking, which writes a count of 5 each time.
    app_.RankHead().rowCount = c.rows;
    bar_->UpdateRankDigits();
    EXPECT_EQ(bar_->GetRankDigits()->IsShown() != 0, c.rows > 0);
    EXPECT_EQ(bar_->GetRestDigits()->IsShown() != 0, c.rest_shown);
    EXPECT_EQ(bar_->GetDivider()->IsShown() != 0, c.rest_shown);
    if (c.rows == 0) continue;
    // Naming CEntity calls the base's version, whatever the digit display itself may answer under
    // that name.
    EXPECT_DOUBLE_EQ(bar_->GetRankDigits()->CEntity::GetX(), c.rank_x);
    EXPECT_DOUBLE_EQ(bar_->GetRankDigits()->CEntity::GetY(), c.rank_y);
    if (c.rest_shown) {
      EXPECT_DOUBLE_EQ(bar_->GetDivider()->GetX(), 500 + 178);
      EXPECT_DOUBLE_EQ(bar_->GetDivider()->GetY(), 35 + 125);
      EXPECT_DOUBLE_EQ(bar_->GetRestDigits()->CEntity::GetX(), 500 + 185);
      EXPECT_DOUBLE_EQ(bar_->GetRestDigits()->CEntity::GetY(), 35 + 127);
    }
  }
}

TEST_F(MatchListTest, FillingRollsTheDigitsToTheOwnRankAndThePlayersLeft) {
  MakeBar();
  DefaultRanking();
  bar_->FillBlocks();
  // The digits roll towards their values, so they get three seconds of the fake clock to arrive.
  Run(3000);
  EXPECT_EQ(bar_->GetRankDigits()->GetValue(), 12);
  EXPECT_EQ(bar_->GetRestDigits()->GetValue(), 40);
  EXPECT_TRUE(bar_->GetRestDigits()->IsShown());
  // Nobody left in: the digits go.
  SetRanking({Row(kOwn, 12, 1500)}, 0, 0);
  // The own row is still there with status 0, so it is the head with its zero players left that
  // hides the digits.
  bar_->FillBlocks();
  EXPECT_FALSE(bar_->GetRankDigits()->IsShown());
  EXPECT_FALSE(bar_->GetRestDigits()->IsShown());
  EXPECT_FALSE(bar_->GetDivider()->IsShown());
}

// ---- Header and lines ----------------------------------------------------------------------

TEST_F(MatchListTest, TheClockLineCountsGamesAndElapsedTime) {
  // The game number shown is the count plus one, in two digits: 4 gives 05. 3725 seconds are 1
  // hour, 2 minutes and 5 seconds.
  EXPECT_EQ(CMatchListBar::HeaderLine(4, 3725),
            " <rgb=115,226,149>总第<rgb=198,255,10> 05 <rgb=115,226,149>局   比赛进行:"
            "<rgb=198,255,10>01小时02分05秒");
  // A count of -1 leaves the game number out and widens the leading blank; the time is still
  // written.
  EXPECT_EQ(CMatchListBar::HeaderLine(-1, 59),
            "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>00小时00分59秒");
}

TEST_F(MatchListTest, TheTimerTicksEverySecondUntilStoppedAndAJoinedMatchStartsFromItsAge) {
  MakeBar();
  Send(bar_, UIMSG_SUBSYS_MATCH_TIMER_ON);
  // Fifty milliseconds past the third second, so three ticks have surely come and a fourth has
  // not.
  Run(3050);
  EXPECT_EQ(bar_->GetElapsedSeconds(), 3);
  Send(bar_, UIMSG_SUBSYS_MATCH_TIMER_OFF);
  Run(2000);
  EXPECT_EQ(bar_->GetElapsedSeconds(), 3);
  // Joining 3722 s after the start: one tick later the line shows 1:02:03.
  match::SetSecondsToStart(app_, -3722);
  Send(bar_, UIMSG_MATCHLIST_START_COUNTDOWN);
  Run(1050);
  EXPECT_EQ(bar_->GetElapsedSeconds(), 3723);
  const std::vector<uint8_t> ticked = LinePixels();
  // The timer must be off before the next step, or its own ticks would move the clock that
  // StartCountdown is expected to leave alone.
  bar_->StopTimer();
  // A start still to come leaves the clock alone.
  match::SetSecondsToStart(app_, 90);
  bar_->StartCountdown();
  Run(2000);
  EXPECT_EQ(bar_->GetElapsedSeconds(), 3723);
  EXPECT_EQ(LinePixels(), ticked);
  // The divider lines stand at x 74 and 75 whatever the text.
  CCanvas* line = bar_->GetHeaderLine();
  // In the canvas's order, blue highest, so this is 0x116E42 as RGB. The mask drops the alpha.
  EXPECT_EQ(line->GetPixel(74, 0) & 0xFFFFFF, 0x426E11u);
  EXPECT_EQ(line->GetPixel(75, 10) & 0xFFFFFF, 0x2C4D09u);
}

TEST_F(MatchListTest, SignUpCountsDrawUntilTheMatchStarts) {
  MakeBar();
  // The count arrives in two forms. With a size in the second parameter, the first points to words
  // whose third is the count; with a size of 0, the first parameter is the count itself.
  int32_t notice[3] = {0, 0, 7};
  Send(bar_, UIMSG_SUBSYS_SIGNUP_COUNT, reinterpret_cast<intptr_t>(notice), sizeof notice);
  const std::vector<uint8_t> seven = LinePixels();
  Send(bar_, UIMSG_SUBSYS_SIGNUP_COUNT, 8);
  const std::vector<uint8_t> eight = LinePixels();
  EXPECT_NE(seven, eight);
  Send(bar_, UIMSG_SUBSYS_SIGNUP_COUNT, 7);  // the frame's own message: the number alone
  EXPECT_EQ(LinePixels(), seven);
  app_.SetMatchState(500);
  // Eight was shown above to draw a different line, so finding the pixels of seven again proves
  // that nothing was drawn.
  Send(bar_, UIMSG_SUBSYS_SIGNUP_COUNT, 8);
  EXPECT_EQ(LinePixels(), seven) << "ignored once the match has started";
}

TEST_F(MatchListTest, ALongMatchNameIsDrawnSmallerToFitTheHeader) {
  EXPECT_EQ(CMatchListBar::NameFontSize(10, 200), 32);  // 160 <= 170
  EXPECT_EQ(CMatchListBar::NameFontSize(11, 200), 30);  // 176 > 170: 2 * (170 / 11)
  // The header leaves 200 - 30 = 170 pixels for the name. The division drops its remainder before
  // doubling, so sizes come out even: 170 / 34 = 5 gives 10.
  EXPECT_EQ(CMatchListBar::NameFontSize(34, 200), 10);
  MakeBar();
  const auto ink_width = [&] {
    CCanvas* header = bar_->GetHeader();
    // Starts with the edges crossed, so the first inked pixel sets both. A header with no ink
    // gives minus its width.
    int left = header->GetSurfaceWidth(), right = -1;
    for (int y = 0; y < header->GetSurfaceHeight(); ++y) {
      for (int x = 0; x < header->GetSurfaceWidth(); ++x) {
        if (header->GetPixelAlpha(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return right - left + 1;
  };
  plat::CopyField(app_.Match().matchName, sizeof app_.Match().matchName, "新春杯");
  Send(bar_, UIMSG_MATCHLIST_DRAW_ROOM_NAME);
  const int short_width = ink_width();
  EXPECT_GT(short_width, 70);  // three characters of 32 pixels
  plat::CopyField(app_.Match().matchName, sizeof app_.Match().matchName,
                  "第十八届新春贺岁全国升级擂台大奖赛总决赛");
  Send(bar_, UIMSG_MATCHLIST_DRAW_ROOM_NAME);
  // Twenty characters of 32 pixels would need 640. The limit is the 170 pixels left for the name,
  // with 2 to spare for the glyph edges.
  EXPECT_LE(ink_width(), 200 - 30 + 2);
}

// ---- The list's clicks and popup -----------------------------------------------------------

TEST_F(MatchListTest, ClickingABlockSelectsItAndAsksForTheDetails) {
  MakeBar();
  DefaultRanking();
  bar_->FillBlocks();
  // The pointer finds a block by its place on the screen, so the engine runs before the click.
  // Tests that send the list its messages directly do without this.
  Run(100);
  CMatchListView* view = bar_->GetListView();
  CMatchListBlock* block = Blocks()[3];
  PressAt(block, false);
  EXPECT_EQ(view->GetSelected(), block);
  EXPECT_EQ(app_.connection.queried, (std::vector<int>{2003}));
  EXPECT_FALSE(view->GetPopup()->IsShown());
  // The selection and the hover share the one highlight: leaving clears it.
  EXPECT_TRUE(block->IsHighlighted());
  // The highlight overrides the frame of the block's state, which for this row would be 4.
  EXPECT_EQ(block->SkinFrame(), 0);
  Send(view, UIMSG_LIST_LEAVE, block->GetId());
  EXPECT_FALSE(block->IsHighlighted());
  Send(view, UIMSG_LIST_ENTER, Blocks()[1]->GetId());
  EXPECT_TRUE(Blocks()[1]->IsHighlighted());
  // Details from the popup ask again.
  Send(view, UIMSG_LIST_DETAILS);
  // Block 1 is the highlighted one by now, yet the details are asked for 2003 again: they follow
  // the selection, which the pointer leaving did not clear.
  EXPECT_EQ(app_.connection.queried, (std::vector<int>{2003, 2003}));
  // A new ranking forgets the selection.
  bar_->FillBlocks();
  // The selected block was replaced along with the others, so a kept pointer would refer to a
  // block no longer in the list.
  EXPECT_EQ(view->GetSelected(), nullptr);
}

TEST_F(MatchListTest, ThePopupCallsOnlyAUserAtThisTable) {
  MakeBar();
  DefaultRanking();
  bar_->FillBlocks();
  Run(100);
  CMatchListView* view = bar_->GetListView();
  CTextButton* call = view->GetPopupItem(1);
  EXPECT_STREQ(call->GetName(), CMatchListView::kCallButtonName);
  const struct {
    int block;
    int user;
    bool here;
  } cases[] = {{1, 2001, false}, {2, kNeighbour, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    CMatchListBlock* block = Blocks()[c.block];
    PressAt(block, true);
    ASSERT_EQ(view->GetSelected(), block);
    ASSERT_TRUE(view->GetPopup()->IsShown());
    // The popup's centre stands 51 + 20 = 71 pixels inside the view's right edge, level with the
    // pressed block.
    EXPECT_DOUBLE_EQ(view->GetPopup()->GetX(), view->GetRight() - 51 - 20);
    EXPECT_DOUBLE_EQ(view->GetPopup()->GetY(), block->GetY());
    EXPECT_EQ(call->IsInputEnabled() != 0, c.here);
    // Sent straight to the view, past the button, which is disabled for user 2001. The view has to
    // refuse such a call by itself.
    Send(view, UIMSG_LIST_CALL_PLAYER);
    EXPECT_EQ(view->GetPopup()->IsShown() == 0, c.here) << "a refused call leaves the popup";
  }
  EXPECT_EQ(app_.connection.called, (std::vector<int>{kNeighbour}));
  // The caller's own call comes back to him as a received one: {caller, room, table, chair,
  // callee, callee's chair, 0...}.
  ASSERT_EQ(app_.handler.calls.size(), 1u);
  // Ten words. The own chair is 1 and the neighbour's is 0, as the fixture seated them.
  const std::vector<int32_t> want = {kOwn, app_.GetRoomID(), 3, 1, kNeighbour, 0, 0, 0, 0, 0};
  EXPECT_EQ(app_.handler.calls[0], want);
  // In an anonymous room nobody is called.
  app_.Room().roomOptions = ROOMOPT_ANONYMOUS;
  // The same neighbour who could be called a moment ago, so the refusal comes from the room's
  // option.
  Send(view, UIMSG_LIST_RCLICK, Blocks()[2]->GetId());
  Send(view, UIMSG_LIST_CALL_PLAYER);
  EXPECT_EQ(app_.connection.called.size(), 1u);
  EXPECT_TRUE(view->GetPopup()->IsShown());
}

TEST_F(MatchListTest, CopyingPutsTheSelectedNameOnTheClipboard) {
  MakeBar();
  DefaultRanking();
  bar_->FillBlocks();
  CMatchListView* view = bar_->GetListView();
  // The right click selects the block as well as opening the popup, and the copy takes its name
  // from that selection.
  Send(view, UIMSG_LIST_RCLICK, Blocks()[4]->GetId());
  Send(view, UIMSG_LIST_COPY_NAME);
  EXPECT_EQ(plat::GetClipboardText(), std::optional<std::string>("p2004"));
  EXPECT_FALSE(view->GetPopup()->IsShown());
}

TEST_F(MatchListTest, TheAvatarAsksTheSidePanelForTheOwnDetails) {
  MakeBar();
  Run(100);
  CCanvas* avatar = bar_->GetAvatar();
  EXPECT_DOUBLE_EQ(avatar->GetX(), 500 + 36);
  EXPECT_DOUBLE_EQ(avatar->GetY(), 35 + 120);
  // Drops what the panel received while the bar was set up, so the first entry below comes from
  // the click.
  panel_->got.clear();
  // The avatar's centre: 500 + 36 and 35 + 120.
  MoveTo(536, 155);
  Click(536, 155);
  ASSERT_FALSE(panel_->got.empty());
  EXPECT_EQ(panel_->got[0].type, UIMSG_SUBSYS_QUERY_PLAYER);
  EXPECT_EQ(panel_->got[0].p1, kOwn);
}

class MatchListWithoutBarImage : public MatchListTest {
 protected:
  MatchListWithoutBarImage() : MatchListTest(false) {}
};

TEST_F(MatchListWithoutBarImage, TheBarHasNoParts) {
  // Show and Layout run here too, so they have to cope with a bar that has no parts.
  MakeBar();
  EXPECT_STREQ(bar_->GetName(), "MatchListBar");
  // The bar exists and can be found by its name, but its parts stay null; callers must check
  // before using them.
  EXPECT_EQ(bar_->GetListView(), nullptr);
  EXPECT_EQ(bar_->GetRankDigits(), nullptr);
}

// ---- Through the side panel ----------------------------------------------------------------

TEST_F(MatchListTest, TheSidePanelMakesTheBarInMatchModeAndHandsItTheRanking) {
  // Gives up the name "SubSystem" before the real panel is made, so the recording sink no longer
  // answers to it.
  panel_->SetName("OldSink");
  auto* panel = Make<CSubSystem>();
  panel->SetRect({500, 30, 750, 590});
  auto* bar = dynamic_cast<CMatchListBar*>(panel->FindBar("MatchListBar"));
  ASSERT_NE(bar, nullptr);
  // MakeBar was not called here, and Blocks reads the view through this pointer.
  bar_ = bar;
  EXPECT_DOUBLE_EQ(bar->GetTop(), 30);
  EXPECT_DOUBLE_EQ(bar->GetHeight(), 330);
  DefaultRanking();
  // Goes to the panel and not to the bar, so five blocks show that the panel passed the ranking
  // on.
  Send(panel, UIMSG_TABLE_MATCH_LIST);
  EXPECT_EQ(Blocks().size(), 5u);
}

}  // namespace
