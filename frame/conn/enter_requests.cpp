// The requests of entering a table or a tournament, the version check and the table's state,
// and where their replies go.
#include <algorithm>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_codes.h"
#include "frame/conn/request_reply.h"
#include "frame/util/platform_util.h"

namespace {

constexpr size_t kRunningPlayersOffset = 60;  // the player records of a running table's reply
// Byte offset of the int32 player count in the same reply.
constexpr size_t kRunningCountOffset = 8;

// Copies the data into a block of block_size bytes, cut to the block.
void CopyIntoBlock(void* block, size_t block_size, const uint8_t* data, size_t length) {
  // Data shorter than the block leaves the block's tail as it was; a null on either side copies
  // nothing.
  if (block == nullptr || data == nullptr) return;
  std::memcpy(block, data, std::min(length, block_size));
}

}  // namespace

// ---- Table and version -------------------------------------------------------------------

int CGameConnection::CheckLeave() {
  const CommonRequestHeader head = OwnHeader();
  std::string text;
  const RequestReply reply = AskServer(*this, text, REQ_CHECK_LEAVE, &head, sizeof head);
  // A failed request gives the same answer as a table that is not playing, and its text is
  // dropped.
  if (!reply.ok) return 0;
  if (reply.size() > 0) {
    // The room type is taken from any answered request with data, whatever its reply code.
    if (CPlatformApp* app = GetGameApp()) app->Room().roomType = reply.Word(0);
  }
  return reply.code == RSP_GAME_IN_PROGRESS ? 1 : 0;
}

int CGameConnection::GetTableState() {
  const CommonRequestHeader head = OwnHeader();
  std::string text;
  const RequestReply reply = AskServer(*this, text, REQ_GET_TABLE_STATE, &head, sizeof head);
  // Success without data counts as failure, so the stored table state is replaced only when there
  // is something to copy.
  if (!reply.ok || reply.code != RSP_SUCCESS || reply.size() == 0) return 0;
  SaveTableStateReply(reply.bytes(), reply.size());
  return 1;
}

int CGameConnection::CheckVersion(std::string& text, int* required_major, int* required_minor) {
  const RequestReply reply = AskServer(*this, text, REQ_CHECK_VERSION, nullptr, 0);
  // Two words are read below, hence the eight bytes. Any failure here ends in the busy text, even
  // when AskServer had left another one.
  if (!reply.ok || reply.code != RSP_SUCCESS || reply.size() < 8) {
    text = "服务器繁忙，请稍候再试。";
    return 0;
  }
  const int server_major = reply.Word(0);
  const int server_minor = reply.Word(1);
  CPlatformApp* app = GetGameApp();
  // Without an application the program counts as version 0.0.
  const int major = app != nullptr ? app->GetVersionMajor() : 0;
  const int minor = app != nullptr ? app->GetVersionMinor() : 0;
  if (major == server_major && minor == server_minor) return 1;
  // With program 2.5, server 3.0 sets *required_major to 3, server 2.7 sets *required_minor to 7,
  // and server 2.4 asks the user to wait and sets neither. At most one of the two outputs is
  // written, so the caller has to preset both.
  if (major < server_major) {
    text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
    if (required_major != nullptr) *required_major = server_major;
  } else if (major > server_major || minor > server_minor) {
    text = "服务正在更新中，请稍候再试。";
  } else {
    text = "您的游戏程序需要更新。";
    if (required_minor != nullptr) *required_minor = server_minor;
  }
  return 0;
}

// ---- Entering ----------------------------------------------------------------------------

