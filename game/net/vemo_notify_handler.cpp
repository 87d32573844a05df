/*
 * Takes a notification through three stages: the code is looked up and its record checked, a
 * handler passes it to the table data and the view, and the recorder then gets the same bytes.
 * Handlers read fixed offsets and copy whole records without measuring again, so they rely on the
 * layout table's least lengths and on Refusal. The handler keeps no state of its own; it finds the
 * table data and the view through the application at each use, and either may be null. The
 * aborted-game and random-table hooks do not pass through these checks and measure their data
 * themselves.
 */
#include "game/net/vemo_notify_handler.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/view/card_table_view.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_body.h"
#include "frame/notify/notify_codes.h"
#include "frame/panels/sub_system.h"
#include "frame/util/markup_escape.h"
#include "game/data/vemo_table_data.h"
#include "game/net/vemo_codes.h"
#include "game/net/vemo_table_events.h"
#include "net/base/ksl_log.h"
#include "platform/window/main_window.h"
#include "platform/window/window_backend.h"

using notify::WordAt;

namespace {

constexpr int kAbortedSeconds = 10;
constexpr int kAbortedStyle = 48;
constexpr const char* kAbortedFace = "lmf抱歉";
constexpr const char* kForcedExitText = "%s 已经强行退出，游戏结束。(扣除%d两,%d分)";
constexpr const char* kLeftText = "%s 已经离开，游戏结束。";
// The aborted record: chair at 4, forced flag at 8, score change at 20, silver change at 24.
constexpr size_t kAbortedRecordSize = 28;
constexpr size_t kPlayCountOffset = offsetof(PlayRecord, play.cardCount);
constexpr size_t kTableMessageHead = 20;

size_t LeastLength(uint32_t code) {
  for (const VemoNotifyLayout& layout : kVemoNotifyLayouts) {
    if (layout.code == code) return layout.minLength;
  }
  return 0;
}

// A change the record gives as negative, shown as what was deducted.
int32_t Deducted(int32_t change) {
  // Negating as unsigned avoids signed overflow for the lowest int32_t value, which comes back
  // unchanged. A change of -500 gives 500.
  return static_cast<int32_t>(0u - static_cast<uint32_t>(change));
}

bool IsSeat(int32_t chair) { return chair >= 0 && chair < kVemoChairs; }
// -1 marks a slot without a card, so it is valid wherever a card id is.
bool IsCardOrNone(int32_t card) { return card == -1 || IsVemoCard(card); }

// count card ids from offset, each -1 or a card.
bool CardsFit(const void* data, size_t offset, int count) {
  // Reads four bytes for each id, so the caller must already know that the record reaches offset +
  // 4 * count.
  for (int i = 0; i < count; ++i) {
    if (!IsCardOrNone(WordAt(data, offset + 4u * i))) return false;
  }
  return true;
}

// Why the record of a game code is refused; null when it is sound. The length was checked.
const char* Refusal(uint32_t code, const void* data, size_t length) {
  const auto seat_at = [&](size_t offset) { return IsSeat(WordAt(data, offset)); };
  // Zero is a valid count here; only the played cards, checked separately below, need at least
  // one.
  const auto count_at = [&](size_t offset, int most) {
    const int32_t n = WordAt(data, offset);
    return n >= 0 && n <= most;
  };
  switch (code) {
    case NTF_PLAYER_STARTED:
      return seat_at(12) ? nullptr : "chair outside 0..3";
    case NTF_CARDS_RETURNED:
      // The four ids fill bytes 4 to 19, which puts the second chair at 20 and the count at 24.
      if (!seat_at(0) || !seat_at(20)) return "chair outside 0..3";
      if (!count_at(24, 4)) return "count beyond its field";
      return CardsFit(data, 4, 4) ? nullptr : "card id outside 0..107";
    case NTF_TRIBUTE:
    case NTF_RETURN_TRIBUTE:
      if (!seat_at(0)) return "chair outside 0..3";
      if (!count_at(20, 4)) return "count beyond its field";
      // All four slots are checked even when the count is lower, because the view receives the
      // whole record.
      return CardsFit(data, 4, 4) ? nullptr : "card id outside 0..107";
    case NTF_TRUMP_FIXED:
      return seat_at(0) ? nullptr : "chair outside 0..3";
    case NTF_CARDS_PLAYED: {
      if (!seat_at(12)) return "chair outside 0..3";
      const int32_t n = WordAt(data, kPlayCountOffset);
      // This range has to hold before the length test below, where a negative count would turn
      // into a huge unsigned number.
      if (n < 1 || n > kMaxPlayCards) return "count outside 1..64";
      // The layout table guarantees only the head and one card. Three cards need the head plus 12
      // bytes.
      if (length < kPlayRecordHeadSize + 4u * n) return "fewer cards than its count";
      return CardsFit(data, kPlayRecordHeadSize, n) ? nullptr : "card id outside 0..107";
    }
    case NTF_TRUMP_CALL_MADE:
      if (!seat_at(12)) return "chair outside 0..3";
      if (!count_at(48, 4)) return "count beyond its field";
      return CardsFit(data, 32, 4) ? nullptr : "card id outside 0..107";
    case NTF_PLAY_START:
      if (!seat_at(0)) return "chair outside 0..3";
      return CardsFit(data, 8, 2 * kVemoBottomCards) ? nullptr : "card id outside 0..107";
    case NTF_TABLE_MESSAGE: {
      const int32_t n = WordAt(data, 16);
      // The least length of 20 for this code keeps the subtraction from wrapping. A payload of 30
      // bytes needs a record of at least 50.
      return n >= 0 && static_cast<size_t>(n) <= length - kTableMessageHead
                 ? nullptr
                 : "payload beyond the record";
    }
    case NTF_LOTTERY_RESULT:
      return seat_at(12) ? nullptr : "chair outside 0..3";
    // Codes without a case above are accepted on their length alone.
    default:
      return nullptr;
  }
}

// Copying avoids reading a record through a pointer that may not be aligned for it. It reads
// sizeof(Record) bytes, so the code's least length must cover the whole type; enlarging a record
// means raising that length too.
template <typename Record>
Record RecordOf(const void* data) {
  Record record;
  std::memcpy(&record, data, sizeof record);
  return record;
}

}  // namespace

