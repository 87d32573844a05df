// The safe-box requests: the balance, the protection challenge, taking silver out and saving
// it, with the texts of their replies.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_codes.h"
#include "frame/conn/request_reply.h"
#include "frame/util/platform_util.h"

namespace {

// Has a text in TakeFromSafeBox only; elsewhere in this file it would end in the general failure
// text.
constexpr uint32_t RSP_SAFEBOX_BAD_ANSWER = 1011;
// One code with two meanings: in a take the box holds too little, in a save the amount exceeds the
// silver the player has now.
constexpr uint32_t RSP_SAFEBOX_SHORT = 60005;
constexpr uint32_t RSP_SAFEBOX_UNSUPPORTED = 60017;
constexpr uint32_t RSP_SAFEBOX_MAINTENANCE = 60019;
constexpr uint32_t RSP_SAFEBOX_AUTH = 60023;
constexpr uint32_t RSP_SAFEBOX_AUTH_AGAIN = 60027;
constexpr uint32_t RSP_SAFEBOX_ANSWER_LOCKED = 60029;
constexpr uint32_t RSP_SAFEBOX_PASSWORD_LENGTH = 60038;
constexpr uint32_t RSP_SAFEBOX_NO_HALL = 60039;
constexpr uint32_t RSP_SAFEBOX_ROOM_CLOSED = 60040;
constexpr uint32_t RSP_SAFEBOX_GAME_BARRED = 60042;
constexpr uint32_t RSP_SAFEBOX_ROOM_PAUSED = 60050;
// Word 0 of the data is the number of games to play first; for RSP_SAFEBOX_GIFT_MINUTES it is the
// number of minutes.
constexpr uint32_t RSP_SAFEBOX_GIFT_GAMES = 60070;
constexpr uint32_t RSP_SAFEBOX_GIFT_MINUTES = 60071;
constexpr uint32_t RSP_SAFEBOX_ROOM_NOT_OPEN = 60078;
// The data holds two words: the silver already moved today, then the daily limit.
constexpr uint32_t RSP_SAFEBOX_DAILY_LIMIT = 60086;
constexpr uint32_t RSP_SAFEBOX_BUSY = 60087;
// The data holds two words. The second must stay in the game, and the first less the second is
// what may be moved.
constexpr uint32_t RSP_SAFEBOX_GIFT_KEEP = 60092;
constexpr uint32_t RSP_SAFEBOX_ACCOUNT_BARRED = 60101;
constexpr uint32_t RSP_SAFEBOX_GAME_READY = 229600;
constexpr uint32_t RSP_SAFEBOX_GAME_PLAYING = 229601;
constexpr uint32_t RSP_SAFEBOX_BELOW_ROOM = 229603;
constexpr uint32_t RSP_SAFEBOX_ABOVE_ROOM = 229604;

// Room for 255 bytes and the terminator. A text that grows beyond that, for instance through a
// long game name, is cut by vsnprintf instead of overrunning the buffer.
constexpr size_t kTextSize = 256;

// The attribute lets the compiler check the arguments against the format string, so a %d given a
// string is reported at build time. The result is copied into a std::string before the local
// buffer goes away.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Accepts a null app: the ids then stay 0 and the machine id is still filled in. QuerySafeBoxKey
// relies on this, while QuerySafeBox has already returned in that case.
SafeBoxQueryBody MakeQuery(CPlatformApp* app) {
  SafeBoxQueryBody body{};
  if (app != nullptr) {
    body.userId = app->GetUserID();
    body.gameId = app->GetGameID();
  }
  GetMachineUniqueID(body.machineId);
  return body;
}

// Fills what a take and a save have in common. The answer and saving words stay 0 here, and each
// caller sets the one that belongs to its request.
SafeBoxTransferBody MakeTransfer(CPlatformApp& app, int amount) {
  SafeBoxTransferBody body{};
  body.userId = app.GetUserID();
  body.gameId = app.GetGameID();
  body.roomId = app.GetRoomID();
  body.tableNo = app.GetTableNO();
  body.chair = app.GetChairNO();
  body.amount = amount;
  GetMachineUniqueID(body.machineId);
  const int chair = app.GetChairNO();
  // The chair is checked before it is used as an index; a user without a valid chair reports 0
  // silver.
  body.silver = chair >= 0 && chair < kSeatCount ? app.Seat(chair).silver : 0;
  return body;
}

// The first bytes of a successful reply's data into the record; the rest of it zero.
template <typename Record>
void CopyRecord(Record* record, const RequestReply& reply) {
  // A caller may pass null when it wants only the result. Otherwise the shorter of the two sizes
  // is copied: for a 32-byte record, a 40-byte reply gives its first 32 bytes, and an 8-byte reply
  // fills two words and leaves six at 0.
  if (record == nullptr) return;
  *record = Record{};
  if (reply.size() > 0) std::memcpy(record, reply.bytes(), std::min(sizeof(Record), reply.size()));
}

}  // namespace

