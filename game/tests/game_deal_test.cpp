// The deal on the game's table view with the built skins, a fake clock and the music module's
// play log: the shuffle, 100 cards one every 50 ms from the banker's chair round the table
// with a sound every four, the own hand face up in dealing order (never for a spectator, and
// in a replay from the start block's hand), the face-up card's flight to the banker with its
// chat line, the bottom laid in the centre before the trump phase and dealt out to the chairs
// in turn; the clock's place, turn marks and collected plays; the phases' waits; and a picture
// of the deal in progress for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/layout_properties.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/pam_image.h"  // ArtifactDir
#include "frame/tests/support/frame_test_app.h"
#include "game/tests/support/game_table_scene.h"
#include "game/tests/support/play_log_music.h"
#include "game/tests/support/table_view_host.h"
#include "platform/tests/support/png_file.h"
#include "platform/text/gbk.h"  // the packages' paths
#include "rules/table_rules.h"

namespace {

using gametest::PlayLogMusic;
using gametest::TableViewHost;

constexpr int kDealt = CVemoTableView::kDealtCards;
constexpr const char* kDealSound = "Snd_DealCard";

// Card i of the own hand in the start block: distinct ids.
int HandCard(int i) { return (i * 7 + 5) % 108; }
int BottomCard(int i) { return 100 + i; }

// The view, whose cards and boards measure its own rectangle, with its phase entries and
// collected chairs logged.
class DealView : public CVemoTableView {
 public:
  void DealCards() override {
    dealStart = GetTime();
    CVemoTableView::DealCards();
  }
  void OnTrumpPhase() override {
    ++trumpPhases;
    for (int i = kDealt; i < kCardSprites; ++i) bottomLandedFirst &= GetCard(i)->moving == 0;
    CVemoTableView::OnTrumpPhase();
  }
  void OnPlayPhase() override {
    ++playPhases;
    CVemoTableView::OnPlayPhase();
  }
  void CollectPlayedCards(int chair) override {
    collected += (collected.empty() ? "" : " ") + std::to_string(chair);
    CVemoTableView::CollectPlayedCards(chair);
  }

  uint32_t dealStart = 0;
  int trumpPhases = 0, playPhases = 0;
  bool bottomLandedFirst = true;
  std::string collected;

 protected:
  CCardSprite* NewCardSprite() override { return new gametest::MeasuredCardSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new gametest::MeasuredBoard; }
};

class DealTest : public TableViewHost {
 protected:
  DealTest() {
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/" + package);
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    music_ = new PlayLogMusic;
    EXPECT_EQ(host_.GetCore().LoadModule(music_, 1, 1), LUMORA_RETURN_SUCCESS);
    GetGameSetValues().soundEffect = 1;  // the view unmutes the music as it is made
    panel_ = Make<RecordingPanel>();
    app_.subSystem = panel_;
    view_ = Make<DealView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    app_.view = view_;
  }
  ~DealTest() override { app_.subSystem = nullptr; }

  // The start block of a deal: the banker, the own hand of hand_count, the bottom and the
  // face-up card; the table running.
  void SetUpDeal(int banker, int open_card, int hand_count = 27) {
    StartBlock& head = Table().GetTableState().head;
    head.banker = banker;
    head.handCount = hand_count;
    for (int i = 0; i < kVemoMaxHand; ++i) head.hand[i] = i < 27 ? HandCard(i) : -1;
    for (int i = 0; i < kVemoBottomCards; ++i) head.bottom[i] = BottomCard(i);
    head.openCard = open_card;
    head.callWait = 20;
    head.firstThrowTime = 25;
    Table().SetStatus(TABLE_STATUS_RUNNING);
  }
  // A new deal from the shuffle.
  void StartDeal() {
    view_->ResetRound();
    view_->StartShuffle();
  }
  // Fake time until the dealt counter reaches `count`, at most the whole deal.
  void RunUntilDealt(int count) {
    for (int ms = 0; ms < 20000 && view_->GetDealtCount() < count; ms += 5) Run(5);
  }
  // Fake time until the next trump phase.
  void RunUntilTrumpPhase() {
    const int seen = view_->trumpPhases;
    for (int ms = 0; ms < 20000 && view_->trumpPhases == seen; ms += 5) Run(5);
  }
  // A whole deal, through the bottom's move to the trump phase.
  void DealAll() {
    StartDeal();
    RunUntilDealt(kDealt);
    RunUntilTrumpPhase();
  }
  std::string OpenCardLines() const {
    std::string lines;
    for (const std::string& n : panel_->notices) {
      if (n.find("抓到明牌") != std::string::npos) lines += n;
    }
    return lines;
  }

