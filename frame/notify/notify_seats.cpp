// The notifications of seats and spectators: players seated and gone, spectators gone, the
// random table's and the changed table's players, and the values of the players' records.
#include <algorithm>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/notify/notify_body.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/util/markup_escape.h"
#include "platform/text/dbcs.h"

using notify::WordAt;

namespace {

constexpr size_t kInfoEntries = 20;
// The list is a 20-byte head, whose first word is the count, followed by entries of 52 bytes:
// three entries end at 20 + 3 * 52 = 176.
constexpr size_t kInfoEntrySize = 52;
constexpr size_t kInfoLevelName = 20;
constexpr size_t kRandomRecords = 64;

// Seat and leave notices wait while a game runs, unless the room applies them live.
bool SeatingApplies(CPlatformApp& app) {
  // On false the callers return before they change anything, and they keep no copy of the notice.
  return !app.IsGameRunning() || (app.GetRoomOptions() & ROOMOPT_LIVE_SEATING) != 0;
}

void LogLoaderRefused(uint32_t code, size_t length) {
  notify::LogRefused(code, length, "not applied by the loader");
}

}  // namespace

void CNotifyHandler::OnPlayerInfoList(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  const int32_t count = WordAt(data, 0);
  // The count comes from the body, so it is checked against the length before an entry is
  // addressed; the pointer arithmetic below relies on that.
  if (!notify::CountFits(NTF_PLAYER_INFO_LIST, "entry count", count, length, kInfoEntries,
                         kInfoEntrySize)) {
    return;
  }
  // The entries name seated players and spectators: no more than their tables hold.
  const int entries = std::min(count, kSeatCount + kLookOnCount);
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int i = 0; i < entries; ++i) {
    // Entry 2, for example, starts at 20 + 2 * 52 = 124.
    const uint8_t* entry = bytes + kInfoEntries + i * kInfoEntrySize;
    SeatRecord* record = app.FindUser(WordAt(entry, 0));
    // A user the application does not know costs only this entry; the loop goes on with the next.
    if (record == nullptr) continue;
    record->score = WordAt(entry, 8);
    record->silver = WordAt(entry, 12);
    record->level = WordAt(entry, 16);
    // The bound passed is the size of one entry, not of the body, so a name without a terminator
    // does not run on into the following entry.
    const std::string name =
        notify::TextAt(entry, kInfoEntrySize, kInfoLevelName, sizeof record->levelName);
    plat::CopyField(record->levelName, sizeof record->levelName, name);
  }
}

void CNotifyHandler::OnLookOnLeft(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  SeatRecord* record = app.FindUser(WordAt(data, 0));
  if (record == nullptr) return;
  // The handler passes the spectator's record on and clears nothing itself, unlike OnPlayerLeft.
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnLookOnLeft(*record);
}

void CNotifyHandler::OnPlayerSeated(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  NetPlayerRecord player;
  // Copied into a local record because nothing here guarantees that the data pointer is aligned
  // for the struct. The route's minimum of 136 has to cover sizeof player, so a change to the
  // struct concerns that row too.
  std::memcpy(&player, data, sizeof player);
  if (!SeatingApplies(app)) return;
  // Id 0 is an empty seat; the server's automatic players have negative ids.
  if (player.userId == 0 || !notify::IsChair(player.chair)) {
    notify::LogRefused(NTF_PLAYER_SEATED, length, "no user or no seat");
    return;
  }
  SeatRecord& seat = app.Seat(player.chair);
  HallTableInfo& table = app.Table();
  // Looks at the seat as it was, so it has to come before UnpackPlayerRecord. A repeated notice
  // for a taken seat does not count twice, and the count stops at the number of chairs: with 4
  // chairs and a count of 4 it stays 4.
  if (seat.userId == 0 && table.playerCount < std::min(app.GetChairCount(), kSeatCount)) {
    ++table.playerCount;
  }
  app.UnpackPlayerRecord(&seat, player);
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnPlayerSeated(seat);
}