int CGameConnection::EnterMatch(std::string& text) {
  CPlatformApp* app = GetGameApp();
  MatchEnterRecord body;
  if (app == nullptr || !FillMatchEnterRecord(&body)) {
    text = "对象不存在。";
    return 0;
  }
  const RequestReply reply = AskServer(*this, text, REQ_ENTER_MATCH, &body, sizeof body);
  if (!reply.ok) {
    // With RSP_TEXT the text already holds the server's own words and must survive; other failures
    // get the general text.
    if (reply.code != RSP_TEXT) text = "服务器未回应登入请求!";
    return 0;
  }
  const uint8_t* data = reply.bytes();
  const size_t size = reply.size();
  // A return of 1 means that the application was given the outcome, not that the player got in: a
  // closed, cancelled or rejected match returns 1 as well. Only a code without a handler here
  // returns 0.
  switch (reply.code) {
    case RSP_MATCH_ENTERED:
      app->OnMatchEntered(data, size);
      break;
    case RSP_MATCH_NOT_SIGNED_UP:
      app->OnMatchNotSignedUp(data, size);
      break;
    case RSP_MATCH_CLOSED:
      // The temporary string lives until the call returns, so the pointer is good for the length
      // of the call and no longer.
      app->ShowTextAndClose(std::string(reply.Text()).c_str());
      break;
    case RSP_MATCH_WASHED_OUT:
      app->OnMatchWashedOut(data, size);
      break;
    case RSP_MATCH_STARTED:
      app->OnMatchStarted(data, size);
      break;
    case RSP_MATCH_OVER:
      app->OnMatchEnded(data, size);
      break;
    case RSP_MATCH_SYSTEM_CANCEL:
      app->OnMatchSystemCancel(data, size);
      break;
    case RSP_MATCH_SELF_CANCEL:
      app->OnMatchSelfCancel(data, size);
      break;
    case RSP_MATCH_WAIT_CHECK:
      app->OnMatchWaitSignUpCheck(data, size);
      break;
    case RSP_MATCH_REJECTED:
      app->OnMatchSystemRejected(data, size);
      break;
    case RSP_MATCH_LATE:
      app->OnMatchLate(data, size);
      break;
    default:
      return 0;  // with GetReplyText's text
  }
  return 1;
}

int CGameConnection::EnterGame(std::string& text) {
  CPlatformApp* app = GetGameApp();
  LongEnterBody body;
  if (app == nullptr || !FillEnterRecord(&body.enter) || !FillPlayerPart(&body.player)) {
    text = "对象不存在。";
    return 0;
  }
  // Rooms with ROOMOPT_RANDOM get the whole body, others just the enter record. The short form is
  // sent from the address of body, so enter has to stay the first member of LongEnterBody.
  const size_t size =
      (app->GetRoomOptions() & ROOMOPT_RANDOM) != 0 ? sizeof body : sizeof body.enter;
  const RequestReply reply = AskServer(*this, text, REQ_ENTER_GAME, &body, size);
  if (!reply.ok) {
    if (reply.code != RSP_TEXT) text = "服务器未回应登入请求!";
    return 0;
  }
  switch (reply.code) {
    case RSP_ENTER_WAITING:
      // The resumed flag and the saved block are set before the application's handler runs, so the
      // handler finds both up to date. The other two cases keep the same order.
      app->SetResumedPlay(0);
      SaveEnterReply(reply.bytes(), reply.size());
      app->OnEnterWaitingTable(reply.bytes(), reply.size());
      return 1;
    case RSP_ENTER_RUNNING:
      // Somebody looking on has no play of their own to resume, so the flag is set for players
      // only.
      app->SetResumedPlay(app->IsLookOn() ? 0 : 1);
      SaveRunningGameReply(reply.bytes(), reply.size());
      app->OnEnterRunningTable(reply.bytes(), reply.size());
      return 1;
    case RSP_ENTER_TABLE_STATE:
      app->SetResumedPlay(0);
      SaveTableStateReply(reply.bytes(), reply.size());
      app->OnEnterTableState(reply.bytes(), reply.size());
      return 1;
    default:
      return 0;  // with GetReplyText's text
  }
}

