// The game's table view on a real engine with the null window backend: what its creation
// makes, its buttons and their messages, which messages it leaves to the kit, the plays it
// queues through its relay, entering the table and its information, its addresses into the
// table data, the trick state's reset and the table cleared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "frame/app/platform_app.h"
#include "game/board/vemo_player_board.h"
#include "game/sprite/vemo_card_sprite.h"
#include "game/tests/support/table_view_probe.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

using gametest::ProbeView;

// Checks the table view through a probe that records the hooks it calls, the message types that
// reach the kit and the plays it shows. Some tests send messages or click buttons and look at
// which side answered; others call the view directly and read the table data it works on. The view
// and the test share one table data object, so a status or block set by a test is what the view
// sees. Queued plays appear only after the engine has run some frames.
class GameTableViewTest : public gametest::TableViewTest {};

// Makes the view twice, because the status at the time of creation decides whether the sprites
// keep their first states; the status must therefore be set before the view is made.
TEST_F(GameTableViewTest, CreationMakesTheTablesSprites) {
  // With no game running the sprites are renumbered at once; a running game keeps the states
  // the helper sets are made in.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "idle");
    data().SetStatus(running ? TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY : 0);
    ProbeView* view = MakeView();
    EXPECT_EQ(view->GetCardSpriteCount(), 108);
    EXPECT_EQ(view->GetAuxSpriteCount(), 24);
    EXPECT_EQ(view->GetBottomCardCount(), 8);
    EXPECT_EQ(view->GetBoardCount(), 4);
    // Asserted, not expected, because the loop below uses the result of GetCard for all 108
    // indices without a null check.
    ASSERT_EQ(view->GetCreatedCardCount(), 108);
    for (int i = 0; i < 108; ++i) {
      ASSERT_NE(dynamic_cast<CVemoCardSprite*>(view->GetCard(i)), nullptr);
      if (!running) {
        ASSERT_EQ(view->GetCard(i)->state, CARD_STATE_DECK);
        ASSERT_EQ(view->GetCard(i)->index, i);
        ASSERT_EQ(view->GetCard(i)->rowCount, 108);
      }
    }
    for (int i = 0; i < 24; ++i) {
      // The two helper sets have 24 sprites each and start without a card, which is -1 here
      // because 0 is a valid card id.
      for (CCardSprite* s : {view->GetAuxCard(i), view->GetShownCard(i)}) {
        ASSERT_NE(dynamic_cast<CVemoCardSprite*>(s), nullptr) << i;
        EXPECT_EQ(s->card, -1);
        EXPECT_EQ(s->shown, 0);
        if (!running) {
          EXPECT_EQ(s->state, CARD_STATE_DECK);
          EXPECT_EQ(s->index, i);
          EXPECT_EQ(s->rowCount, 24);
        }
      }
      // The state is the only thing that tells the two sets apart in a running game; when idle
      // both are renumbered into the deck state, each with its own indices 0 to 23.
      if (running) {
        EXPECT_EQ(view->GetAuxCard(i)->state, CARD_STATE_SCORE_SHOWN);
        EXPECT_EQ(view->GetShownCard(i)->state, CARD_STATE_PLAYED);
      }
    }
    // Index 24 is one past the end of the set, and the accessor answers null there.
    EXPECT_EQ(view->GetAuxCard(24), nullptr) << "the first helper set is the kit's";
    ASSERT_NE(view->GetExtraCard(), nullptr);
    EXPECT_FALSE(view->GetExtraCard()->IsShown());
    for (int seat = 0; seat < 4; ++seat) {
      EXPECT_NE(dynamic_cast<CVemoPlayerBoard*>(view->GetBoard(seat)), nullptr) << seat;
    }
    // The felt under the kit's ornament; the pictures hidden at their depths.
    ASSERT_NE(view->GetFelt(), nullptr);
    EXPECT_TRUE(view->GetFelt()->IsShown());
    EXPECT_LT(view->GetFelt()->GetZ(), CCardTableView::kBackgroundZ);
    for (CEntity* e : {static_cast<CEntity*>(view->GetBottomLost()),
                       static_cast<CEntity*>(view->GetBottomGain(0)),
                       static_cast<CEntity*>(view->GetBottomGain(1))}) {
      ASSERT_NE(e, nullptr);
      EXPECT_FALSE(e->IsShown());
      EXPECT_EQ(e->GetZ(), 4000);
    }
    EXPECT_EQ(view->GetBottomGain(0)->GetWidth(), 150);
    EXPECT_EQ(view->GetBottomGain(1)->GetHeight(), 40);
    EXPECT_NE(view->GetBottomGainDigits(1), nullptr);
    for (CEntity* e : {static_cast<CEntity*>(view->GetWaitTip()),
                       static_cast<CEntity*>(view->GetNoCallPicture())}) {
      ASSERT_NE(e, nullptr);
      EXPECT_FALSE(e->IsShown());
      EXPECT_EQ(e->GetZ(), 58990);
    }
    ASSERT_NE(view->GetPointDigits(), nullptr);
    EXPECT_FALSE(view->GetPointDigits()->IsShown());
    EXPECT_NE(view->GetRelay(), nullptr);
    EXPECT_EQ(view->GetSmallBoardWidth(), 120);
    // -1 means that no card anchors a drag yet, as 0 would be the first card.
    EXPECT_EQ(view->GetDragStart(), -1);
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(GameTableViewTest, EveryButtonIsHiddenAndSendsItsMessage) {
  ProbeView* view = MakeView();
  struct Row {
    // One row ties a button to the message its click sends, its press sound and whoever must
    // handle that message.
    CImageButton* button;
    int32_t message;
    const char* press;  // the press sound
    const char* hook;   // the game's handler, or null for the kit's share
  };
  using V = CVemoTableView;
  // Calling and counter-calling share 80000211 and the same hook, and their two pass buttons share
  // 80000212, so the message alone does not tell which button was clicked. The three pick buttons
  // must keep their order, since the tips at the end are compared in the order of the clicks.
  const Row rows[] = {
      {view->GetGameButton(V::kPayTribute), 80000214, "SndHitButton", "PaySelectedTribute"},
      {view->GetGameButton(V::kReturnTribute), 80000215, "SndHitButton", "ReturnSelectedTribute"},
      {view->GetGameButton(V::kReturnCards), 80000213, "SndHitButton", "ReturnSelectedCards"},
      {view->GetGameButton(V::kCallTrump), 80000211, "SndHitButton", "CallTrump"},
      {view->GetGameButton(V::kPassCall), 80000212, "SndHitButton", "PassTrumpCall"},
      {view->GetGameButton(V::kCounterCall), 80000211, "SndHitButton", "CallTrump"},
      {view->GetGameButton(V::kPassCounterCall), 80000212, "SndHitButton", "PassTrumpCall"},
      {view->GetButton(V::kStart), 80000004, "SndHitButton", nullptr},
      {view->GetButton(V::kSetBottom), 80000154, "SndHitButton", nullptr},
      {view->GetButton(V::kThrow), 80000157, "SndHitButton", nullptr},
      {view->GetButton(V::kRemind), 80000158, "SndHitButton", nullptr},
      {view->GetButton(V::kViewBottom), 80000164, "Snd_HitCard", nullptr},
      {view->GetButton(V::kLastTrick), 80000165, "Snd_HitCard", nullptr},
      {view->GetButton(V::kViewScore), 80000166, "Snd_HitCard", nullptr},
      {view->GetGameButton(V::kPickTriples), 80000217, "SndHitButton", "SelectTriples"},
      {view->GetGameButton(V::kPickTractors), 80000218, "SndHitButton", "SelectTractors"},
      {view->GetGameButton(V::kPick510K), 80000219, "SndHitButton", "Select510K"},
      {view->GetButton(V::kAutoPlay), 80000167, "SndHitButton", nullptr},
      {view->GetButton(V::kCheckResult), 80000161, "SndHitButton", nullptr},
      {view->GetButton(V::kAskViewCards), 80000159, "SndHitButton", nullptr},
  };
  // The kit's messages are still listed in kitTypes with this off, which is all the test needs of
  // them.
  view->passToKit = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    ASSERT_NE(row.button, nullptr);
    EXPECT_FALSE(row.button->IsShown());
    EXPECT_EQ(row.button->GetClickMessage().target, view->GetId());
    EXPECT_EQ(row.button->GetClickMessage().type, row.message);
    EXPECT_EQ(row.button->GetStateSound(CImageButton::kSoundPress), row.press);
    EXPECT_EQ(row.button->GetStateSound(CImageButton::kSoundEnter), "SndTouchButton");
    // Both records are per row: this list is emptied by hand, and the calls are taken by the
    // comparison after the click.
    view->kitTypes.clear();
    // The button is still hidden here, so Click sends its message whether or not the button is
    // shown.
    row.button->Click();
    EXPECT_EQ(view->TakeCalls(), row.hook != nullptr ? row.hook : "");
    // A message ends in exactly one place: a row with a hook must leave the kit's list empty, and
    // a row without one must put just its own message there.
    EXPECT_EQ(view->kitTypes,
              row.hook != nullptr ? std::vector<int32_t>{} : std::vector<int32_t>{row.message});
  }
  // The tips are gathered over the whole loop, so this also shows that no other button produced
  // one.
  EXPECT_EQ(view->tips, (std::vector<std::string>{"三张", "拖拉机", "510K"}));
}

