/*
 * Turns one received notification into one handler call. The code is looked up in a sorted
 * constant table that pairs it with a minimum body length and a member function pointer, and the
 * length is checked before the call, so the handlers read their fixed part without testing it
 * again. Because the handlers are virtual, the call through the pointer lands in a derived class's
 * override where there is one. Recording the last notification is a separate step that OnNotify
 * does not take; the caller makes it.
 */
#include "frame/notify/notify_handler.h"

#include <algorithm>
#include <iterator>

#include "frame/app/platform_app.h"
#include "frame/notify/notify_codes.h"
#include "net/base/ksl_log.h"
#include "platform/time/clock.h"

// A minimum is one past the last byte read: OnExitAnswer reads words at 0, 16 and 20, so its row
// says 20 + 4 = 24. When a handler or a receiver starts to read further into the body, its row has
// to grow with it.
const CNotifyHandler::Route* CNotifyHandler::FindRoute(uint32_t code) {
  // By code. The minimum is the fixed part read: words and the first byte of a text by the
  // handler, the side panel's and table view's reads of the data they are passed (a chat text
  // at +48, a chat record's at +36, the sign-up count at +8, the amulet record's 68 bytes, a
  // game text's at +32), and the fixed head of a loader's record; the counted parts are checked
  // where they are read.
  static constexpr Route kRoutes[] = {
      {NTF_CALL_PLAYER, 20, &CNotifyHandler::OnCallPlayer},
      {NTF_CHAT, 49, &CNotifyHandler::OnChat},
      {NTF_EXIT_REQUEST, 21, &CNotifyHandler::OnExitRequest},
      {NTF_EXIT_ANSWER, 24, &CNotifyHandler::OnExitAnswer},
      {NTF_MESSAGE_BOX, 1, &CNotifyHandler::OnMessageBox},
      {NTF_GAME_ABORTED, 0, &CNotifyHandler::OnGameAborted},
      {NTF_PLAYER_LEFT, 36, &CNotifyHandler::OnPlayerLeft},
      {NTF_PLAYER_SEATED, 136, &CNotifyHandler::OnPlayerSeated},
      {NTF_LOOKON_LEAVE, 4, &CNotifyHandler::OnLookOnLeft},
      {NTF_HALL_COMMAND, 4, &CNotifyHandler::OnHallCommand},
      {NTF_RANDOM_TABLE_START, 64, &CNotifyHandler::OnRandomTableStart},
      {NTF_PLAYER_INFO_LIST, 20, &CNotifyHandler::OnPlayerInfoList},
      {NTF_SILVER_SHORT, 4, &CNotifyHandler::OnSilverShort},
      {NTF_PLAYER_NOT_SEATED, 0, &CNotifyHandler::OnPlayerNotSeated},
      {NTF_SCORE_SHORT, 4, &CNotifyHandler::OnScoreShort},
      {NTF_SCORE_OVER_LIMIT, 4, &CNotifyHandler::OnScoreOverLimit},
      {NTF_PLAYER_ROUNDS_OVER, 16, &CNotifyHandler::OnPlayerRoundsOverLimit},
      {NTF_TABLE_ROUNDS_OVER, 12, &CNotifyHandler::OnTableRoundsOverLimit},
      {NTF_OUT_OF_HOURS, 12, &CNotifyHandler::OnOutOfOpenHours},
      {NTF_SYSTEM_MESSAGE, 9, &CNotifyHandler::OnSystemMessage},
      {NTF_MATCH_GAME_START, 244, &CNotifyHandler::OnMatchGameStart},
      {NTF_MATCH_RANKING, 24, &CNotifyHandler::OnMatchRanking},
      {NTF_MATCH_END, 0, &CNotifyHandler::OnMatchEnd},
      {NTF_MATCH_RESULT, 0, &CNotifyHandler::OnMatchResult},
      {NTF_MATCH_START, 0, &CNotifyHandler::OnMatchStart},
      {NTF_CHAT_RECORD, 37, &CNotifyHandler::OnChatRecord},
      {NTF_MATCH_SYSTEM_CANCEL, 0, &CNotifyHandler::OnMatchSystemCancel},
      {NTF_SIGNUP_ACK, 0, &CNotifyHandler::OnSignUpAck},
      {NTF_SIGNUP_OK, 0, &CNotifyHandler::OnSignUpOk},
      {NTF_GIVEUP_OK, 0, &CNotifyHandler::OnGiveUpOk},
      {NTF_SIGNUP_FAILED, 16, &CNotifyHandler::OnSignUpFailed},  // the text may be empty
      {NTF_GIVEUP_FAILED, 16, &CNotifyHandler::OnGiveUpFailed},
      {NTF_MATCH_OUT_FULL, 12, &CNotifyHandler::OnOutCountFull},
      {NTF_MATCH_PROGRESS, 0, &CNotifyHandler::OnMatchProgress},
      {NTF_GAME_TIMEOUT, 0, &CNotifyHandler::OnGameTimeout},
      {NTF_MATCH_PLAYER_INFO, 0, &CNotifyHandler::OnMatchPlayerInfo},
      {NTF_SIGNUP_COUNT, 12, &CNotifyHandler::OnSignUpCount},
      {NTF_MATCH_BOARD_TEXT, 25, &CNotifyHandler::OnMatchBoardText},
      {NTF_ADVERT_URL, 33, &CNotifyHandler::OnAdvertUrl},
      {NTF_MATCH_FINISHED, 33, &CNotifyHandler::OnMatchFinished},
      {NTF_PLAYER_RESULT, 64, &CNotifyHandler::OnPlayerResult},
      {NTF_SILVER_CHANGED, 20, &CNotifyHandler::OnSilverChanged},
      {NTF_TABLE_CHANGED, 68, &CNotifyHandler::OnTableChanged},
      {NTF_IDLE_ROUNDS, 12, &CNotifyHandler::OnIdleRounds},
      {NTF_AMULET_NOTICE, 68, &CNotifyHandler::OnAmuletNotice},
      {NTF_PLAYER_NAMES, 0, &CNotifyHandler::OnPlayerNames},  // the loader checks per chair
      {NTF_GAME_TEXT, 33, &CNotifyHandler::OnGameText},
  };
  // The binary search below needs ascending codes, so a row put in the wrong place stops the build
  // instead of leaving some codes unfindable.
  static_assert(std::is_sorted(std::begin(kRoutes), std::end(kRoutes),
                               [](const Route& a, const Route& b) { return a.code < b.code; }));
  const Route* end = std::end(kRoutes);
  const Route* found = std::lower_bound(std::begin(kRoutes), end, code,
                                        [](const Route& r, uint32_t c) { return r.code < c; });
  // lower_bound gives the first row whose code is not less than the one sought. That is the end
  // for a code above the last row and the next higher row for a code in a gap, so both are ruled
  // out here.
  return found != end && found->code == code ? found : nullptr;
}

int CNotifyHandler::OnNotify(uint32_t code, const void* data, size_t length) {
  const Route* route = FindRoute(code);
  // The handlers dereference GetPlatformApp() without testing it; this check is what allows that.
  if (route == nullptr || GetPlatformApp() == nullptr) return 0;
  // A code with minimum 0 may come with no body at all, null and length 0. NTF_SYSTEM_MESSAGE
  // needs 9 bytes, so 8 are dropped and 9 pass.
  if (length < route->minLength || (length > 0 && data == nullptr)) {
    KslLogPrintf("notification %u: %zu bytes, %zu needed; dropped", code, length, route->minLength);
    return 0;
  }
  (this->*route->handler)(data, length);
  // 1 means only that a handler ran. One that refuses its body has no way to report it here.
  return 1;
}

// Keeps numbers only, not the data pointer, so the record stays usable after the body is gone.
void CNotifyHandler::RecordLastNotification(uint32_t code, const void* /*data*/, size_t length) {
  last_.code = static_cast<int32_t>(code);
  last_.value = 0;
  last_.length = static_cast<int32_t>(length);
  last_.tick = plat::GetTickCount();
}