  PlayLogMusic* music_ = nullptr;
  RecordingPanel* panel_ = nullptr;
  DealView* view_ = nullptr;
};

TEST_F(DealTest, CardsGoRoundTheTableFromTheBankerWithASoundEveryFour) {
  const struct {
    int banker;
    bool lookOn;
  } cases[] = {{2, false}, {0, false}, {1, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("banker " + std::to_string(c.banker) + (c.lookOn ? ", looking on" : ""));
    app_.SetLookOn(c.lookOn ? 1 : 0);
    SetUpDeal(c.banker, -1);
    music_->played.clear();
    DealAll();
    ASSERT_EQ(view_->GetDealtCount(), kDealt);
    EXPECT_EQ(music_->Count(kDealSound), 25);
    EXPECT_EQ(music_->Count("Snd_shuffle"), 1);
    for (int k = 0; k < kDealt; ++k) {
      const CCardSprite* s = view_->GetCard(k);
      EXPECT_EQ(s->state, CARD_STATE_HAND) << k;
      EXPECT_EQ(s->chair, (c.banker + k) % 4) << k;
    }
    // The own i-th card comes at 4 i + (own - banker) mod 4, face up unless looking on.
    const int first = (kOwnChair - c.banker + 4) % 4;
    for (int k = 0; k < kDealt; ++k) {
      const CCardSprite* s = view_->GetCard(k);
      const bool own = !c.lookOn && k % 4 == first;
      EXPECT_EQ(s->faceUp, own ? 1 : 0) << k;
      EXPECT_EQ(s->card, own ? HandCard(k / 4) : -1) << k;
    }
  }
  // With the banker at chair 2: cards 0, 1 and 2 to chairs 2, 3 and 0.
  SetUpDeal(2, -1);
  app_.SetLookOn(0);
  StartDeal();
  RunUntilDealt(3);
  EXPECT_EQ(view_->GetCard(0)->chair, 2);
  EXPECT_EQ(view_->GetCard(1)->chair, 3);
  EXPECT_EQ(view_->GetCard(2)->chair, 0);
}

TEST_F(DealTest, OneCardEvery50MsAfterTheShuffle) {
  SetUpDeal(0, -1);
  const uint32_t start = facade_->GetTime();
  StartDeal();
  RunUntilDealt(1);
  ASSERT_GT(view_->dealStart, 0u);
  // The shuffle's picture runs its twelve frames of 70 ms before the deal.
  EXPECT_GE(view_->dealStart - start, 840u);
  EXPECT_FALSE(view_->GetShuffle()->IsShown());
  const uint32_t at = view_->dealStart + 20 * CVemoTableView::kDealTickMs;
  Run(at - facade_->GetTime() + 5);
  EXPECT_NEAR(view_->GetDealtCount(), 20, 1);
}

TEST_F(DealTest, TheBottomReachesTheCentreBeforeTheTrumpPhase) {
  SetUpDeal(kOwnChair, -1);
  StartDeal();
  RunUntilDealt(kDealt);
  for (int ms = 0; ms < 200 && view_->GetCard(kDealt)->state != CARD_STATE_BOTTOM; ms += 5) {
    Run(5);
  }
  for (int i = 0; i < 8; ++i) {
    const CCardSprite* s = view_->GetCard(kDealt + i);
    EXPECT_EQ(s->state, CARD_STATE_BOTTOM) << i;
    EXPECT_EQ(s->chair, -1) << i;
    EXPECT_EQ(s->index, i);
    EXPECT_EQ(s->rowCount, 8);
  }
  EXPECT_EQ(Table().GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  EXPECT_EQ(view_->trumpPhases, 0);
  RunUntilTrumpPhase();
  EXPECT_EQ(view_->trumpPhases, 1);
  EXPECT_TRUE(view_->bottomLandedFirst);
  // The trump phase: the banker's clock, and on the own turn the call button disabled beside
  // the pass button.
  EXPECT_EQ(music_->Count("snd_ArrageTable"), 1);
  EXPECT_EQ(Table().GetCurrentChair(), kOwnChair);
  EXPECT_EQ(view_->GetClock()->GetValue(), 20);
  CImageButton* call = view_->GetGameButton(CVemoTableView::kCallTrump);
  EXPECT_TRUE(call->IsShown());
  EXPECT_EQ(call->GetBody()->IsInputEnabled(), 0);
  EXPECT_TRUE(view_->GetGameButton(CVemoTableView::kPassCall)->IsShown());
}

TEST_F(DealTest, TheFaceUpCardFliesToTheBankerAfterCard55) {
  const struct {
    int openCard;
    const char* line;  // empty: none
  } cases[] = {{37, " <c=15138816>丙<c=0>抓到明牌!\r\n"}, {-1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.openCard);
    SetUpDeal(2, c.openCard);
    music_->played.clear();
    panel_->notices.clear();
    StartDeal();
    RunUntilDealt(54);
    const CCardSprite* open = view_->GetExtraCard();
    EXPECT_EQ(open->state, c.openCard >= 0 ? CARD_STATE_DECK : CARD_STATE_COLLECTED);
    EXPECT_EQ(OpenCardLines(), "");
    RunUntilDealt(55);
    if (c.openCard >= 0) {
      EXPECT_EQ(open->state, CARD_STATE_PLAYED);
      EXPECT_EQ(open->card, c.openCard);
      EXPECT_EQ(open->chair, 2);
      EXPECT_EQ(open->faceUp, 1);
      EXPECT_EQ(open->moving, 1);
    } else {
      EXPECT_EQ(open->state, CARD_STATE_COLLECTED);
    }
    EXPECT_EQ(OpenCardLines(), c.line);
    EXPECT_EQ(music_->Count("Snd_MoveCard"), c.openCard >= 0 ? 1 : 0);
    RunUntilTrumpPhase();
    // Landed, it leaves the table.
    EXPECT_EQ(open->state, CARD_STATE_COLLECTED);
    EXPECT_EQ(open->faceUp, 0);
    EXPECT_FALSE(open->IsShown());
    EXPECT_EQ(OpenCardLines(), c.line);
  }
}

TEST_F(DealTest, AReplayDealsTheStartBlocksHand) {
  app_.SetReplayMode(1);
  ASSERT_EQ(app_.GetRunMode(), RUN_MODE_OFFLINE);
  for (int count : {27, 12}) {
    SCOPED_TRACE(count);
    SetUpDeal(0, -1, count);
    StartDeal();
    RunUntilDealt(kDealt);
    const StartBlock& head = Table().GetTableState().head;
    EXPECT_EQ(head.handCount, count);  // the start block stays as it came
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(head.hand[i], HandCard(i));
      const CCardSprite* s = view_->GetCard(4 * i + kOwnChair);
      ASSERT_EQ(s->chair, kOwnChair);
      EXPECT_EQ(s->card, i < count ? HandCard(i) : -1) << i;
      EXPECT_EQ(s->faceUp, i < count ? 1 : 0) << i;
    }
  }
}

TEST_F(DealTest, TheBottomIsDealtOutToTheChairsInTurn) {
  for (bool lookOn : {false, true}) {
    SCOPED_TRACE(lookOn ? "looking on" : "seated");
    app_.SetLookOn(lookOn ? 1 : 0);
    SetUpDeal(0, -1);
    DealAll();
    music_->played.clear();
    view_->playPhases = 0;
    view_->StartBottomDeal();
    Run(4 * CVemoTableView::kBottomDealTickMs);
    EXPECT_NEAR(view_->GetBottomDealtCount(), 4, 1);
    for (int ms = 0; ms < 3000 && view_->playPhases == 0; ms += 5) Run(5);
    EXPECT_EQ(view_->GetBottomDealtCount(), 8);
    EXPECT_EQ(view_->playPhases, 1);
    EXPECT_EQ(music_->Count(kDealSound), 8);
    // Trick play begins with the banker's clock.
    EXPECT_EQ(music_->Count("Snd_AucOver"), 1);
    EXPECT_EQ(Table().GetCurrentChair(), 0);
    EXPECT_EQ(view_->GetClock()->GetValue(), 25);
    for (int j = 0; j < 8; ++j) {
      const CCardSprite* s = view_->GetCard(kDealt + j);
      EXPECT_EQ(s->state, CARD_STATE_HAND) << j;
      EXPECT_EQ(s->chair, j % 4) << j;
      const bool open = !lookOn && j % 4 == kOwnChair;
      EXPECT_EQ(s->faceUp, open ? 1 : 0) << j;
      EXPECT_EQ(s->card, open ? BottomCard(j) : -1) << j;
    }
  }
}

TEST_F(DealTest, PhaseWaitTimes) {
  const struct {
    int status, seconds;
  } cases[] = {
      {TABLE_STATUS_BIDDING, 10},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING, 10},
      {TABLE_STATUS_CALL_TRUMP, 20},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP, 20},
      {TABLE_STATUS_BURY_BOTTOM, 30},
      {TABLE_STATUS_PLAY, 25},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY, 25},
      {TABLE_STATUS_RETURN_CARDS, 30},
      {TABLE_STATUS_TRIBUTE, 30},
      {0, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view_->GetPhaseWaitTime(c.status), c.seconds) << c.status;
    Table().SetStatus(c.status);
    EXPECT_EQ(view_->GetPhaseWaitTime(), c.seconds) << c.status;
  }
}

