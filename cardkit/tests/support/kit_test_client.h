// The kit's test client: a card game application that keeps the server's table state in a
// table-data holder, takes the deal's start, table state and result notifications into it and
// hands the card table's codes to the kit's handler, and a table view that answers its game
// hooks from that state and lays the hands out at once from the start block. This game's card
// functions are installed while it lives, and its sprites show faces by this game's mapping. It
// enters the stand-in server with the frame's connection, at a table or into the tournament,
// and it records replays.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/net/card_notify_handler.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/hand_selection.h"
#include "frame/notify/notify_handler.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"
#include "rules/card_model.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"
#include "rules/vemo/vemo_cards.h"

namespace kittest {

inline constexpr uint32_t kNtfGameStart = 211040;
inline constexpr uint32_t kNtfGameResult = 211080;
inline constexpr uint32_t kNtfTableState = 211160;
inline constexpr int kKitBottomCards = 8;
// The packages the client loads from the built skins, as the game's start-up loads them.
inline constexpr const char* kKitPackages[] = {"default.lmr", "frame.lmr", "common.lmr",
                                               "大分辨率对应.lmr", "Sound.lmr"};

// The table's state as the server sent it: the start block of the deal, then the table states.
// A chair that started the deal counts as acted until the table is reset.
class KitTableData : public CTableData {
 public:
  int IsGameRunning() override { return (block.head.status & TABLE_STATUS_RUNNING) != 0; }
  int IsAllPlayersFlag4000() override { return block.head.allBit4000; }
  int IsChairActed(int chair) override {
    return chair >= 0 && chair < kVemoChairs && (acted & (1u << chair)) != 0;
  }
  int GetStatus() override { return block.head.status; }
  void SetStatus(int status) override { block.head.status = status; }
  int GetGameNumber() override { return block.head.gameNumber; }
  int GetMultiplier() override { return block.head.depositMultiplier; }
  int GetBaseScore() override { return block.head.baseScore; }
  int GetCurrentChair() override { return block.head.currentChair; }
  int GetBanker() override { return block.head.banker; }
  void ResetTableState() override {
    block = {};
    acted = 0;
  }
  void SetCurrentChair(int chair) override { block.head.currentChair = chair; }
  void MarkChairActed(int chair) override {
    if (chair >= 0 && chair < kVemoChairs) acted |= 1u << chair;
  }

  TableStateBlock block{};
  uint32_t acted = 0;
};

// The sprite of this game's cards: ids 0..103 show suit x 13 + value - 1, jokers 52 + id mod 2.
class GameCardSprite : public ViewSprite {
 public:
  int GetFaceIndex(int id) const override {
    if (id < 0) return 0;
    if (id >= 104) return 52 + id % 2;
    return CardFnSuit(id, 0) * 13 + CardFnValue(id, 0) - 1;
  }
};

// The table view of the kit's client: 108 sprites, 8 bottom cards, the deal state, chair
// records and bottom cards of the client's table data.
class KitClientView : public CCardTableView {
 public:
  explicit KitClientView(KitTableData& data) : data_(data) {}

  void* GetDealState() override { return &data_.block.deal; }
  void* GetChairRecord(int chair) override {
    return chair >= 0 && chair < kVemoChairs ? &data_.block.chairs[chair] : nullptr;
  }
  int* GetBottomCards() override { return data_.block.head.bottom; }
  int GetCardSpriteCount() override { return 108; }
  int GetBottomCardCount() override { return kKitBottomCards; }

  // The suit's level card: the copy the own hand holds, else the first of its ids.
  int MakeTrumpCard(int suit) override {
    int first = -1;
    for (int card = 0; card < 104; ++card) {
      if (CardFnSuit(card, 0) != suit || IsLevelCard(card) == 0) continue;
      if (FindHandSprite(OwnChair(), card) != nullptr) return card;
      if (first < 0) first = card;
    }
    return first;
  }
  int IsCardOfKind(int card, int kind, int /*level*/) override {
    return card >= 0 && card < 104 && CardFnSuit(card, 0) == kind ? 1 : 0;
  }

  // The round after a start block: the own hand face up in GetCardOrder order, every other
  // seated chair as many backs with their rest digits, the boards with the seated players.
  void DealFromStart() {
    ResetRound();
    int own[kVemoMaxHand];
    int n = 0;
    for (const int32_t card : data_.block.head.hand) {
      if (card >= 0 && n < kVemoMaxHand) own[n++] = card;
    }
    SortCards(own, n);
    int next = 0;
    const auto deal = [&](int chair, const int* cards, int count) {
      for (int k = 0; k < count && next < GetCreatedCardCount(); ++k) {
        CCardSprite* s = GetCard(next++);
        s->state = CARD_STATE_HAND;
        s->chair = chair, s->seat = ChairToSeat(chair);
        s->card = cards != nullptr ? cards[k] : -1;
        s->faceUp = cards != nullptr ? 1 : 0;
        s->index = k, s->rowCount = count, s->raised = 0;
        s->RedrawCard();
      }
      LayoutHand(chair);
    };
    for (int chair = 0; chair < PlayerCount(); ++chair) {
      deal(chair, chair == OwnChair() ? own : nullptr, n);
    }
    OnTableInfo();
  }

  // The bottom's backs after the hands, for the banker to take.
  void LayBottom() {
    int next = 0;
    for (int i = 0; i < GetCreatedCardCount() && next < kKitBottomCards; ++i) {
      CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND) continue;
      s->state = CARD_STATE_BOTTOM;
      s->chair = -1, s->seat = -1, s->card = -1, s->faceUp = 0;
      s->index = next++, s->rowCount = kKitBottomCards;
      s->RedrawCard();
    }
  }