// Returns 1 only for a success reply that carries data. With no application or for a looker-on it
// returns 0 with an empty text and sends nothing.
int CGameConnection::QuerySafeBox(std::string& text, SafeBoxRecord* record) {
  text.clear();
  CPlatformApp* app = GetGameApp();
  if (app == nullptr || app->IsLookOn()) return 0;
  const SafeBoxQueryBody body = MakeQuery(app);
  const RequestReply reply = AskServer(*this, text, REQ_SAFEBOX_QUERY, &body, sizeof body);
  if (!reply.ok) return 0;
  if (reply.code == RSP_SUCCESS && reply.size() > 0) {
    CopyRecord(record, reply);
    return 1;
  }
  // A success reply without data also arrives here and gets the general failure text, since
  // GetSafeBoxReplyText has no case for RSP_SUCCESS.
  GetSafeBoxReplyText(text, reply.code);
  return 0;
}

int CGameConnection::QuerySafeBoxKey(std::string& text, SafeBoxKeyRecord* record,
                                     uint32_t* reply_code) {
  text.clear();
  // Cleared before the request so that the caller does not read a code left from an earlier call.
  if (reply_code != nullptr) *reply_code = 0;
  const SafeBoxQueryBody body = MakeQuery(GetGameApp());
  const RequestReply reply = AskServer(*this, text, REQ_SAFEBOX_KEY, &body, sizeof body);
  // Stored before the ok test, so the caller gets the code of a failed request too.
  if (reply_code != nullptr) *reply_code = reply.code;
  if (!reply.ok) return 0;
  if (reply.code == RSP_SUCCESS && reply.size() > 0) {
    CopyRecord(record, reply);
    return 1;
  }
  GetSafeBoxReplyText(text, reply.code);
  return 0;
}

// The answer is the user's result for the protection challenge. Returns 1 only on success; every
// server reply leaves a text for the user, success included.
int CGameConnection::TakeFromSafeBox(std::string& text, int amount, int answer) {
  CPlatformApp* app = GetGameApp();
  if (app == nullptr || !app->CanUseSafeBox()) return 0;
  SafeBoxTransferBody body = MakeTransfer(*app, amount);
  body.answer = answer;
  const RequestReply reply = AskServer(*this, text, REQ_SAFEBOX_TAKE, &body, sizeof body);
  if (!reply.ok) return 0;
  const char* game = app->GetGameDisplayName();
  switch (reply.code) {
    case RSP_SUCCESS:
      text = "银子已经成功划入您指定的游戏。";
      return 1;
    case RSP_SAFEBOX_BAD_ANSWER:
      text = "保护密码计算结果错误。";
      break;
    case RSP_SAFEBOX_SHORT:
      text = "您的保险箱里的银子不够。";
      break;
    case RSP_SAFEBOX_ANSWER_LOCKED:
      text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
      break;
    case RSP_SAFEBOX_GAME_BARRED:
      text = Format("系统禁止在【%s】里存放银子。", game);
      break;
    case RSP_SAFEBOX_DAILY_LIMIT: {
      const int used = reply.Word(0);
      const int limit = reply.Word(1);
      // With 300 used of a limit of 1000, the second text offers the remaining 700. With 1000 used
      // the difference is 0, which is below 1, so the first text says that the limit is reached.
      text =
          limit - used < 1
              ? Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。",
                       game, limit)
              : Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。", game,
                       limit, limit - used);
      break;
    }
    case RSP_SAFEBOX_GAME_READY:
      text = "已经准备的游戏不能划帐。";
      break;
    case RSP_SAFEBOX_GAME_PLAYING:
      text = "正在玩的游戏不能划帐。";
      break;
    case RSP_SAFEBOX_ABOVE_ROOM:
      text = Format("高于房间最高银子限制【%d两】。", reply.Word(0));
      break;
    default:
      // Codes whose wording does not depend on the direction of the transfer are left to the
      // shared texts.
      GetSafeBoxReplyText(text, reply.code);
      break;
  }
  return 0;
}