TEST_F(DealTest, TheClockStandsAtTheChairOrInTheCentreAndMarksTheTurn) {
  Table().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  CDigitDisplay* clock = view_->GetClock();
  for (int chair : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(chair);
    view_->SetClock(chair, 15 + chair);
    EXPECT_EQ(clock->GetValue(), 15 + chair);
    EXPECT_EQ(Table().GetCurrentChair(), chair);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(view_->GetChairBoard(c)->GetTurnMark(), c == chair ? 1 : 0) << c;
    }
    if (chair >= 0) {
      EXPECT_EQ(Table().GetChairRecord(chair).ten, 15 + chair);          // the record's first word
      const BoardPoint at = view_->GetChairBoard(chair)->GetSeatPos(1);  // no lead yet
      EXPECT_EQ(clock->GetX(), at.x);
      EXPECT_EQ(clock->GetY(), at.y);
    } else {
      const int y = kHeight / 2 + facade_->GetIntValue(PROP_SMALL_CARD_HEIGHT) / 2 -
                    facade_->GetIntValue(PROP_CARD_HEIGHT) - 5;
      EXPECT_EQ(clock->GetX(), kWidth / 2);
      EXPECT_EQ(clock->GetY(), y);
    }
  }
  // Seconds below 0 leave the digits.
  view_->SetClock(2, -1);
  EXPECT_EQ(clock->GetValue(), 14);
}