void CNotifyHandler::OnPlayerLeft(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  if (!SeatingApplies(app)) return;
  const int32_t user = WordAt(data, 0);
  const int32_t chair = WordAt(data, 4);
  if (!notify::IsChair(chair)) {
    notify::LogRefused(NTF_PLAYER_LEFT, length, "no seat");
    return;
  }
  SeatRecord* record = app.FindUser(user);
  // The notice counts only if the user's record agrees on table and chair and is not a
  // spectator's. If the record says chair 2 and the notice chair 1, nothing changes.
  if (record == nullptr || record->tableNo != WordAt(data, 28) || record->chair != chair ||
      record->lookOn != 0) {
    return;
  }
  // The boxes concern only the chair this client plays in or watches. A spectator is told that
  // watching has ended; a player gets the consent text only when the word at 32 is not zero.
  if (chair == app.GetChairNO()) {
    if (app.IsLookOn()) {
      // The name has to be fetched here, while the seat is still filled; it is emptied further
      // down.
      const std::string name = EscapeMarkup(app.GetSeatFullName(chair));
      notify::ShowBox(app, notify::Format("%s 已经离开，旁观结束。", name.c_str()), 10, 48,
                      "lmf抱歉");
    } else if (WordAt(data, 32) != 0) {
      notify::ShowBox(app, "其他玩家同意您退出游戏！", 10, 48, "lmf胜利");
    }
  }
  SeatRecord& seat = app.Seat(chair);
  if (seat.userId != 0) {
    // Told before the seat is cleared, so the frame can still read who is leaving.
    if (CGameFrame* frame = app.GetGameFrame()) frame->OnPlayerLeftSeat(seat);
  }
  // The chair's seat and the record found by user id are reached by different ways and need not be
  // the same object, so both are emptied. If they are the same, the second assignment changes
  // nothing.
  seat = SeatRecord{};
  *record = SeatRecord{};
  HallTableInfo& table = app.Table();
  // Kept from going below zero: a count of 0 stays 0.
  table.playerCount = std::max(table.playerCount - 1, 0);
}

void CNotifyHandler::OnRandomTableStart(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  if (!app.LoadTablePlayers(data, length)) {
    LogLoaderRefused(NTF_RANDOM_TABLE_START, length);
    return;
  }
  // The frame hears of the seated players before a derived handler gets the start data below.
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnRandomSeated();
  // The loader took the count only when its records lie inside the body.
  const size_t used =
      kRandomRecords + static_cast<size_t>(WordAt(data, 8)) * sizeof(NetPlayerRecord);
  const auto* rest = static_cast<const uint8_t*>(data) + used;
  // When the records end exactly at the body's end, the derived handler gets null and 0. The
  // subtraction is unsigned and would wrap if the records ran past the body, so it depends on the
  // loader having refused such a count.
  OnRandomTableData(used < length ? rest : nullptr, length - used);
}

void CNotifyHandler::OnPlayerResult(const void* data, size_t length) {
  if (!GetPlatformApp()->ApplyPlayerPenalty(data, length)) {
    LogLoaderRefused(NTF_PLAYER_RESULT, length);
  }
}

void CNotifyHandler::OnSilverChanged(const void* data, size_t length) {
  if (!GetPlatformApp()->UpdatePlayerSilver(data, length)) {
    LogLoaderRefused(NTF_SILVER_CHANGED, length);
  }
}

void CNotifyHandler::OnTableChanged(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  if (!app.ApplyTableAssignment(data, length)) {
    LogLoaderRefused(NTF_TABLE_CHANGED, length);
    return;
  }
  // Told only after the assignment was applied, and without the body, so the frame has to take the
  // new table from the application.
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnTableChanged();
}

void CNotifyHandler::OnPlayerNames(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // The loader tells the GameFrame too; the notice tells it once more.
  if (!app.UpdatePlayerNames(data, length)) {
    // The route's minimum is 0, so the loader's answer is the only check of the body before the
    // frame receives it.
    LogLoaderRefused(NTF_PLAYER_NAMES, length);
    return;
  }
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnPlayerNames(data, length);
}