  // The deal is over: the start button again.
  virtual void OnResult() { ShowStartButton(); }

  // The own hand holds the dealt ids; the others' rows are backs, any of which plays a card.
  CCardSprite* FindHandSprite(int chair, int card) override {
    if (CCardSprite* s = CCardTableView::FindHandSprite(chair, card)) return s;
    if (chair == OwnChair()) return nullptr;
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND && s->chair == chair && s->card < 0) return s;
    }
    return nullptr;
  }

 protected:
  CCardSprite* NewCardSprite() override { return new GameCardSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new ViewBoard; }

 private:
  KitTableData& data_;
};

// The start block, the table states and the result go into the table data and the view is told;
// the card table's codes go to the kit's handler, everything else to the frame's. Each goes to
// the recorder after.
class KitNotifyHandler : public CCardNotifyHandler {
 public:
  explicit KitNotifyHandler(KitTableData& data) : data_(data) {}
  KitClientView* view = nullptr;
  int starts = 0, states = 0, results = 0;
  // Auction rooms send the kit's trump notice; elsewhere 222156 is this game's own record.
  bool auction = false;

  // Called with every notification before it is handled, when set.
  std::function<void(uint32_t code, const void* data, size_t length)> onNotify;

  int OnNotify(uint32_t code, const void* data, size_t length) override {
    if (onNotify) onNotify(code, data, length);
    if (code == NTF_KIT_TRUMP_FIXED && !auction) {
      HandToRecorder(code, data, length);
      return 0;
    }
    const int handled = OnTableCode(code, data, length);
    if (handled < 0) return CCardNotifyHandler::OnNotify(code, data, length);
    HandToRecorder(code, data, length);
    return handled;
  }

 protected:
  void SetAuctionBanker(int chair) override { data_.block.head.banker = chair; }

 private:
  // 1 when the code is the table data's, else -1.
  int OnTableCode(uint32_t code, const void* data, size_t length) {
    if (code == kNtfGameStart && data != nullptr && length >= sizeof(StartBlock)) {
      std::memcpy(&data_.block.head, data, sizeof(StartBlock));
      data_.block.deal.trickChairs[0] = -1;  // no lead yet
      for (int chair = 0; chair < kVemoChairs; ++chair) data_.MarkChairActed(chair);
      if (CPlatformApp* app = GetPlatformApp()) app->SetRuleOptions(data_.block.head.ruleOptions);
      ++starts;
      if (view != nullptr) view->DealFromStart();
      return 1;
    }
    if (code == kNtfTableState && data != nullptr && length >= sizeof(StartBlock)) {
      std::memcpy(&data_.block, data, std::min(length, sizeof(TableStateBlock)));
      ++states;
      return 1;
    }
    if (code == kNtfGameResult) {
      data_.block.head.status = TABLE_STATUS_RESULT;
      data_.acted = 0;
      ++results;
      if (view != nullptr) view->OnResult();
      return 1;
    }
    return -1;
  }

  KitTableData& data_;
};

// This game's card functions in the process-wide table while it lives.
struct InstalledGameCards {
  InstalledGameCards() { InstallCardFunctions(VemoCardSuit, VemoCardValue, VemoCardOrder); }
  ~InstalledGameCards() { RestoreDefaultCardFunctions(); }
  InstalledGameCards(const InstalledGameCards&) = delete;
  InstalledGameCards& operator=(const InstalledGameCards&) = delete;
};

class KitTestClient : private FixedTestDisplay, private InstalledGameCards, public CCardGameApp {
 public:
  KitTestClient() : CCardGameApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return chairs; }
  CTableData* GetGameData() override { return &data; }
  CGameFrame* GetGameFrame() override { return frame; }
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &notify; }
  // The kit's rows tell the attached table view.
  CEntity* GetMainGameView() override {
    return notify.view != nullptr ? notify.view : CCardGameApp::GetMainGameView();
  }
  void* GetStartInfo() override { return startInfo.data(); }
  void* GetTableState() override { return &data.block; }
  int GetTrumpSuit() override { return data.block.head.trumpSuit; }
  int GetLevel() override { return data.block.head.level; }
  int IsReplayRecordingEnabled() override { return 1; }
  int IsMatchMode() override { return match; }

  // The view of the table, told of the notifications.
  void Attach(KitClientView* view) { notify.view = view; }

  // Connects to the server on loopback as user (named as the hall names him, GBK) at chair of
  // table 0 in room 1 and enters it.
  bool Enter(int port, int user, const char* name, int chair, std::string& text) {
    return Connect(port, user, name, chair) && connection.EnterGame(text);
  }
  // The same into the tournament of room 1 (match mode): the server's answer to the entry
  // went to the application.
  bool EnterMatch(int port, int user, const char* name, std::string& text) {
    match = 1;
    return Connect(port, user, name, 0) && connection.EnterMatch(text);
  }

  int chairs = 4;
  int match = 0;
  KitTableData data;
  CGameFrame* frame = nullptr;
  KitNotifyHandler notify{data};
  std::array<uint8_t, kStartInfoSize> startInfo{};
  CCardGameConnection connection;  // last: closed before the rest goes

 private:
  bool Connect(int port, int user, const char* name, int chair) {
    SetCommandLine("\"31|127.0.0.1|11|0|33|" + std::to_string(user) + "|0|" +
                   std::to_string(chair) + "|0|0|牌局|" + std::to_string(port) + "\"");
    if (!ParseHallCommandLine()) return false;
    Room().roomId = 1;
    Table().playerCount = chairs;
    SetChairNO(chair);
    Seat(chair).userId = user;
    Seat(chair).chair = chair;
    plat::CopyField(Seat(chair).name, sizeof Seat(chair).name, name);
    return ConnectServer() != 0;
  }
};

}  // namespace kittest