CVemoTableData* CVemoNotifyHandler::TableData() {
  CPlatformApp* app = GetPlatformApp();
  // The cast gives null when the application holds another kind of game data, so callers test the
  // result.
  return app != nullptr ? dynamic_cast<CVemoTableData*>(app->GetGameData()) : nullptr;
}

IVemoTableEvents* CVemoNotifyHandler::View() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? dynamic_cast<IVemoTableEvents*>(app->GetMainGameView()) : nullptr;
}

// A refused record still returns true, with *valid false. OnNotify then drops it instead of
// passing a game code on to the base dispatcher.
bool CVemoNotifyHandler::IsGameCode(uint32_t code, const void* data, size_t length, bool* valid) {
  const auto* end = std::end(kVemoNotifyLayouts);
  if (std::find_if(std::begin(kVemoNotifyLayouts), end,
                   [code](const VemoNotifyLayout& l) { return l.code == code; }) == end) {
    return false;
  }
  *valid = false;
  const size_t least = LeastLength(code);
  // Null data is refused whatever length claims, before Refusal reads from it.
  if (length < least || data == nullptr) {
    KslLogPrintf("notification %u: %zu bytes, %zu needed; ignored", code, length, least);
    return true;
  }
  if (const char* why = Refusal(code, data, length)) {
    KslLogPrintf("notification %u (%zu bytes): %s; ignored", code, length, why);
    return true;
  }
  *valid = true;
  return true;
}