TEST_F(GameTableViewTest, MessagesOutsideTheGamesRowsReachTheKit) {
  ProbeView* view = MakeView();
  view->passToKit = false;
  // Both ends of a range belong to it; {80000110, 80000110} is a single message.
  const std::pair<int32_t, int32_t> kitRanges[] = {
      {80000077, 80000099}, {80000102, 80000103}, {80000110, 80000110}, {80000113, 80000115},
      {80000118, 80000122}, {80000124, 80000161}, {80000163, 80000179}, {80000202, 80000202},
  };
  for (const auto& [first, last] : kitRanges) {
    for (int32_t type = first; type <= last; ++type) {
      view->kitTypes.clear();
      // Send gives 1 here and for the game's own messages below alike, so the result does not tell
      // who took the message; only kitTypes does.
      EXPECT_EQ(view->Send(type), 1);
      EXPECT_EQ(view->kitTypes, std::vector<int32_t>{type}) << type;
    }
  }
  // The game's own rows stop at the view.
  for (int32_t type : {80000076, 80000107, 80000109, 80000211, 80000212, 80000213, 80000214,
                       80000215, 80000217, 80000218, 80000219}) {
    // Emptied for each type, so a failure names the one message that got through.
    view->kitTypes.clear();
    EXPECT_EQ(view->Send(type), 1);
    EXPECT_TRUE(view->kitTypes.empty()) << type;
  }
}

