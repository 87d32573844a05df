// The table's notifications but the auction's: who started and who dropped, the table
// messages, the look at another's hand, the phases and the plays. Each body is checked
// against its least length, its chair and its count before the view is told.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "cardkit/app/card_game_app.h"
#include "cardkit/net/card_notify_handler.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/view/card_table_view.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_body.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"

using notify::WordAt;

namespace {

struct TableNotifyLayout {
  uint32_t code;
  size_t minLength;
};

// The codes of this file with the bytes their handler reads at least.
constexpr TableNotifyLayout kTableNotifyLayouts[] = {
    {NTF_KIT_PLAYER_STARTED, 16},
    {NTF_TABLE_MESSAGE, 20},
    {NTF_KIT_PLAYER_OFFLINE, 4},
    {NTF_BOARDS_REFRESH, 0},
    {NTF_VIEW_CARDS_ASK, 4},
    {NTF_VIEW_CARDS_ANSWER, 24},
    {NTF_VIEWED_CARDS, 12},
    {NTF_STAGE_222160, 0},
    {NTF_STAGE_225165, 0},
    {NTF_KIT_PLAY_START, 0},
    {NTF_THROW_FORCED, kPlayRecordHeadSize},
    {NTF_CARDS_PLAYED, kPlayRecordHeadSize},
};

constexpr size_t kTableMessageHead = 20;
constexpr size_t kViewedHandHead = 12;
constexpr int kViewedHandMax = 64;
constexpr size_t kPlayCountOffset = offsetof(PlayRecord, play.cardCount);

const TableNotifyLayout* LayoutOf(uint32_t code) {
  const auto* end = std::end(kTableNotifyLayouts);
  const auto* it = std::find_if(std::begin(kTableNotifyLayouts), end,
                                [code](const TableNotifyLayout& l) { return l.code == code; });
  return it == end ? nullptr : it;
}

int ChairCount(CPlatformApp& app) {
  const int n = app.GetPlayerCount();
  return n > 0 ? n : app.GetChairCount();
}

// Why a body of the length its layout asks is refused; null when it is sound.
const char* Refusal(CPlatformApp& app, uint32_t code, const void* data, size_t length) {
  const auto in_table = [&](size_t offset) {
    const int32_t chair = WordAt(data, offset);
    return chair >= 0 && chair < ChairCount(app);
  };
  switch (code) {
    case NTF_KIT_PLAYER_STARTED:
      return in_table(12) ? nullptr : "chair outside the table";
    case NTF_TABLE_MESSAGE: {
      const int32_t n = WordAt(data, 16);
      return n >= 0 && static_cast<size_t>(n) <= length - kTableMessageHead
                 ? nullptr
                 : "payload beyond the body";
    }
    case NTF_VIEWED_CARDS: {
      if (!in_table(4)) return "chair outside the table";
      const int32_t n = WordAt(data, 8);
      const size_t room = std::min<size_t>(kViewedHandMax, (length - kViewedHandHead) / 4);
      return n >= 0 && static_cast<size_t>(n) <= room ? nullptr : "count beyond the body";
    }
    // Both are play records: the playing chair at +12.
    case NTF_CARDS_PLAYED:
    case NTF_THROW_FORCED: {
      if (!in_table(12)) return "chair outside the table";
      const int32_t n = WordAt(data, kPlayCountOffset);
      if (n < 1 || n > kMaxPlayCards) return "count outside 1..64";
      return length >= kPlayRecordHeadSize + 4u * static_cast<size_t>(n)
                 ? nullptr
                 : "fewer cards than its count";
    }
    default:
      return nullptr;
  }
}

// A card id no deck of the kit holds is no card.
void DropForeignCards(int32_t* cards, int count) {
  for (int i = 0; i < count; ++i) {
    if (cards[i] < 0 || cards[i] >= CCardTableView::kMaxCardSprites) cards[i] = -1;
  }
}

// The views read a whole play record; the wire carries only the cards the count names.
PlayRecord WholePlayRecord(const void* data, size_t length) {
  PlayRecord record{};
  std::fill(std::begin(record.play.cards), std::end(record.play.cards), -1);
  std::memcpy(&record, data, std::min(length, sizeof record));
  DropForeignCards(record.play.cards, kPlayGroupCards);
  return record;
}

// A viewed hand {+4 chair, +8 count, +12 the cards} with its foreign ids dropped.
struct ViewedHand {
  int32_t head[3];
  int32_t cards[kViewedHandMax];
};

ViewedHand WholeViewedHand(const void* data, size_t length) {
  ViewedHand hand{};
  std::fill(std::begin(hand.cards), std::end(hand.cards), -1);
  std::memcpy(&hand, data, std::min(length, sizeof hand));
  DropForeignCards(hand.cards, kViewedHandMax);
  return hand;
}

void SetStatus(CPlatformApp& app, int32_t status) {
  if (CTableData* table = app.GetGameData()) table->SetStatus(TABLE_STATUS_RUNNING | status);
}

// A looker-on asks to see the hand: not while the player refuses such asks, nor from a user
// whose own setting says so.
bool MayAskViewCards(CPlatformApp& app, int32_t user_id) {
  auto* game = dynamic_cast<CCardGameApp*>(&app);
  if (game != nullptr && game->IsRejectViewCards()) return false;
  return app.GetUserViewFlag(user_id) == 0;
}

}  // namespace

