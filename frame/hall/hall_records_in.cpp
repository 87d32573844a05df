// The hall's records to the main window: deciphered into a buffer of the payload's length,
// then each type as the hall link's table says.
#include <cstring>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/enter_data.h"
#include "frame/records/hall_records.h"
#include "frame/records/record_reader.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"

namespace {

constexpr size_t kCipherBlock = 16;
constexpr size_t kNotifyIntervalOffset = 288;  // in the match data's room part

void LogShortRecord(uintptr_t type, size_t size) {
  KslLogPrintf("hall record %lu: %zu bytes are too short for it; dropped",
               static_cast<unsigned long>(type), size);
}

}  // namespace

void CPlatformApp::OnHallCopyData(const plat::COPYDATASTRUCT* record) {
  if (record == nullptr || runMode_ == RUN_MODE_OFFLINE) return;
  const uintptr_t type = record->dwData;
  const size_t size = record->cbData;
  // The cipher works on whole 16-byte blocks: 48 bytes pass, 40 are dropped. Zero needs its own
  // test because 0 % 16 is also 0.
  if (size == 0 || size % kCipherBlock != 0 || record->lpData == nullptr) {
    KslLogPrintf("hall record %lu: %zu bytes are no whole cipher blocks; dropped",
                 static_cast<unsigned long>(type), size);
    return;
  }
  std::vector<uint8_t> plain(size);
  // The plain text is as long as the cipher text, so one size serves both buffers.
  if (!DecipherHallData(size, record->lpData, plain.data())) return;
  switch (type) {
    case COPYDATA_ENTER_DATA:
      OnHallEnterData(plain.data(), plain.size());
      break;
    case COPYDATA_LOOKON_JOINED:
      if (auto look = ReadRecord<LookOnRecord>(plain.data(), plain.size())) {
        // The spectator is stored first, and the frame hears only of one that found a free record.
        // Without a frame the spectator is still kept.
        if (AddLookOn(*look)) {
          if (CGameFrame* frame = GetGameFrame()) frame->OnLookOnJoined(*look);
        } else {
          KslLogPrintf("hall record 4: no free spectator record; dropped");
        }
      } else {
        LogShortRecord(type, size);
      }
      break;
    case COPYDATA_PLAYER_LEFT:
      if (auto left = ReadRecord<HallPlayerLeft>(plain.data(), plain.size())) {
        OnHallPlayerLeft(*left);
      } else {
        LogShortRecord(type, size);
      }
      break;
    case COPYDATA_SHOW_PLAYER_DETAIL:
      if (auto detail = ReadRecord<SeatRecord>(plain.data(), plain.size())) {
        OnHallPlayerDetail(*detail);
      } else {
        LogShortRecord(type, size);
      }
      break;
    // An expected type that needs no action; its own case keeps it out of the log line below.
    case COPYDATA_IGNORED:
      break;
    default:
      KslLogPrintf("hall record %lu: not a type of the main window; dropped",
                   static_cast<unsigned long>(type));
      break;
  }
}

void CPlatformApp::OnHallEnterData(const uint8_t* data, size_t size) {
  const plat::HWND window = GetHallTargetWindow();
  bool loaded;
  if (IsMatchMode()) {
    // The interval takes 4 bytes from offset 288, so at least 292 bytes are needed. Shorter data
    // starts no timer but still goes to LoadMatchEnterData, which decides whether it can be used.
    if (size >= kNotifyIntervalOffset + 4 && hallWindow_ != nullptr) {
      int32_t seconds;
      std::memcpy(&seconds, data + kNotifyIntervalOffset, sizeof seconds);
      hallWindow_->StartNotifyTimer(seconds);
    }
    loaded = LoadMatchEnterData(data, size);
  } else {
    loaded = LoadEnterData(data, size);
  }
  if (loaded) {
    // Posting lets this record's handling finish first; the main window then enters the table when
    // it takes the message from its queue.
    plat::PostMessage(window, WM_GAME_START, 0, 0);
    return;
  }
  const char* text = IsMatchMode() ? "比赛程序初始化失败!" : "游戏程序初始化失败!";
  KslLogPrintf("%s", text);
  // The close is posted too, so a failed start goes through the window's usual WM_CLOSE handling
  // instead of destroying it from here.
  ShowStatusTextFor(text, 2000);
  plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
}

void CPlatformApp::OnHallPlayerLeft(const HallPlayerLeft& left) {
  // A player's leaving matters only while the window is set to close when the game is over.
  if (hallWindow_ == nullptr || !hallWindow_->IsCloseOnGameOver()) return;
  // Both the table and the hall window must be ours, or a departure from another table would end
  // this game.
  if (left.tableNo != tableNo_ || left.hallWindow != GetHallWnd()) return;
  // A spectator skips the leave report, but the quit notice and the delayed close follow either
  // way.
  if (!IsLookOn()) ReportLeave(left.userId, left.chair);
  hallWindow_->OnPlayerQuit(left);
}

void CPlatformApp::OnHallPlayerDetail(const SeatRecord& detail) {
  CGameFrame* frame = GetGameFrame();
  if (frame == nullptr) return;
  frame->ShowPlayerDetail(detail);
  // A panel already open for this user stays where it is. Otherwise it opens at the pointer, or at
  // (0, 0) when no main window is known.
  if (frame->IsPlayerDetailShownFor(detail.userId)) return;
  int x = 0, y = 0;
  if (hallWindow_ != nullptr) hallWindow_->GetCursorClientPos(&x, &y);
  frame->ShowPlayerDetailAt(detail.userId, x, y);
}