// A play record of `cards` cards (ids 100 + k, 107 at most) from chair 2, cut to `length`
// bytes; the count field says `count`.
std::vector<uint8_t> PlayBytes(int cards, int count, size_t length) {
  // The head and then four bytes for each card, all zero, so the head fields not written below
  // read as 0.
  std::vector<uint8_t> bytes(kPlayRecordHeadSize + size_t(cards) * 4, 0);
  const int32_t chair = 2, type = 1;
  std::memcpy(bytes.data() + offsetof(PlayRecord, chair), &chair, 4);
  std::memcpy(bytes.data() + offsetof(PlayRecord, play.type), &type, 4);
  // The count is written as given and need not match the cards that follow, which lets a case
  // claim more cards than it carries, or a negative number.
  std::memcpy(bytes.data() + offsetof(PlayRecord, play.cardCount), &count, 4);
  for (int k = 0; k < cards; ++k) {
    // Ids run 0, 1, 2 and so on and wrap at the 108 cards of the deck; 70 cards are ids 0 to 69.
    const int32_t id = k % 108;
    std::memcpy(bytes.data() + kPlayRecordHeadSize + size_t(k) * 4, &id, 4);
  }
  // Cuts the record short, even inside its head, or pads it with zero bytes when the length is
  // larger.
  bytes.resize(length);
  return bytes;
}