int CCardNotifyHandler::OnTableNotify(uint32_t code, const void* data, size_t length) {
  const TableNotifyLayout* layout = LayoutOf(code);
  if (layout == nullptr) return -1;
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return 0;
  if (layout->minLength > 0 && (length < layout->minLength || data == nullptr)) {
    notify::LogRefused(code, length, "shorter than its record");
    return 0;
  }
  if (const char* why = layout->minLength > 0 ? Refusal(*app, code, data, length) : nullptr) {
    notify::LogRefused(code, length, why);
    return 0;
  }
  auto* view = dynamic_cast<CCardTableView*>(app->GetMainGameView());
  switch (code) {
    case NTF_KIT_PLAYER_STARTED: {
      const int chair = WordAt(data, 12);
      if (CTableData* table = app->GetGameData()) table->MarkChairActed(chair);
      if (view != nullptr) view->OnPlayerStarted(chair);
      return 1;
    }
    case NTF_TABLE_MESSAGE:
      if (view != nullptr) view->DispatchTableMessage(data, static_cast<int>(length));
      return 1;
    case NTF_KIT_PLAYER_OFFLINE:
      if (view != nullptr) view->OnPlayerOffline(WordAt(data, 0));
      return 1;
    case NTF_BOARDS_REFRESH:
      // Between deals only: a running deal keeps its boards.
      if (view != nullptr && !app->IsGameRunning()) view->RefreshAllBoards();
      return 1;
    case NTF_VIEW_CARDS_ASK:
      if (view != nullptr && MayAskViewCards(*app, WordAt(data, 0))) {
        view->AskViewCardsPermission(data);
      }
      return 1;
    case NTF_VIEW_CARDS_ANSWER:
      if (view != nullptr) view->ShowViewCardsAnswer(data);
      return 1;
    case NTF_VIEWED_CARDS:
      // Only the hand this client sits at or watches.
      if (view != nullptr && WordAt(data, 4) == app->GetChairNO()) {
        const ViewedHand hand = WholeViewedHand(data, length);
        view->ShowViewedHand(&hand);
      }
      return 1;
    case NTF_STAGE_222160:
      if (view != nullptr) view->OnStageA(data);
      return 1;
    case NTF_STAGE_225165:
      if (view != nullptr) view->OnStageB(data);
      return 1;
    case NTF_KIT_PLAY_START:
      SetStatus(*app, TABLE_STATUS_PLAY);
      if (view != nullptr) view->OnPlayStart(data);
      return 1;
    case NTF_THROW_FORCED:
      if (view != nullptr) {
        const PlayRecord record = WholePlayRecord(data, length);
        view->OnForcedThrow(&record);
      }
      return 1;
    default:  // NTF_CARDS_PLAYED
      if (view != nullptr) {
        const PlayRecord record = WholePlayRecord(data, length);
        view->OnCardsPlayed(&record);
      }
      return 1;
  }
}
