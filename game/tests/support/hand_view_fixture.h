// The game's table view on a real engine for the tests of its hand and action buttons: the
// table data from a deal the rules really started (then set to the phase a case needs), the
// own hand dealt by the test into the view's sprites, the action buttons made under their skin
// names, sounds logged and the may-give flag kept by card.
#pragma once

#include <cstring>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "rules/vemo/vemo_rules.h"

namespace gametest {

// This game's card of a suit (0..3) and value (1 = two .. 13 = ace), first or second copy.
constexpr CardId Card(int suit, int value, int copy = 0) {
  return suit * 26 + copy * 13 + value - 1;
}
inline constexpr CardId kSmallJoker = 104, kBigJoker = 105;
inline constexpr CardId kSmallJoker2 = 106, kBigJoker2 = 107;

// The action buttons the checks enable, by skin name.
inline constexpr const char* kActionButtons[] = {"按钮_叫主", "按钮_反主", "按钮_还牌", "进贡按钮",
                                                 "还贡按钮"};

class HandTestView : public CVemoTableView {
 public:
  int GetCardSpriteCount() override { return 108; }
  uint32_t PlaySound(const char* name, int /*loops*/, const ObjectMessage* /*notify*/) override {
    sounds.push_back(name);
    return 1;
  }
  int IsCardGivable(const CCardSprite* sprite) override {
    return given.count(sprite->card) != 0 ? 0 : 1;
  }
  // Each action button the view has not made yet, made as the view makes its buttons (hidden)
  // and named by its skin image.
  void MakeActionButtons() {
    for (const char* skin : kActionButtons) {
      if (FindActionButton(skin) != nullptr) continue;
      CreateButton(skin, 80000211, nullptr, 0, 0, 0)->SetName(skin);
    }
  }

  std::vector<std::string> sounds;
  std::set<CardId> given;  // cards already handed over, no longer givable

 protected:
  CCardSprite* NewCardSprite() override { return new kittest::ViewSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new kittest::ViewBoard; }
};

class HandViewTest : public WidgetTest {
 protected:
  static constexpr int kOwnChair = 1;

  HandViewTest() {
    for (int chair = 0; chair < 4; ++chair) app_.Seat(chair).userId = 1000 + chair;
    app_.Table().playerCount = 4;
    app_.SetChairNO(kOwnChair);
    StartRealDeal();
    view_ = Make<HandTestView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    view_->MakeActionButtons();
  }

  // A deal the rules started with four players, as the own chair's table state shows it.
  void StartRealDeal() {
    CVemoRules rules(kServerRuleOptions);
    rules.SetShuffleSeed(5);
    for (int chair = 0; chair < 4; ++chair) {
      auto player = std::make_unique<PlayerRecord>();
      player->userId = 1000 + chair;
      player->chair = chair;
      ASSERT_GT(rules.AddPlayer(player), 0);
    }
    int failed = -1;
    ASSERT_EQ(rules.StartGame(&failed, StartGameArgs{}), START_OK);
    auto block = std::make_unique<TableStateBlock>();
    ASSERT_EQ(rules.BuildTableState(block.get(), sizeof *block, kOwnChair, 0),
              static_cast<int>(sizeof *block));
    data().SetTableState(*block);
  }

  CVemoTableData& data() { return app_.TableData(); }
  void SetPhase(int status, int trump, int level) {
    data().SetStatus(TABLE_STATUS_RUNNING | status);
    data().SetTrumpSuit(trump);
    data().SetLevel(level);
  }
  // No call on the table.
  void ClearCalls() {
    DealState& deal = data().GetTableState().deal;
    std::memset(deal.calls, 0, sizeof deal.calls);
    deal.latestCaller = -1;
  }
  // A call the server announced: the chair's record with its cards (the trump it names is
  // left to the case).
  void SetCall(int chair, const std::vector<CardId>& cards) {
    CallRecord call{};
    call.chair = chair;
    call.cardCount = static_cast<int>(cards.size());
    std::fill(std::begin(call.cards), std::end(call.cards), kNoCard);
    std::copy(cards.begin(), cards.end(), call.cards);
    const int trump = data().GetTrumpSuit();
    data().StoreTrumpCall(call);
    data().SetTrumpSuit(trump);
  }
  void SetExchangeCount(int chair, int count) {
    data().GetTableState().deal.tributePlan[chair].cardCount = count;
  }

  // The own hand: the view's first sprites, face up and lowered, in list order; every other
  // sprite is put away.
  void Deal(const std::vector<CardId>& cards, int chair = kOwnChair) {
    const int n = static_cast<int>(cards.size());
    int i = 0;
    for (const CardId card : cards) {
      CCardSprite* s = view_->GetCard(i);
      s->Reset();
      s->state = CARD_STATE_HAND;
      s->chair = chair, s->seat = view_->ChairToSeat(chair), s->card = card;
      s->index = i, s->rowCount = n, s->faceUp = 1, s->raised = 0, s->pressed = 0;
      s->RedrawCard();
      ++i;
    }
    for (; i < view_->GetCreatedCardCount(); ++i) {
      view_->GetCard(i)->state = CARD_STATE_COLLECTED;
      view_->GetCard(i)->chair = -1;
    }
  }
  // Own cards shown in a call: sprites after the hand, played face up.
  void Show(const std::vector<CardId>& cards) {
    int i = 0;
    while (view_->GetCard(i)->state == CARD_STATE_HAND) ++i;
    for (const CardId card : cards) {
      CCardSprite* s = view_->GetCard(i++);
      s->state = CARD_STATE_PLAYED, s->chair = kOwnChair, s->card = card, s->faceUp = 1;
    }
  }
  CCardSprite* SpriteOf(CardId card) { return view_->FindSpriteByCard(card); }
  void Raise(const std::vector<CardId>& cards) {
    for (const CardId c : cards) SpriteOf(c)->raised = 1;
  }
  // The own raised cards, in sprite order.
  std::vector<CardId> Raised() {
    std::vector<CardId> out;
    for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = view_->GetCard(i);
      if (s->state == CARD_STATE_HAND && s->chair == kOwnChair && s->raised != 0) {
        out.push_back(s->card);
      }
    }
    return out;
  }
  CImageButton* Button(const char* skin) { return view_->FindActionButton(skin); }

  GameTestApp app_;
  HandTestView* view_ = nullptr;
};

}  // namespace gametest