TEST_F(GameTableViewTest, PlaysAreQueuedAsBoundedBlocksOneAtATime) {
  ProbeView* view = MakeView();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool forced;
    int expectCount;
  };
  // The count kept is bounded by the field, by the whole cards in the bytes and by 64. The second
  // case claims 20 but has 22 bytes after the head, and 22 / 4 gives 5 whole cards, the last 2
  // bytes being dropped. With 70 cards all present, 64 remain. A negative count gives 0 although
  // four ids follow.
  const Case cases[] = {
      {"70 cards", PlayBytes(70, 70, kPlayRecordHeadSize + 280), false, 64},
      {"count past the bytes", PlayBytes(5, 20, kPlayRecordHeadSize + 5 * 4 + 2), false, 5},
      {"head cut short", PlayBytes(0, 3, 60), false, 0},
      {"negative count", PlayBytes(4, -7, kPlayRecordHeadSize + 16), false, 0},
      {"forced throw", PlayBytes(3, 3, kPlayRecordHeadSize + 12), true, 3},
  };
  for (const Case& c : cases) {
    // Both entry points feed the same relay; the forced one must come out through a different
    // hook.
    if (c.forced) {
      view->OnThrowForced(c.bytes.data(), c.bytes.size());
    } else {
      view->OnCardsPlayed(c.bytes.data(), c.bytes.size());
    }
  }
  EXPECT_TRUE(view->shown.empty()) << "the relay hands them on in later frames";
  // The relay needs frames to hand the blocks on; twelve are enough for these five.
  for (int frame = 0; frame < 12; ++frame) Run();
  // Stops here if a play is missing, because the loop indexes the shown plays by case. That
  // indexing also proves that they come out in the order they went in.
  ASSERT_EQ(view->shown.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const PlayRecord& r = view->shown[i].record;
    EXPECT_EQ(view->shown[i].hook, c.forced ? "ShowRefusedThrow" : "ShowPlay");
    // The chair counts as read once the bytes reach word16; a shorter block leaves it 0.
    EXPECT_EQ(r.chair, c.bytes.size() >= offsetof(PlayRecord, word16) ? 2 : 0);
    EXPECT_EQ(r.play.cardCount, c.expectCount);
    // Runs over all the slots, not just the used ones: those past the count must hold -1, as 0
    // would read as a card.
    for (int k = 0; k < kMaxPlayCards; ++k) {
      ASSERT_EQ(r.play.cards[k], k < c.expectCount ? k % 108 : -1) << k;
    }
  }
  EXPECT_FALSE(view->GetRelay()->IsBusy());
}

