// The game's player board: its places as values by seat and phase, then the boards of a table
// view on a real engine: the banker side's frame, the three pulses of the banker and offline
// marks and where the offline mark sits, the points counter on a fake clock and in replay
// mode, the portrait and its mirror, the restored table, the call effect and the trip times.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardkit/board/board_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/ui/digit_display.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/board/vemo_board_layout.h"
#include "game/tests/support/game_test_app.h"
#include "game/tests/support/vemo_view_fixture.h"
#include "platform/text/dbcs.h"
#include "rules/table_rules.h"

namespace {

using gametest::GameCardView;
using gametest::ViewPlayerBoard;

// An 800 x 700 table at (10, 20) with a 120 x 40 board, 96-high cards and 68-high small ones.
BoardTable Table() {
  // The right edge is 10 + 800 = 810, the bottom 20 + 700 = 720 and the centre (410, 370); the
  // expected places below are worked from these.
  BoardTable t;
  t.left = 10, t.top = 20, t.width = 800, t.height = 700;
  t.boardWidth = 120, t.boardHeight = 40;
  t.cardHeight = 96, t.smallBoardHeight = 40, t.smallCardHeight = 68;
  return t;
}

TEST(VemoBoardLayout, PlacesBySeat) {
  const BoardTable t = Table();
  struct Case {
    const char* what;
    BoardPoint got, want;
  };
  // The side boards are not symmetric: board 1 is centred 19 from the left edge, board 3 is 20
  // from the right. State marks sit a quarter of the table in from the left and right, as in 10 +
  // 800 / 4 = 210, and move 107 to the right of the centre beside a portrait at seats 0 and 2.
  // Call anchors lie 200 in from the edge.
  const Case cases[] = {
      {"board 0", VemoBoardPlace(t, 0).centre, {410, 20 + 680}},
      {"board 1", VemoBoardPlace(t, 1).centre, {10 + 19, 370}},
      {"board 2", VemoBoardPlace(t, 2).centre, {410, 20 + 20}},
      {"board 3", VemoBoardPlace(t, 3).centre, {10 + 780, 370}},
      {"state 0 beside the portrait", VemoStateAnimationPos(t, 0, true), {517, 20 + 550}},
      {"state 0", VemoStateAnimationPos(t, 0, false), {410, 20 + 525}},
      {"state 1", VemoStateAnimationPos(t, 1, true), {210, 370}},
      {"state 2 beside the portrait", VemoStateAnimationPos(t, 2, true), {517, 20 + 150}},
      {"state 2", VemoStateAnimationPos(t, 2, false), {410, 20 + 200}},
      {"state 3", VemoStateAnimationPos(t, 3, false), {610, 370}},
      {"portrait 0", VemoPortraitPos(t, 0), {410, 720 - 40 - 135}},
      {"portrait 1", VemoPortraitPos(t, 1), {10 + 40 + 67, 370}},
      {"portrait 2", VemoPortraitPos(t, 2), {410, 20 + 40 + 135}},
      {"portrait 3", VemoPortraitPos(t, 3), {810 - 40 - 67, 370}},
      {"call anchor 0", VemoCallEffectAnchor(t, 0), {410, 520}},
      {"call anchor 1", VemoCallEffectAnchor(t, 1), {210, 370}},
      {"call anchor 2", VemoCallEffectAnchor(t, 2), {410, 220}},
      {"call anchor 3", VemoCallEffectAnchor(t, 3), {610, 370}},
      // 50 toward the table.
      {"call 0", VemoCallEffectPos(t, 0), {410, 470}},
      {"call 1", VemoCallEffectPos(t, 1), {260, 370}},
      {"call 2", VemoCallEffectPos(t, 2), {410, 270}},
      {"call 3", VemoCallEffectPos(t, 3), {560, 370}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.what << ": (" << c.got.x << ", " << c.got.y << ")";
  }
  EXPECT_DOUBLE_EQ(VemoBoardPlace(t, 0).angle, 0);
  EXPECT_DOUBLE_EQ(VemoBoardPlace(t, 1).angle, 270);
  EXPECT_DOUBLE_EQ(VemoBoardPlace(t, 2).angle, 0);
  EXPECT_DOUBLE_EQ(VemoBoardPlace(t, 3).angle, 90);
  // The first argument, the banker side, adds 2 to the frame and the second, the hover, adds 1, so
  // the two states combine without a special case.
  EXPECT_EQ(VemoBoardFrame(false, false), 0);
  EXPECT_EQ(VemoBoardFrame(false, true), 1);
  EXPECT_EQ(VemoBoardFrame(true, false), 2);
  EXPECT_EQ(VemoBoardFrame(true, true), 3);
  // Two names have a time of their own; another name falls back to 800 ms.
  EXPECT_EQ(VemoTripTime("ani_tractor"), 1200);
  EXPECT_EQ(VemoTripTime("ani_510K"), 1200);
  EXPECT_EQ(VemoTripTime("ani_other"), 800);
}

TEST(VemoBoardLayout, TheOwnTextAnchorMovesWithThePhase) {
  const BoardTable t = Table();
  // Up from the table's bottom by a card, a board and 48 more: 720 - 96 - 40 - 48 = 536.
  const int own_y = 20 + 700 - 96 - 40 - 48;
  struct Case {
    const char* what;
    int seat, kind, status;
    bool lookOn, remind;
    BoardPoint want;
  };
  // Only the own seat depends on the phase. Its x is the centre 410 when looking on, otherwise 80
  // or 120 to the left: 330 or 290. Looking on wins over both the phase and the hint button. In
  // play, kind 1 stays at 330 even with the button, while kind 0 gives way to it. The tribute row
  // carries the running bit as well, so the phase has to be tested as a bit and not by equality.
  const Case cases[] = {
      {"left", 1, 0, 0, false, false, {190, 370}},
      {"top", 2, 0, 0, false, false, {410, 20 + 68 + 40 + 18}},
      {"right", 3, 0, 0, false, false, {630, 370}},
      {"looking on", 0, 0, TABLE_STATUS_CALL_TRUMP, true, true, {410, own_y}},
      {"play, kind 1", 0, 1, TABLE_STATUS_PLAY, false, true, {330, own_y}},
      {"play with the hint button", 0, 0, TABLE_STATUS_PLAY, false, true, {290, own_y}},
      {"play without it", 0, 2, TABLE_STATUS_PLAY, false, false, {330, own_y}},
      {"calling", 0, 1, TABLE_STATUS_CALL_TRUMP, false, false, {290, own_y}},
      {"tribute", 0, 0, TABLE_STATUS_RUNNING | TABLE_STATUS_TRIBUTE, false, false, {290, own_y}},
      {"return tribute", 0, 0, TABLE_STATUS_RETURN_TRIBUTE, false, false, {290, own_y}},
      {"burying", 0, 0, TABLE_STATUS_BURY_BOTTOM, false, true, {330, own_y}},
      {"between games", 0, 0, 0, false, true, {330, own_y}},
  };
  for (const Case& c : cases) {
    // A fresh context for each row, so nothing carries over from the row before.
    VemoSeatContext context;
    context.lookOn = c.lookOn, context.status = c.status, context.remindButton = c.remind;
    EXPECT_EQ(VemoSeatPos(t, c.seat, c.kind, context), c.want) << c.what;
  }
}

// Board frame f is colour kFrames[f].
constexpr uint32_t kFrames[] = {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040};
// Red and blue differ within each colour, so a comparison that forgets the canvas's byte order
// fails, and each half can be told from the other after mirroring.
constexpr uint32_t kLeftHalf = 0xFFC03020, kRightHalf = 0xFF2040C0;

// A canvas pixel as GetPixel answers it (0xBBGGRR) of an 0xAARRGGBB colour.
uint32_t AsCanvasPixel(uint32_t argb) {
  // Swaps red and blue and drops the alpha: 0xFFC03020 becomes 0x2030C0.
  return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
}

class VemoPlayerBoardTest : public WidgetTest {
 protected:
  // The seats are filled before ShowPlayer, which reads the avatar from them. Chair 0 gets avatar
  // 1, for which no portrait image is added; the others get avatar 2, which has one.
  VemoPlayerBoardTest() {
    AddSolidImage("PlayerBoardSmall", 120, 40, {std::begin(kFrames), std::end(kFrames)});
    AddSolidImage("animation_Banker", 12, 12, {0xFFFF0000});
    AddSolidImage("animation_Offline", 16, 16, {0xFF0000FF});
    AddSolidImage("animation_AutoPlay", 14, 14, {0xFF00FF00});
    AddSolidImage("animation_Ready", 30, 20, {0xFFFFFF00});
    AddSolidImage("ani_tractor", 40, 20, {0xFF00FFFF, 0xFFFF00FF});
    AddTimedImage("ani_510K", 3, 100);
    AddSolidImage("ScoreDigit", 10, 16, std::vector<uint32_t>(10, 0xFFFFFFFF));
    AddSolidImage("ScoreUnite", 16, 16, {0xFFFFFFFF});
    AddSolidImage("Character2Type1", 32, 32, {0xFF808080});
    AddImage("Character2Type3", 135, 270, 1,
             [](int, int x, int) { return x < 67 ? kLeftHalf : kRightHalf; });
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).characterId = chair == 0 ? 1 : 2;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
    app_.Table().playerCount = 4;
    // With the own chair at 0, seat and chair numbers agree, so the tests use one index for both.
    app_.SetChairNO(0);
    view_ = Make<GameCardView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    for (int seat = 0; seat < 4; ++seat) {
      view_->Board(seat)->ShowPlayer(seat);
      view_->Board(seat)->PlaceBoard();
    }
  }
  // Frames of `ms` each, a colour each.
  void AddTimedImage(const std::string& name, int frames, uint32_t ms) {
    std::vector<uint32_t> words;
    // Each frame is one solid blue, f * 80: 0, 80 and 160 for three frames.
    for (int f = 0; f < frames; ++f) words.insert(words.end(), 40 * 20, 0xFF000000u | (f * 80));
    ImageRecord record = ArgbImage(40, 20, words, IMGREC_ALPHA, frames);
    // The flag goes with the array below, which needs one time for each frame.
    record.flags |= IMGREC_FRAME_TIMES;
    record.frame_times = std::make_unique<uint32_t[]>(frames);
    for (int f = 0; f < frames; ++f) record.frame_times[f] = ms;
    const std::vector<uint8_t> pps = EncodePpsImage(record, nullptr, PPS_CODEC_BEST);
    resources_->AddData(name + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
  }
  ViewPlayerBoard* Board(int seat) const { return view_->Board(seat); }
  uint32_t FramePixel(int seat) const {
    // GetPixel answers without alpha, so it is added for the comparison with kFrames. Those
    // colours are greys, which read the same with red and blue swapped.
    return Board(seat)->GetBoardCanvas()->GetPixel(2, 2) | 0xFF000000u;
  }
  // The lowest alpha over `ms`, sampled every 50 ms.
  double LowestAlpha(CEntity* entity, int ms) {
    // Starts at full alpha, so a result of 1.0 means that no sample dipped. The call moves the
    // clock on by `ms`, so two calls in a row look at different stretches of time.
    double lowest = 1.0;
    for (int t = 0; t < ms; t += 50) {
      Run(50);
      lowest = std::min(lowest, entity->GetAlpha());
    }
    return lowest;
  }
  CVemoTableData& Data() { return app_.TableData(); }

  gametest::GameTestApp app_;
  GameCardView* view_ = nullptr;
};

// The steps follow one board through the frame rule. The hover outlasts the change of side, which
// is why leaving the banker side gives frame 1 and not 0, and the banker's own mark counts as the
// banker side, which brings back frame 3.
TEST_F(VemoPlayerBoardTest, TheBankerSideHasItsOwnFrame) {
  ViewPlayerBoard* board = Board(2);
  EXPECT_EQ(FramePixel(2), kFrames[0]);
  board->SetBankerSide(1);
  EXPECT_EQ(FramePixel(2), kFrames[2]) << "the partner without the banker mark";
  EXPECT_FALSE(board->GetBankerSprite()->IsShown());
  board->SendMessage(MakeObjectMessage(board->GetId(), UIMSG_BOARD_HOVER));
  EXPECT_EQ(FramePixel(2), kFrames[3]);
  board->SetBankerSide(0);
  EXPECT_EQ(FramePixel(2), kFrames[1]);
  board->ShowBanker(1);
  EXPECT_EQ(FramePixel(2), kFrames[3]);
  board->SetTurnMark(1);
  EXPECT_EQ(FramePixel(2), kFrames[3]) << "the turn does not change the frame";
  board->SendMessage(MakeObjectMessage(board->GetId(), UIMSG_BOARD_LEAVE));
  EXPECT_EQ(FramePixel(2), kFrames[2]);
  EXPECT_EQ(board->GetTextAnchor(), 60 + 56);
}

TEST_F(VemoPlayerBoardTest, BankerAndOfflineMarksPulseThreeTimes) {
  ViewPlayerBoard* board = Board(1);
  board->ShowBanker(1);
  board->ShowOffline(1);
  CImageSprite* banker = board->GetBankerSprite();
  CImageSprite* badge = board->GetBadge();
  ASSERT_TRUE(banker->IsShown());
  ASSERT_TRUE(badge->IsShown());
  EXPECT_EQ(badge->GetView().GetImageRecord(), Image("animation_Offline").record);
  // A pulse is 0.3 .. 1.0 in steps of 0.1 every 200 ms: 2.8 s each.
  EXPECT_LT(LowestAlpha(banker, 2000), 0.5);
  EXPECT_LT(LowestAlpha(badge, 6000), 0.5);
  Run(1000);
  EXPECT_DOUBLE_EQ(LowestAlpha(banker, 3000), 1.0) << "still after three";
  EXPECT_DOUBLE_EQ(LowestAlpha(badge, 3000), 1.0);
  EXPECT_TRUE(banker->IsShown());
  EXPECT_TRUE(badge->IsShown());
}

TEST_F(VemoPlayerBoardTest, TheOfflineMarkSitsBesideAShowingBankerMark) {
  for (int seat = 0; seat < 4; ++seat) {
    for (int banker : {0, 1}) {
      SCOPED_TRACE(seat * 10 + banker);
      ViewPlayerBoard* board = Board(seat);
      board->ShowBanker(banker);
      board->ShowOffline(1);
      CCanvas* canvas = board->GetBoardCanvas();
      // A side board is turned, so its length runs along y and half its width leads from the
      // centre to its end.
      const double x = canvas->GetX(), y = canvas->GetY(), half = canvas->GetWidth() / 2;
      // The mark sits on the board's end beside a banker mark and 50 further in without one. For a
      // 120-wide board at seat 1 that is y - 60 or y - 10.
      const double in = banker != 0 ? 0 : 50;
      const double want_x = seat == 1 || seat == 3 ? x : canvas->GetLeft() + in;
      const double want_y = seat == 1 ? y - half + in : seat == 3 ? y + half - in : y;
      EXPECT_DOUBLE_EQ(board->GetBadge()->GetX(), want_x);
      EXPECT_DOUBLE_EQ(board->GetBadge()->GetY(), want_y);
      board->ShowOffline(0);
      EXPECT_FALSE(board->GetBadge()->IsShown()) << "no rank tier";
      // Taking the offline mark away must leave the banker mark as it was.
      EXPECT_EQ(board->GetBankerSprite()->IsShown(), banker);
    }
  }
}

TEST_F(VemoPlayerBoardTest, AutoPlayShowsNothingAndItsEndRestoresTheBankerMark) {
  ViewPlayerBoard* board = Board(3);
  board->ShowBanker(1);
  board->ShowAutoPlay(1);
  EXPECT_FALSE(board->GetBadge()->IsShown());
  // Stops in the middle of the banker's first pulse, so the mark restored below has to come back
  // at full alpha and not carry the pulse on.
  Run(300);
  board->ShowAutoPlay(0);
  ASSERT_TRUE(board->GetBankerSprite()->IsShown());
  EXPECT_DOUBLE_EQ(LowestAlpha(board->GetBankerSprite(), 1000), 1.0) << "shown without a pulse";
  // The end of auto-play brings back a mark only where there was a banker; this board never had
  // one.
  Board(2)->ShowAutoPlay(0);
  EXPECT_FALSE(Board(2)->GetBankerSprite()->IsShown()) << "not the banker's board";
}

TEST_F(VemoPlayerBoardTest, PointsRollInStepsEveryHundredMilliseconds) {
  ViewPlayerBoard* board = Board(0);
  CDigitDisplay* digits = board->GetPointsDigits();
  ASSERT_NE(digits, nullptr);
  EXPECT_FALSE(digits->IsShown());
  board->AddPoints(0);
  EXPECT_FALSE(digits->IsShown()) << "nothing for 0";
  // The chair's record holds the new total, while AddPoints gets the gain; the test keeps the two
  // in agreement.
  Data().GetChairRecord(0).points = 30;
  board->AddPoints(30);  // steps of 30 / 5 + 1
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    Run(100);
    seen.push_back(digits->GetValue());
  }
  // The step is 30 / 5 + 1 = 7, so the fifth one would reach 35 and is cut to the total of 30. The
  // sixth sample shows that the counter then rests.
  EXPECT_EQ(seen, (std::vector<int>{7, 14, 21, 28, 30, 30}));
  EXPECT_TRUE(digits->IsShown());
  // After the name: the board's left, the text anchor and 45; the unit right after.
  CCanvas* canvas = board->GetBoardCanvas();
  EXPECT_DOUBLE_EQ(digits->GetX(), canvas->GetLeft() + board->GetTextAnchor() + 45);
  EXPECT_DOUBLE_EQ(digits->GetY(), canvas->GetY());
  EXPECT_DOUBLE_EQ(board->GetPointsUnit()->GetX(), digits->GetX() + digits->GetWidth() / 2 + 40);
  EXPECT_FALSE(board->GetPointsUnit()->IsShown()) << "placed, never shown";
  // Replay mode jumps.
  app_.SetReplayMode(1);
  Data().GetChairRecord(0).points = 50;
  board->AddPoints(20);
  // Read without running the clock, so the value must be set within the call itself.
  EXPECT_EQ(digits->GetValue(), 50);
  // A new game clears the counter.
  board->ClearTurnMark();
  EXPECT_EQ(digits->GetValue(), 0);
  EXPECT_FALSE(digits->IsShown());
}

TEST_F(VemoPlayerBoardTest, PortraitsOfTheFarSeatsAreMirrored) {
  EXPECT_FALSE(Board(0)->IsPortraitShown()) << "avatar 1 has none";
  for (int seat = 1; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    CCanvas* portrait = Board(seat)->GetPortrait();
    ASSERT_TRUE(portrait->IsShown());
    const bool mirrored = seat >= 2;
    // The first and last columns of the 135-wide portrait lie in different halves, so a mirrored
    // picture swaps the two colours.
    EXPECT_EQ(portrait->GetPixel(0, 10), AsCanvasPixel(mirrored ? kRightHalf : kLeftHalf));
    EXPECT_EQ(portrait->GetPixel(134, 10), AsCanvasPixel(mirrored ? kLeftHalf : kRightHalf));
    EXPECT_EQ(portrait->GetPixelAlpha(134, 10), 255);
  }
  // The state mark sits beside a shown portrait.
  Board(2)->ShowReady();
  // The same 107 to the right of the centre as in the layout test; seat 0 below has no portrait
  // and keeps the plain place.
  EXPECT_DOUBLE_EQ(Board(2)->GetStateSprite()->GetX(), kWidth / 2 + 107);
  Board(0)->ShowReady();
  EXPECT_DOUBLE_EQ(Board(0)->GetStateSprite()->GetY(), 3 * kHeight / 4);
  EXPECT_DOUBLE_EQ(Board(2)->GetPortrait()->GetZ(), Board(2)->GetBoardCanvas()->GetZ() + 0.2);
  // A player with avatar 0 in the chair leaves no portrait of the last one.
  app_.Seat(3).characterId = 0;
  Board(3)->ShowPlayer(3);
  EXPECT_FALSE(Board(3)->IsPortraitShown());
}

TEST_F(VemoPlayerBoardTest, ARestoredTableShowsBankerSideOfflineAndPoints) {
  // Chair 3 sits opposite the banker and gets the banker side without the banker mark.
  Data().SetBanker(1);
  Data().GetTableState().deal.chairFlags[0] = 0x20;  // the own chair's own marks are its own
  // Chair 2 comes back offline from this bit, while the bit set for chair 3 below is auto-play and
  // shows no badge.
  Data().GetTableState().deal.chairFlags[2] = 0x08;
  Data().GetTableState().deal.chairFlags[3] = 0x10;
  Data().GetChairRecord(3).points = 25;
  for (int seat = 0; seat < 4; ++seat) Board(seat)->RestoreBoardState();
  EXPECT_EQ(Board(1)->IsBanker(), 1);
  EXPECT_EQ(Board(3)->IsBankerSide(), 1);
  EXPECT_EQ(FramePixel(3), kFrames[2]);
  EXPECT_EQ(Board(0)->IsOffline(), 0);
  EXPECT_EQ(Board(2)->IsOffline(), 1);
  EXPECT_FALSE(Board(3)->GetBadge()->IsShown()) << "auto-play shows nothing";
  // Long enough for a rolling counter: steps of 25 / 5 + 1 = 6 reach 25 after five ticks, 500 ms.
  Run(2000);
  EXPECT_EQ(Board(3)->GetPointsDigits()->GetValue(), 25);
  // Chair 0's flag was passed over above because it is the own chair; when looking on it is
  // treated like the others.
  app_.SetLookOn(1);
  Board(0)->RestoreBoardState();
  EXPECT_EQ(Board(0)->IsOffline(), 1) << "looking on, every chair";
}

// The board passes the live phase and the look-on state to the layout, so the same call answers
// the centre less 80, the centre less 120 and then the centre itself. A side seat keeps its place,
// 180 from the edge, whichever board is asked.
TEST_F(VemoPlayerBoardTest, TheOwnTextAnchorReadsThePhaseAndTheLookOn) {
  EXPECT_EQ(Board(0)->GetSeatPos(0).x, kWidth / 2 - 80);
  Data().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  EXPECT_EQ(Board(0)->GetSeatPos(0).x, kWidth / 2 - 120);
  app_.SetLookOn(1);
  EXPECT_EQ(Board(0)->GetSeatPos(0).x, kWidth / 2);
  EXPECT_EQ(Board(1)->GetSeatPos(0), (BoardPoint{180, kHeight / 2}));
}

TEST_F(VemoPlayerBoardTest, ACallEffectPlaysOnceAtTheSeat) {
  ViewPlayerBoard* board = Board(3);
  // Coordinates of 0, 0 stand for the seat's own place: 200 in from the right edge and 50 more
  // toward the table, so kWidth - 250. Other coordinates are taken as given, as the second call
  // shows.
  board->PlayCallEffect("ani_510K", 0, 0);
  CImageSprite* effect = board->GetPatternSprite();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->IsShown());
  EXPECT_DOUBLE_EQ(effect->GetZ(), 50000);
  EXPECT_DOUBLE_EQ(effect->GetX(), kWidth - 250);
  EXPECT_DOUBLE_EQ(effect->GetY(), kHeight / 2);
  // The effect lasts 3 * 100 = 300 ms; the checks at 200 and 500 ms lie on either side of its end.
  Run(200);
  EXPECT_TRUE(effect->IsShown()) << "three frames of 100 ms";
  Run(300);
  EXPECT_FALSE(effect->IsShown()) << "hidden after its frames";
  board->PlayCallEffect("ani_510K", 123, 45);
  // `effect` was fetched before the second call, so the board has to reuse its sprite and not make
  // a new one.
  EXPECT_DOUBLE_EQ(effect->GetX(), 123);
  EXPECT_DOUBLE_EQ(effect->GetY(), 45);
}