int CGameConnection::FillPlayerPart(NetPlayerRecord* out) {
  CPlatformApp* app = GetGameApp();
  // The own record is looked up by user id. When it is missing, out stays untouched and the 0
  // makes EnterGame give up before anything is sent.
  const SeatRecord* own = app != nullptr ? app->FindUser(app->GetUserID()) : nullptr;
  if (own == nullptr) return 0;
  app->PackPlayerRecord(out, *own);
  return 1;
}

int CGameConnection::FillEnterRecord(EnterRecord* out) {
  CPlatformApp* app = GetGameApp();
  const SeatRecord* own = app != nullptr ? app->FindUser(app->GetUserID()) : nullptr;
  if (own == nullptr) return 0;
  *out = EnterRecord{};
  // User id and flags come from the own seat record, the table's numbers from the application. The
  // record was reset just before, so a field not set here keeps its default.
  out->userId = own->userId;
  out->flags = own->flags;
  out->gameId = app->GetGameID();
  out->roomId = app->GetRoomID();
  out->tableNo = app->GetTableNO();
  out->chair = app->GetChairNO();
  GetMachineUniqueID(out->machineId);
  out->lookOn = app->IsLookOn();
  out->enterValue = app->GetEnterValue();
  out->roomEnterParam = app->GetRoomEnterParam();
  return 1;
}

// Works like FillEnterRecord, but carries the match id, and the match room parameter in place of
// the enter value. A new field common to both records has to be filled in both methods.
int CGameConnection::FillMatchEnterRecord(MatchEnterRecord* out) {
  CPlatformApp* app = GetGameApp();
  const SeatRecord* own = app != nullptr ? app->FindUser(app->GetUserID()) : nullptr;
  if (own == nullptr) return 0;
  *out = MatchEnterRecord{};
  out->userId = own->userId;
  out->flags = own->flags;
  out->gameId = app->GetGameID();
  out->matchId = app->GetMatchID();
  out->roomId = app->GetRoomID();
  out->tableNo = app->GetTableNO();
  out->chair = app->GetChairNO();
  GetMachineUniqueID(out->machineId);
  out->lookOn = app->IsLookOn();
  out->matchRoomParam = app->GetMatchRoomParam();
  out->roomEnterParam = app->GetRoomEnterParam();
  return 1;
}

void CGameConnection::SaveEnterReply(const uint8_t* data, size_t length) {
  if (CPlatformApp* app = GetGameApp()) {
    CopyIntoBlock(app->GetStartInfo(), kStartInfoSize, data, length);
  }
}

void CGameConnection::SaveRunningGameReply(const uint8_t* data, size_t length) {
  CPlatformApp* app = GetGameApp();
  if (app == nullptr) return;
  // Here the whole reply is the table state. A player in an anonymous room gets a longer layout
  // instead: a 60-byte head, the player records, then the table state.
  if (!app->IsAnonymousRoom() || app->IsLookOn()) {
    CopyIntoBlock(app->GetTableState(), kTableStateSize, data, length);
    return;
  }
  // Called ahead of the length check, so it receives the reply just as it came, even a null or
  // short one.
  app->LoadOtherPlayers(data, length);
  if (data == nullptr || length < kRunningPlayersOffset) return;
  int32_t count;
  // The check for 60 bytes covers the count at bytes 8 to 11. Copying it out avoids reading an int
  // through a pointer that may not be aligned.
  std::memcpy(&count, data + kRunningCountOffset, sizeof count);
  // The clamp keeps a negative count from turning into a huge size: -1 gives 60, and 2 gives 60
  // plus two records.
  const size_t rest =
      kRunningPlayersOffset + std::clamp(count, 0, kSeatCount) * sizeof(NetPlayerRecord);
  // When nothing follows the records, the table state block keeps its old content.
  if (rest < length) {
    CopyIntoBlock(app->GetTableState(), kTableStateSize, data + rest, length - rest);
  }
}

void CGameConnection::SaveTableStateReply(const uint8_t* data, size_t length) {
  if (CPlatformApp* app = GetGameApp()) {
    CopyIntoBlock(app->GetTableState(), kTableStateSize, data, length);
  }
}
