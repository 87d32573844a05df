// The requests of the table: starting, changing tables, leaving, chat, calls, the pulse, the
// client-state report and the tournament's requests.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_codes.h"
#include "frame/conn/request_reply.h"
#include "frame/notify/notify_handler.h"
#include "frame/util/platform_util.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

namespace {

constexpr uint32_t kPulseCapMs = 60000;

// The cap is applied while the value is still unsigned, so a large count cannot turn negative in
// the cast: 4000000000 with a cap of 60000 gives 60000.
int32_t Clamp32(uint32_t value, uint32_t cap) { return static_cast<int32_t>(std::min(value, cap)); }

}  // namespace

// ---- Starting and changing tables --------------------------------------------------------

namespace {

// The replies of the checked start and of the next-table request.
int AnswerStartCheck(CPlatformApp* app, const RequestReply& reply) {
  // Without a completed request the code and data say nothing about the start, so they are not
  // examined.
  if (!reply.ok) return 0;
  switch (reply.code) {
    case RSP_SUCCESS:
      // The table view's idle timer would stop here; the frame's table view has none.
      return 1;
    case RSP_SILVER_TOO_LOW:
      // The prompt tells the user why, but the result stays 0 because the start was not accepted.
      // The app is tested here because StartGameChecked passes it on unchecked.
      if (app != nullptr) app->PromptSilverTooLow(reply.bytes(), reply.size());
      return 0;
    case RSP_SILVER_TOO_HIGH:
      if (app != nullptr) app->PromptSilverTooHigh(reply.bytes(), reply.size());
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Waits for the server's verdict and returns 1 only when it accepts the start; StartGame sends the
// same header without looking at a verdict.
int CGameConnection::StartGameChecked(std::string& text) {
  text.clear();
  const CommonRequestHeader head = OwnHeader();
  // The reply is a temporary that lives until the whole expression ends, so the data pointer given
  // to the silver prompts stays valid during the call.
  return AnswerStartCheck(GetGameApp(),
                          AskServer(*this, text, REQ_START_GAME_CHECKED, &head, sizeof head));
}

int CGameConnection::StartGame(std::string& text) {
  text.clear();
  const CommonRequestHeader head = OwnHeader();
  // The result is that of SendBody alone; it does not say whether the server accepted the start.
  return SendBody(text, REQ_START_GAME, &head, sizeof head, 0);
}

int CGameConnection::SendMatchTableCheck(std::string& text) {
  text.clear();
  const CommonRequestHeader head = OwnHeader();
  return SendBody(text, REQ_MATCH_TABLE_CHECK, &head, sizeof head, 0);
}

// A looker-on cannot change tables, so nothing is sent for one. Returns 1 only when the server
// agrees.
int CGameConnection::ChangeTable(std::string& text) {
  text.clear();
  CPlatformApp* app = GetGameApp();
  if (app == nullptr || app->IsLookOn()) return 0;
  const CommonRequestHeader head = OwnHeader();
  const RequestReply reply = AskServer(*this, text, REQ_CHANGE_TABLE, &head, sizeof head);
  if (!reply.ok) return 0;
  if (reply.code == RSP_SUCCESS) return 1;
  // This refusal is shown as a notice in the chat and not through the text parameter, which gets
  // no message here.
  if (reply.code == RSP_CHANGE_TOO_OFTEN) {
    app->AddChatNotice(" <z=vr系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
  }
  return 0;
}

int CGameConnection::RequestNextTable(std::string& text) {
  text.clear();
  CPlatformApp* app = GetGameApp();
  constexpr int kNeeded = ROOMOPT_NO_EXIT_REQUEST | ROOMOPT_AUTO_START;  // bits 1 and 7
  // Both options must be set. The masked value is compared with the whole mask, because a plain
  // non-zero test would also let through a room that has just one of them.
  if (app == nullptr || app->IsLookOn() || (app->GetRoomOptions() & kNeeded) != kNeeded) return 0;
  const CommonRequestHeader head = OwnHeader();
  return AnswerStartCheck(app, AskServer(*this, text, REQ_NEXT_TABLE, &head, sizeof head));
}

// ---- Leaving -----------------------------------------------------------------------------

namespace {

// Describes two people: the one leaving, from the arguments, and the own user, from the
// application. If the own user is 5 and player 7 leaves, userId is 7, ownUserId is 5 and other is
// 1. Room and table come from the application in both cases, so the leaving player is taken to be
// at the own table. Without an application only the arguments and the machine id are filled.
LeaveRecord MakeLeaveRecord(CPlatformApp* app, int user_id, int chair) {
  LeaveRecord record{};
  record.userId = user_id;
  record.chair = chair;
  if (app != nullptr) {
    record.roomId = app->GetRoomID();
    record.tableNo = app->GetTableNO();
    record.other = user_id != app->GetUserID() ? 1 : 0;
    record.ownTableNo = app->GetTableNO();
    record.ownChair = app->GetChairNO();
    record.ownUserId = app->GetUserID();
  }
  GetMachineUniqueID(record.machineId);
  return record;
}

}  // namespace

// Sends the same record as LeaveTable but reads no reply code, so it can bring back no refusal or
// waiting time.
int CGameConnection::ReportLeave(int user_id, int chair) {
  const LeaveRecord body = MakeLeaveRecord(GetGameApp(), user_id, chair);
  return SendBody(REQ_REPORT_LEAVE, &body, sizeof body, 0);
}

// A result of 1 means that the server holds the player back and the text says why. Every other
// outcome gives 0, a failed request included, so 0 alone does not prove that the server agreed.
int CGameConnection::LeaveTable(std::string& text, int user_id, int chair) {
  text.clear();
  const LeaveRecord body = MakeLeaveRecord(GetGameApp(), user_id, chair);
  const RequestReply reply = AskServer(*this, text, REQ_LEAVE_TABLE, &body, sizeof body);
  if (!reply.ok) return 0;
  if (reply.code == RSP_LEAVE_REFUSED) {
    text =
        "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
    return 1;
  }
  if (reply.code == RSP_LEAVE_WAIT) {
    char wait[160];
    // Word gives 0 when the reply holds no data, so a missing waiting time is shown as 0 seconds.
    std::snprintf(wait, sizeof wait,
                  "系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。", reply.Word(0));
    text = wait;
    return 1;
  }
  return 0;
}

int CGameConnection::RequestForcedExit(const char* reason) {
  ExitRequestBody body{};
  body.head = OwnHeader();
  // A null reason is sent as an empty one. The field size is passed along because the reason may
  // be longer than the body has room for.
  plat::CopyField(body.reason, sizeof body.reason, reason != nullptr ? reason : "");
  return SendBody(REQ_EXIT_REQUEST, &body, sizeof body, 0);
}

int CGameConnection::AnswerExitRequest(int requester_user_id, int agree) {
  HeadPairBody body{};
  body.head = OwnHeader();
  body.target = requester_user_id;
  // Any non-zero value becomes 1, as the body knows only 1 for yes and 0 for no.
  body.value = agree != 0 ? 1 : 0;
  return SendBody(REQ_EXIT_ANSWER, &body, sizeof body, 0);
}

// ---- Chat, calls, players ----------------------------------------------------------------

int CGameConnection::SendChat(const char* text) {
  ChatBody body{};
  body.head = OwnHeader();
  GetMachineUniqueID(body.machineId);
  // The text shares a fixed 128-byte body with the header and machine id, so a message longer than
  // its field cannot be sent whole.
  plat::CopyField(body.text, sizeof body.text, text != nullptr ? text : "");
  return SendBody(REQ_CHAT, &body, sizeof body, 0);
}

int CGameConnection::CallPlayer(int target_user_id) {
  HeadPairBody body{};
  body.head = OwnHeader();
  body.target = target_user_id;
  CPlatformApp* app = GetGameApp();
  // The chair is looked up from the user id, so callers need not know it. Without an application
  // it is -1, because 0 would be a valid chair.
  body.value = app != nullptr ? app->GetUserChair(target_user_id) : -1;
  return SendBody(REQ_CALL_PLAYER, &body, sizeof body, 0);
}

// Only sends the question; the player's data is not returned by this call. The own room and user
// ids stay 0 without an application.
int CGameConnection::QueryPlayer(int target_user_id) {
  QueryPlayerBody body{};
  if (CPlatformApp* app = GetGameApp()) {
    body.roomId = app->GetRoomID();
    body.userId = app->GetUserID();
  }
  body.targetUserId = target_user_id;
  return SendBody(REQ_QUERY_PLAYER, &body, sizeof body, 0);
}

int CGameConnection::SendViewCardsAnswer(int asker_user_id, int allow) {
  HeadPairBody body{};
  body.head = OwnHeader();
  body.target = asker_user_id;
  // Reduced to 1 or 0, as in AnswerExitRequest, which sends the same body layout under another
  // code.
  body.value = allow != 0 ? 1 : 0;
  return SendBody(REQ_VIEW_CARDS_ANSWER, &body, sizeof body, 0);
}

// ---- Reports -----------------------------------------------------------------------------

int CGameConnection::SendPulse() {
  PulseBody body{};
  if (CPlatformApp* app = GetGameApp()) body.userId = app->GetUserID();
  // The test avoids a division by zero when no reply was counted since the last pulse. The
  // division drops the fraction: 3 replies totalling 500 ms give 166.
  const uint32_t average = replyCount_ > 0 ? replyTotalMs_ / replyCount_ : 0;
  body.averageMs = Clamp32(average, kPulseCapMs);
  body.maximumMs = Clamp32(replyMaximumMs_, kPulseCapMs);
  // The counters restart only after both figures are in the body, so each pulse covers just the
  // replies since the one before. They restart before the send, so a pulse that fails to go out
  // does not carry its figures over to the next.
  replyCount_ = 0;
  replyTotalMs_ = 0;
  replyMaximumMs_ = 0;
  return SendBody(REQ_PULSE, &body, sizeof body, 0);
}

int CGameConnection::SendClientState(uint32_t code, const void* /*data*/, size_t length) {
  return SendClientStateReport(MakeClientStateReport(code, length));
}

// Takes a snapshot of the seat, the clock and the handler's last notification at the moment of the
// call. Building is separate from sending, so a caller can take the report at one point and pass
// it to SendClientStateReport later.
ClientStateReport CGameConnection::MakeClientStateReport(uint32_t code, size_t length) {
  ClientStateReport report{};
  CPlatformApp* app = GetGameApp();
  if (app != nullptr) {
    report.userId = app->GetUserID();
    report.roomId = app->GetRoomID();
    report.tableNo = app->GetTableNO();
    report.chair = app->GetChairNO();
    report.lookOn = app->IsLookOn();
  }
  report.failedCode = static_cast<int32_t>(code);
  report.failedLength = static_cast<int32_t>(length);
  report.tick = plat::GetTickCount();
  // The handler is reached only through an existing application; if either is missing, the four
  // words about the last notification stay 0.
  if (CNotifyHandler* handler = app != nullptr ? app->GetNotifyHandler() : nullptr) {
    const LastNotification& last = handler->GetLastNotification();
    report.lastCode = last.code;
    report.lastValue = last.value;
    report.lastLength = last.length;
    report.lastTick = last.tick;
  }
  return report;
}

int CGameConnection::SendClientStateReport(const ClientStateReport& report) {
  // The request has a fixed length of 128 bytes. The report fills the first 56 and the initialiser
  // leaves the other 72 at 0; a report grown beyond 128 bytes would overrun this buffer in the
  // copy below.
  uint8_t body[kClientStateBodySize] = {};
  std::memcpy(body, &report, sizeof report);
  return SendBody(REQ_CLIENT_STATE, body, sizeof body, 0);
}

// ---- Tournaments -------------------------------------------------------------------------

int CGameConnection::MatchReady() {
  MatchReadyBody body{};
  // The ids are read at the time of sending. Without an application the request still goes out,
  // with every word 0.
  if (CPlatformApp* app = GetGameApp()) {
    body.userId = app->GetUserID();
    body.matchId = app->GetMatchID();
    body.roomId = app->GetRoomID();
    body.roomEnterParam = app->GetRoomEnterParam();
  }
  return SendBody(REQ_MATCH_READY, &body, sizeof body, 0);
}

namespace {

// Shared by sign-up and give-up, so a change to these fields affects both requests.
MatchEntryBody MakeMatchEntry(CPlatformApp* app) {
  MatchEntryBody body{};
  if (app != nullptr) {
    body.userId = app->GetUserID();
    body.gameId = app->GetGameID();
    body.roomId = app->GetRoomID();
  }
  return body;
}

}  // namespace

int CGameConnection::MatchSignUp() {
  const MatchEntryBody body = MakeMatchEntry(GetGameApp());
  return SendBody(REQ_MATCH_SIGNUP, &body, sizeof body, 0);
}

// Returns only the result of the send; whether the tournament let the player go is not known from
// it.
int CGameConnection::MatchGiveUp() {
  const MatchEntryBody body = MakeMatchEntry(GetGameApp());
  return SendBody(REQ_MATCH_GIVEUP, &body, sizeof body, 0);
}