TEST_F(GameTableViewTest, EnteringTheTableShowsEveryChair) {
  for (const int mode : {RUN_MODE_ONLINE, RUN_MODE_OFFLINE}) {
    SCOPED_TRACE(mode);
    app_.SetRunMode(mode);
    // Set again on each pass, because entering the table offline adds a flag to the options and
    // would otherwise change the start of a later pass.
    app_.SetRuleOptions(0x20);
    ProbeView* view = MakeView();
    view->OnEnterTable();
    for (int chair = 0; chair < 4; ++chair) {
      EXPECT_EQ(view->GetChairBoard(chair)->GetChair(), chair);
    }
    // Entering leaves the table in the result status, with no game running.
    EXPECT_EQ(data().GetStatus(), TABLE_STATUS_RESULT);
    // Offline play adds the trump-calling option to those already set and keeps the 0x20; online
    // the options stay as they were.
    const int options = mode == RUN_MODE_OFFLINE ? 0x20 | RULE_OPT_CALL_TRUMP : 0x20;
    EXPECT_EQ(app_.GetRuleOptions(), options);
    EXPECT_EQ(view->TakeCalls(), "RefreshActionButtons");
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(GameTableViewTest, TableInfoStartsAccompanyPlayOrWaits) {
  struct Case {
    int noExitRequest, relaunched, lookOn, accompany;
    const char* calls;
  };
  // A looker-on gets nothing, whatever the other values. Otherwise a room with the no-exit-request
  // option shows the waiting picture, unless the program was relaunched. In the remaining cases
  // the buttons are refreshed, and the accompany setting also starts the game and then turns on
  // automatic play. The fourth row shows that waiting wins over that setting.
  const Case cases[] = {
      {0, 0, 0, 0, "RefreshActionButtons"},
      {0, 0, 0, 1, "RefreshActionButtons OnStartGame ToggleAutoPlay"},
      {1, 1, 0, 1, "RefreshActionButtons OnStartGame ToggleAutoPlay"},
      {1, 0, 0, 1, "ShowWaitingImage"},
      {0, 0, 1, 1, ""},
      {1, 0, 1, 0, ""},
  };
  ProbeView* view = MakeView();
  const std::string ini = app_.GetGameIniPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.noExitRequest) + std::to_string(c.relaunched) +
                 std::to_string(c.lookOn) + std::to_string(c.accompany));
    // All four inputs are set on every pass, as the view and the application serve all the cases.
    app_.Room().roomOptions = c.noExitRequest != 0 ? ROOMOPT_NO_EXIT_REQUEST : 0;
    app_.SetRelaunched(c.relaunched);
    app_.SetLookOn(c.lookOn);
    // The setting is read from the ini file, so it must be written before the settings are loaded,
    // and loaded before the message is sent.
    plat::WritePrivateProfileString("GAMESET", "UsePeiDa", c.accompany != 0 ? "1" : "0", ini);
    app_.LoadGameSettings();
    view->Send(UIMSG_VIEW_TABLE_INFO);
    EXPECT_EQ(view->TakeCalls(), c.calls);
  }
  // Removes the file, so that the last case's setting does not stay behind.
  std::remove(plat::ToFsPath(ini).c_str());
}

TEST_F(GameTableViewTest, AccessorsPointIntoTheTableData) {
  ProbeView* view = MakeView();
  const auto* state = reinterpret_cast<const uint8_t*>(&data().GetTableState());
  // Distance in bytes from the start of the table state, which shows that an accessor points into
  // that block and at which field.
  const auto offset = [state](const void* p) { return static_cast<const uint8_t*>(p) - state; };
  EXPECT_EQ(view->GetTableData(), &data());
  EXPECT_EQ(offset(view->GetDealState()), 412);
  EXPECT_EQ(offset(view->GetBottomCards()), 132);
  for (int chair = 0; chair < 4; ++chair) {
    // The chair records follow each other every 144 bytes from 7516, so chair 3 is at 7516 + 432 =
    // 7948.
    EXPECT_EQ(offset(view->GetChairRecord(chair)), 7516 + 144 * chair);
    EXPECT_EQ(offset(view->GetChairRecordOf(chair)), 7516 + 144 * chair);
  }
  // The first chair numbers outside 0 to 3 on either side must give null, not a pointer to
  // neighbouring data.
  for (int chair : {-1, 4}) {
    EXPECT_EQ(view->GetChairRecord(chair), nullptr);
    EXPECT_EQ(view->GetChairRecordOf(chair), nullptr);
  }
  // What the table data holds is what the accessors read.
  data().GetTableState().head.bottom[3] = 77;
  EXPECT_EQ(view->GetBottomCards()[3], 77);
}

