// A card-table view for the kit's tests: its sprites and boards measure the view's own
// rectangle (there is no main window to ask), the hooks the kit leaves empty log their calls
// by name, and its sounds are logged instead of played. The hand's click, deselection and
// throw-button update log too, and run the kit's own operation when passHand is set.
#pragma once

#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/ui/ui_container.h"

namespace kittest {

// The rectangle of the view named "MainGame".
inline RECT ViewRectOf(CEngineObject& object) {
  RECT r{0, 0, 0, 0};
  if (auto* view = dynamic_cast<CUIContainer*>(object.FindObjectByName("MainGame"))) {
    view->GetRect(&r);
  }
  return r;
}

class ViewSprite : public CCardSprite {
 protected:
  CardTable Table() override {
    CardTable t = CCardSprite::Table();
    const RECT r = ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class ViewBoard : public CPlayerBoard {
 protected:
  BoardTable Table() override {
    BoardTable t = CPlayerBoard::Table();
    const RECT r = ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

#define KITTEST_LOG(name) \
  void name() override { calls.push_back(#name); }
#define KITTEST_PASS(name)                \
  void name() override {                  \
    calls.push_back(#name);               \
    if (passHand) CCardTableView::name(); \
  }

class ScriptedTableView : public CCardTableView {
 public:
  int GetCardSpriteCount() override { return 108; }

  KITTEST_PASS(OnHandCardClick)
  KITTEST_PASS(DeselectAll)
  KITTEST_PASS(UpdateThrowButton)
  KITTEST_LOG(OnPlayCards)
  KITTEST_LOG(OnStartGame)
  KITTEST_LOG(OnSetBottom)
  KITTEST_LOG(OnRemind)
  KITTEST_LOG(CancelAutoPlay)
  KITTEST_LOG(ToggleAutoPlay)
  KITTEST_LOG(OnAskViewCards)
  KITTEST_LOG(OnCheckResult)
  KITTEST_LOG(OnViewBottom)
  KITTEST_LOG(OnViewLastTrick)
  KITTEST_LOG(OnViewScoreCards)
  KITTEST_LOG(OnResultBoxClosed)
  KITTEST_LOG(OnResultBoxContinue)
  KITTEST_LOG(OnBidUp)
  KITTEST_LOG(OnBidDown)
  KITTEST_LOG(OnBidConfirm)
  KITTEST_LOG(OnBidPass)
  KITTEST_LOG(OnCallTrumpSpades)
  KITTEST_LOG(OnCallTrumpHearts)
  KITTEST_LOG(OnCallTrumpClubs)
  KITTEST_LOG(OnCallTrumpDiamonds)
  KITTEST_LOG(OnCallTrumpConfirm)
  KITTEST_LOG(OnSetTrumpSpades)
  KITTEST_LOG(OnSetTrumpHearts)
  KITTEST_LOG(OnSetTrumpClubs)
  KITTEST_LOG(OnSetTrumpDiamonds)
  KITTEST_LOG(OnExchange)
  KITTEST_LOG(OnNoExchange)
  KITTEST_LOG(OnChangeTable)
  KITTEST_LOG(OnClockTick)
  KITTEST_LOG(DealCards)
  KITTEST_LOG(OnDealCard)
  KITTEST_LOG(OnDealStepEnd)
  KITTEST_LOG(OnBidPhase)
  KITTEST_LOG(OnTrumpPhase)
  KITTEST_LOG(OnBottomPhase)
  KITTEST_LOG(OnPlayPhase)
  KITTEST_LOG(OnViewBottomEnd)
  KITTEST_LOG(OnViewLastTrickEnd)
  KITTEST_LOG(OnViewScoreCardsEnd)
  KITTEST_LOG(ResetForNextGame)
  KITTEST_LOG(StopClock)
  KITTEST_LOG(RestoreTableState)
  KITTEST_LOG(RefreshActionButtons)
  KITTEST_LOG(HidePlayButtons)
  void SelectSetTrumpSuit(int suit) override {
    calls.push_back("SelectSetTrumpSuit(" + std::to_string(suit) + ")");
  }
  int SendBid(int pass, int points) override {
    calls.push_back("SendBid(" + std::to_string(pass) + "," + std::to_string(points) + ")");
    return 1;
  }
  void AnswerViewCards(intptr_t user, intptr_t allow) override {
    calls.push_back("AnswerViewCards(" + std::to_string(user) + "," + std::to_string(allow) + ")");
  }
  uint32_t PlaySound(const char* name, int /*loops*/, const ObjectMessage* /*notify*/) override {
    sounds.push_back(name);
    return 1;
  }

  // The log since the last call, joined by spaces.
  std::string TakeCalls() {
    std::string text;
    for (const std::string& c : calls) text += (text.empty() ? "" : " ") + c;
    calls.clear();
    return text;
  }

  // The chair's first `count` sprites make its hand, face up at seat 0, none selected.
  void DealOwnHand(int chair, int count) {
    for (int i = 0; i < count; ++i) {
      CCardSprite* s = GetCard(i);
      s->Reset();
      s->state = CARD_STATE_HAND;
      s->chair = chair, s->seat = 0, s->card = (i * 7 + 3) % 54;
      s->index = i, s->rowCount = count, s->faceUp = 1, s->raised = 0;
      s->RedrawCard();
    }
  }
  // The row indexes of the hand cards that are drag-marked, as "1 2 3".
  std::string Marked() const { return IndexesWhere(&CCardSprite::pressed); }
  // The row indexes of the hand cards that are selected.
  std::string Raised() const { return IndexesWhere(&CCardSprite::raised); }

  std::vector<std::string> calls;
  std::vector<std::string> sounds;
  bool passHand = false;

 protected:
  CCardSprite* NewCardSprite() override { return new ViewSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new ViewBoard; }

 private:
  std::string IndexesWhere(int CCardSprite::*flag) const {
    std::string text;
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      const CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND && s->*flag != 0) {
        text += (text.empty() ? "" : " ") + std::to_string(s->index);
      }
    }
    return text;
  }
};

#undef KITTEST_LOG
#undef KITTEST_PASS

}  // namespace kittest