TEST_F(DealTest, TheClockInTrickPlayCollectsThePlaysOfTheChairsSteppedOver) {
  const struct {
    int status, current, chair;
    const char* collected;
  } cases[] = {
      {TABLE_STATUS_PLAY, 1, 2, "0 3 2"},   {TABLE_STATUS_PLAY, 3, 0, "2 1 0"},
      {TABLE_STATUS_PLAY, 0, 3, "3"},       {TABLE_STATUS_PLAY, 2, 2, ""},
      {TABLE_STATUS_PLAY, 1, -1, ""},       {TABLE_STATUS_CALL_TRUMP, 1, 2, ""},
      {TABLE_STATUS_BURY_BOTTOM, 0, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " to " + std::to_string(c.chair));
    Table().SetStatus(TABLE_STATUS_RUNNING | c.status);
    Table().SetCurrentChair(c.current);
    view_->collected.clear();
    view_->SetClock(c.chair, 10);
    EXPECT_EQ(view_->collected, c.collected);
  }
}

TEST_F(DealTest, PicturesOfTheDealInProgressAndOfTheBottomInTheCentre) {
  for (int chair = 0; chair < 4; ++chair) view_->GetChairBoard(chair)->ShowPlayer(chair);
  const auto write = [this](const char* name) {
    facade_->InvalidateAll();
    Run();
    const uint32_t* composed = paint_->GetCompositionPixels();
    std::vector<uint32_t> pixels(composed, composed + size_t(kWidth) * kHeight);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    const std::filesystem::path path = ArtifactDir() / name;
    EXPECT_TRUE(testsupport::WritePngFile(path, pixels.data(), kWidth, kHeight));
    std::printf("the table: %s\n", path.c_str());
  };
  SetUpDeal(2, 37);
  StartDeal();
  RunUntilDealt(58);
  const CCardSprite* open = view_->GetExtraCard();
  ASSERT_EQ(open->moving, 1) << "the face-up card is on its way";
  write("game_deal_in_progress.png");
  // Dealt hands at every seat, the pack's rest in the middle, the face-up card shown.
  EXPECT_TRUE(open->IsShown());
  for (int k : {0, 1, 2, 3, 57, 60, 107}) EXPECT_TRUE(view_->GetCard(k)->IsShown()) << k;
  RunUntilTrumpPhase();
  write("game_deal_bottom_in_centre.png");
  for (int i = 0; i < 8; ++i) {
    CCardSprite* s = view_->GetCard(kDealt + i);
    EXPECT_TRUE(s->IsShown()) << i;
    const CardPoint row = s->GetCentreRowPos();
    EXPECT_EQ(s->GetX(), row.x) << i;
    EXPECT_EQ(s->GetY(), row.y) << i;
  }
}

}  // namespace