int CVemoNotifyHandler::OnNotify(uint32_t code, const void* data, size_t length) {
  bool valid = false;
  if (!IsGameCode(code, data, length, &valid))
    return CCardNotifyHandler::OnNotify(code, data, length);
  // Returns 0 for a dropped record and 1 for a handled one. The application test also covers the
  // handlers below, several of which dereference GetPlatformApp without asking again.
  if (!valid || GetPlatformApp() == nullptr) return 0;
  Dispatch(code, data, length);
  // Follows the handlers, so the recorder gets only records that passed the checks and were
  // dispatched.
  HandToRecorder(code, data, length);
  return 1;
}

void CVemoNotifyHandler::Dispatch(uint32_t code, const void* data, size_t length) {
  IVemoTableEvents* view = View();
  switch (code) {
    case NTF_PLAYER_STARTED:
      return OnPlayerStarted(data, length);
    case NTF_GAME_START:
      return OnRoundStart(data, length);
    case NTF_GAME_RESULT:
      return OnGameResult(data, length);
    case NTF_TABLE_STATE:
      return OnTableState(data, length);
    case NTF_PLAYER_OFFLINE:
      return OnPlayerOffline(data, length);
    case NTF_CARDS_RETURNED:
      // The returned cards and both tributes change no table data here. They go straight to the
      // view, and without one only the recorder gets them.
      if (view) view->ShowCardsReturned(data, length);
      return;
    case NTF_TRIBUTE:
      if (view) view->ShowTribute(data, length);
      return;
    case NTF_RETURN_TRIBUTE:
      if (view) view->ShowReturnTribute(data, length);
      return;
    case NTF_TRUMP_FIXED:
      return OnTrumpFixed(data, length);
    case NTF_CARDS_PLAYED:
      return OnCardsPlayed(data, length);
    case NTF_TRUMP_CALL_MADE:
      return OnTrumpCallMade(data, length);
    case NTF_PLAY_START:
      return OnPlayStart(data, length);
    case NTF_TABLE_MESSAGE:
      return OnTableMessage(data, length);
    case NTF_LOTTERY_RESULT:
      if (view) view->OnLotteryResult(data, length);
      return;
    case NTF_LOTTERY_STATE:
      return OnLotteryState(data, length);
    case NTF_LOTTERY_WINNER:
      return OnLotteryWinners(data, length);
    default:
      return;
  }
}

void CVemoNotifyHandler::OnPlayerStarted(const void* data, size_t /*length*/) {
  const int chair = WordAt(data, 12);
  // The chair is marked first, so the view finds the mark already set when it reacts.
  if (CVemoTableData* table = TableData()) table->MarkChairActed(chair);
  if (IVemoTableEvents* view = View()) view->OnPlayerStarted(chair);
}

// The table message goes to the card-table view's dispatch once there is one.
void CVemoNotifyHandler::OnTableMessage(const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  // Asks for the card-table class rather than for IVemoTableEvents, since the table message is
  // dispatched by that class.
  if (auto* view = dynamic_cast<CCardTableView*>(app->GetMainGameView())) {
    view->DispatchTableMessage(data, static_cast<int>(length));
  }
}

void CVemoNotifyHandler::OnPlayerOffline(const void* data, size_t /*length*/) {
  if (IVemoTableEvents* view = View()) view->OnPlayerOffline(WordAt(data, 0));
}

void CVemoNotifyHandler::OnCardsPlayed(const void* data, size_t length) {
  if (IVemoTableEvents* view = View()) view->OnCardsPlayed(data, length);
}

void CVemoNotifyHandler::OnRoundStart(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  const StartBlock block = RecordOf<StartBlock>(data);
  // The running flag, the rule options and the start block are all in place before the view starts
  // the round, so it can read any of them.
  app.SetGameRunning();
  app.SetRuleOptions(block.ruleOptions);
  if (CVemoTableData* table = TableData()) table->SetStartBlock(block);
  if (IVemoTableEvents* view = View()) view->OnRoundStart();
}

void CVemoNotifyHandler::OnTrumpFixed(const void* data, size_t length) {
  if (IVemoTableEvents* view = View()) view->ShowTrumpFixed(data, length);
}

void CVemoNotifyHandler::OnLotteryState(const void* data, size_t length) {
  if (IVemoTableEvents* view = View()) view->OnLotteryState(data, length);
}