TEST_F(VemoPlayerBoardTest, PatternTripsTakeTheirTimes) {
  struct Case {
    const char* name;
    int ms;
  };
  // One name with a time of its own and one that takes the fallback.
  for (const Case& c : {Case{"ani_tractor", 1200}, Case{"animation_Ready", 800}}) {
    SCOPED_TRACE(c.name);
    ViewPlayerBoard* board = Board(0);
    board->PlayBoardAnimation(c.name, 100, 100, 600, 100);
    CImageSprite* sprite = board->GetPatternSprite();
    // After three quarters of the time an even trip over 500 stands at 100 + 375 = 475, inside the
    // window of 400 to 550. With the two times exchanged, the tractor would already be at 600
    // after 900 ms and the other only at 350 after 600 ms, so both would fail.
    Run(c.ms * 3 / 4);
    EXPECT_GT(sprite->GetX(), 100 + 500 * 0.6);
    EXPECT_LT(sprite->GetX(), 100 + 500 * 0.9);
    // The last quarter and 100 ms to spare, after which the sprite rests exactly on its target and
    // is hidden.
    Run(c.ms / 4 + 100);
    EXPECT_DOUBLE_EQ(sprite->GetX(), 600);
    EXPECT_FALSE(sprite->IsShown());
  }
}

}  // namespace