TEST_F(GameTableViewTest, TrickResetClearsExactlyItsFields) {
  ProbeView* view = MakeView();
  TableStateBlock& block = data().GetTableState();
  // The fill differs from both values a reset writes, 0 and -1, so any byte that was wrongly left
  // alone or wrongly changed shows up.
  std::memset(&block, 0x5A, sizeof block);
  std::vector<uint8_t> expected(sizeof block, 0x5A);
  // Writes a run of 32-bit values at a byte offset into the expected block; whatever no call
  // touches keeps the fill and must survive the reset.
  const auto put = [&](size_t at, int count, int32_t value) {
    for (int i = 0; i < count; ++i) std::memcpy(&expected[at + size_t(i) * 4], &value, 4);
  };
  // Offsets into the deal state, which starts at byte 412.
  const auto deal = [&](size_t at, int count, int32_t value) { put(412 + at, count, value); };
  deal(0, 4, -1);
  // Each chair has 272 bytes here: four zeroed integers, 16 bytes, then 64 card slots of -1, 256
  // bytes. The last of the four ends at 32 + 4 * 272 = 1120, and from there to 2208 nothing may
  // change.
  for (int c = 0; c < 4; ++c) {
    deal(32 + 272 * c, 4, 0);
    deal(48 + 272 * c, 64, -1);
  }
  deal(2208, 1, -1);
  deal(2212, 1, 0);
  deal(2216, 4, 0);
  deal(2248, 2, 0);
  deal(2256, 1, -1);
  // This range has the same 272 bytes as a chair's part above but is zeroed whole, its card slots
  // included, so they become 0 and not -1.
  deal(6116, 272 / 4, 0);
  deal(6388, 1, -1);
  deal(6392, 24, -1);
  deal(6488, 1, 0);
  deal(6492, 24, -1);
  deal(6588, 1, 0);
  // The order matters: the whole record is zeroed first, then the 24 slots from byte 28 to 123 are
  // set to -1. The other way round the zeroes would wipe them.
  for (int c = 0; c < 4; ++c) {
    put(7516 + 144 * c, 144 / 4, 0);
    put(7516 + 144 * c + 28, 24, -1);
  }
  view->ResetTrickState();
  const auto* got = reinterpret_cast<const uint8_t*>(&block);
  // Compares every byte and stops at the first difference, whose offset leads back to the field.
  for (size_t i = 0; i < sizeof block; ++i) ASSERT_EQ(got[i], expected[i]) << "byte " << i;
  // The round's reset does the same.
  std::memset(&block, 0x5A, sizeof block);
  // The expected block is used again unchanged, so ResetRound may touch nothing in the table state
  // beyond what ResetTrickState does.
  view->ResetRound();
  EXPECT_EQ(std::memcmp(&block, expected.data(), sizeof block), 0);
}

TEST_F(GameTableViewTest, ClearTableHidesTheTablesPictures) {
  ProbeView* view = MakeView();
  std::vector<CEntity*> pictures = {view->GetPointDigits(), view->GetWaitTip(),
                                    view->GetBottomLost(),  view->GetBottomGain(0),
                                    view->GetBottomGain(1), view->GetClock()};
  // Creation leaves pictures hidden, so they are shown first; otherwise the check below would pass
  // without ClearTable doing anything.
  for (CEntity* e : pictures) e->Show();
  DealOwnHand(view, 1, 5);
  view->ClearTable();
  for (CEntity* e : pictures) EXPECT_FALSE(e->IsShown());
  // All 108 cards must be hidden, those of the dealt hand and those never dealt alike; none goes
  // back to the deck state.
  for (int i = 0; i < 108; ++i) ASSERT_EQ(view->GetCard(i)->state, CARD_STATE_HIDDEN) << i;
}

}  // namespace