// The amount is both input and output: it is the sum to save, and it changes only when the server
// answers RSP_SAFEBOX_GIFT_KEEP. Success returns 1 and sets no text here, unlike a take.
int CGameConnection::SaveToSafeBox(std::string& text, int* amount, uint32_t* reply_code) {
  if (reply_code != nullptr) *reply_code = 0;
  CPlatformApp* app = GetGameApp();
  if (app == nullptr || amount == nullptr || !app->CanUseSafeBox()) return 0;
  SafeBoxTransferBody body = MakeTransfer(*app, *amount);
  body.saving = 1;
  const RequestReply reply = AskServer(*this, text, REQ_SAFEBOX_SAVE, &body, sizeof body);
  if (reply_code != nullptr) *reply_code = reply.code;
  if (!reply.ok) return 0;
  switch (reply.code) {
    case RSP_SUCCESS:
      return 1;
    case RSP_SAFEBOX_SHORT:
      text = "您的划帐数额超过现在拥有的金额。";
      break;
    case RSP_SAFEBOX_GAME_BARRED:
      text = Format("系统禁止在【%s】里存放银子。", app->GetGameDisplayName());
      break;
    case RSP_SAFEBOX_GIFT_GAMES:
      text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。",
                    reply.Word(0));
      break;
    case RSP_SAFEBOX_GIFT_MINUTES:
      text =
          Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。",
                 reply.Word(0));
      break;
    case RSP_SAFEBOX_GIFT_KEEP: {
      // With words 5000 and 2000, 3000 may be moved and 2000 must stay. The 3000 is written back
      // to the caller's amount although the call returns 0, so this save has not happened and a
      // new request is needed to move it.
      const int allowed = reply.Word(0) - reply.Word(1);
      text = Format(
          "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)",
          allowed, reply.Word(1));
      *amount = allowed;
      break;
    }
    case RSP_SAFEBOX_GAME_READY:
      text = "已经准备的游戏不能划帐。";
      break;
    case RSP_SAFEBOX_GAME_PLAYING:
      text = "正在玩的游戏不能划帐。";
      break;
    case RSP_SAFEBOX_BELOW_ROOM:
      text = Format("低于房间最低银子限制【%d两】。", reply.Word(0));
      break;
    default:
      GetSafeBoxReplyText(text, reply.code);
      break;
  }
  return 0;
}

// Replaces the text in every case, with a general failure text for codes it does not list. Callers
// therefore handle success and their own special codes first.
void CGameConnection::GetSafeBoxReplyText(std::string& text, uint32_t reply_code) {
  switch (reply_code) {
    case RSP_SAFEBOX_UNSUPPORTED:
      text = "该功能暂不支持。";
      break;
    case RSP_SAFEBOX_MAINTENANCE:
      text = "非常抱歉，系统正在维护中，请稍候再操作。";
      break;
    case RSP_SAFEBOX_AUTH:
    case RSP_SAFEBOX_AUTH_AGAIN:
      text = "请求失败，请您重新登录大厅进行身份验证。";
      break;
    case RSP_SAFEBOX_PASSWORD_LENGTH:
      text = "密码位数不正确。";
      break;
    case RSP_SAFEBOX_NO_HALL:
      text = "请先登录游戏大厅。";
      break;
    case RSP_SAFEBOX_ROOM_CLOSED:
      text = "对不起，此房间已关闭，请到别的房间。";
      break;
    case RSP_SAFEBOX_ROOM_PAUSED:
      text = "该房间暂时关闭，请换一个房间。";
      break;
    case RSP_SAFEBOX_ROOM_NOT_OPEN:
      text = "房间未开放。";
      break;
    case RSP_SAFEBOX_BUSY:
      text = "服务器繁忙！";
      break;
    case RSP_SAFEBOX_ACCOUNT_BARRED:
      text = "帐户已被禁用，请与管理员联系。";
      break;
    default:
      text = "操作失败！";
      break;
  }
}