void CVemoNotifyHandler::OnLotteryWinners(const void* data, size_t length) {
  if (IVemoTableEvents* view = View()) view->OnLotteryWinners(data, length);
}

void CVemoNotifyHandler::OnGameResult(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  app.ClearGameRunning();
  const ResultBlock block = RecordOf<ResultBlock>(data);
  if (CVemoTableData* table = TableData()) table->SetResultBlock(block);
  // The same bytes are read a second time from their beginning, now as the platform's record, so
  // the least length has to cover both types. The view hears of the end only after both copies
  // have been handed over.
  app.ApplyGameResult(RecordOf<GameResultRecord>(data));
  if (IVemoTableEvents* view = View()) view->OnGameEnd();
}

void CVemoNotifyHandler::OnTableState(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  IVemoTableEvents* view = View();
  // The view drops the old round before the new state is stored and draws from the data in
  // OnTableState at the end. Resetting later could wipe what the new state has just set up.
  if (view) view->ResetRound();
  if (CVemoTableData* table = TableData()) table->SetTableState(RecordOf<TableStateBlock>(data));
  // The side panel follows the new state, too: a match starts its countdown, and an ordinary table
  // is arranged anew.
  if (auto* panel = dynamic_cast<CSubSystem*>(app.GetSubSystem())) {
    if (app.IsMatchMode()) {
      panel->StartMatchCountdown();
    } else {
      panel->ArrangeTable();
    }
  }
  if (view) view->OnTableState();
}

void CVemoNotifyHandler::OnTrumpCallMade(const void* data, size_t length) {
  // Stored before the view shows the call, so the table data already includes it by then.
  if (CVemoTableData* table = TableData()) table->StoreTrumpCall(RecordOf<CallRecord>(data));
  if (IVemoTableEvents* view = View()) view->ShowTrumpCall(data, length);
}

void CVemoNotifyHandler::OnPlayStart(const void* data, size_t /*length*/) {
  if (CVemoTableData* table = TableData()) {
    // Both flags go into one call, so the table is marked as running and in play at the same
    // moment, before the bottom cards arrive.
    table->SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
    table->OnBottomCards(RecordOf<PlayStartBlock>(data));
  }
  if (IVemoTableEvents* view = View()) view->OnPlayStart();
}

void CVemoNotifyHandler::OnRandomTableData(const void* data, size_t length) {
  // The start block is optional here, so its absence is no error and is not logged. The length
  // must be tested because this path bypasses IsGameCode.
  if (data == nullptr || length < sizeof(StartBlock)) return;
  OnRoundStart(data, length);
}

void CVemoNotifyHandler::OnGameAborted(const void* data, size_t length) {
  CCardNotifyHandler::OnGameAborted(data, length);
  CPlatformApp& app = *GetPlatformApp();
  if (auto* game = dynamic_cast<CCardGameApp*>(&app)) game->SetGameAborted(1);
  if (plat::WindowBackend* window = plat::GetMainWindow()) window->Raise();
  // Only the text needs the record. The table is already marked as aborted and the window raised
  // by now, even for a short one.
  if (data == nullptr || length < kAbortedRecordSize) {
    KslLogPrintf("notification %u: %zu bytes, %zu needed; no text", NTF_GAME_ABORTED, length,
                 kAbortedRecordSize);
    return;
  }
  const int chair = WordAt(data, 4);
  // The name goes into a message that may carry markup, so characters with a meaning there are
  // escaped.
  const std::string name = EscapeMarkup(app.GetSeatFullName(chair));
  // The text names silver before score, though the record holds them the other way round. A forced
  // exit with -500 at 24 and -3 at 20 reads 500两,3分.
  const std::string text =
      WordAt(data, 8) != 0 ? notify::Format(kForcedExitText, name.c_str(),
                                            Deducted(WordAt(data, 24)), Deducted(WordAt(data, 20)))
                           : notify::Format(kLeftText, name.c_str());
  app.ShowSystemMessage(text.c_str(), kAbortedSeconds, kAbortedStyle, kAbortedFace);
}
