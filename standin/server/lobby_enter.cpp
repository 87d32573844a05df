// Entering a table: as a player on the chair asked for, as a looker-on of a chair, or back on
// the chair the same user left off line.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"
#include "standin/server/chat_records.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// The player's record as the others see it: what the long enter request carried (or a name
// made from the user id), with the user, table and chair the server granted.
NetPlayerRecord PlayerRecordOf(const Request& request, const EnterRecord& enter, int32_t table) {
  NetPlayerRecord record{};
  // Only the long form carries a record after the EnterRecord; for the short form all fields start
  // at zero.
  if (request.body.size() >= kLongEnterSize) {
    NetPlayerRecord sent;
    std::memcpy(&sent, request.body.data() + sizeof(EnterRecord), sizeof sent);
    record = sent;
    // Texts end inside their fields, never in half a character.
    plat::CopyField(record.name, sizeof record.name, plat::FieldText(sent.name, sizeof sent.name));
    plat::CopyField(record.secondName, sizeof record.secondName,
                    plat::FieldText(sent.secondName, sizeof sent.secondName));
  }
  // Also reached when a long request sent an empty name. User 42 becomes "玩家42".
  if (record.name[0] == '\0') {
    char name[32];
    std::snprintf(name, sizeof name, "玩家%d", enter.userId);
    plat::CopyField(record.name, sizeof record.name, name);
  }
  // Written after the copy, so whatever user, table or chair the client put into its own record is
  // overwritten.
  record.userId = enter.userId;
  record.table = table;
  record.chair = enter.chair;
  return record;
}

}  // namespace

// Checks what players and lookers-on have in common and changes nothing itself; the client, the
// seat and online_ are written only in the two branches, once their own checks have passed.
void CServerLobby::OnEnter(const Request& request, Client& client) {
  const EnterRecord enter = *ReadRecord<EnterRecord>(request.body);
  if (client.Entered()) {
    Refuse(request, RSP_FAILED, "entered already");
    return;
  }
  // Ids below zero are used for the automatic players, so a person's id must be positive.
  if (enter.userId <= 0) {
    Refuse(request, RSP_AUTH_FAILED, "user id " + std::to_string(enter.userId));
    return;
  }
  CServerTable* table = FindTable(enter.roomId, enter.table);
  if (!table) {
    Refuse(request, RSP_NO_OBJECT,
           "no table " + std::to_string(enter.table) + " in room " + std::to_string(enter.roomId));
    return;
  }
  if (enter.chair < 0 || enter.chair >= kChairs) {
    Refuse(request, RSP_ENTER_SEAT_TAKEN, "chair " + std::to_string(enter.chair));
    return;
  }
  // Finds only users with a live connection. One who kept a chair while off line is not in here
  // and is dealt with in EnterAsPlayer.
  if (online_.count(enter.userId)) {
    Refuse(request, RSP_ENTER_USER_PRESENT,
           "user " + std::to_string(enter.userId) + " is in already on another connection");
    return;
  }
  KslLogPrintf("user %d enters room %d table %d chair %d%s", enter.userId, enter.roomId,
               enter.table, enter.chair, enter.lookOn ? " to watch" : "");
  if (enter.lookOn) {
    EnterAsLookOn(request, client, enter, *table);
  } else {
    EnterAsPlayer(request, client, enter, *table);
  }
}

void CServerLobby::EnterAsLookOn(const Request& request, Client& client, const EnterRecord& enter,
                                 CServerTable& table) {
  if (table.seat(enter.chair).Free()) {
    Refuse(request, RSP_GAME_NOT_READY, "nobody to watch on chair " + std::to_string(enter.chair));
    return;
  }
  // The last step that can refuse, so the client and online_ are written only once the place is
  // certain.
  if (!table.AddLookOn(LookOn{enter.userId, request.token, enter.chair})) {
    Refuse(request, RSP_NO_LOOKON_SEAT, "every looker-on place is taken");
    return;
  }
  client = Client{enter.userId, &table, enter.chair, true};
  online_[enter.userId] = request.token;
  // At a running table the state goes out twice, as the body of the reply and again as a
  // notification; at a waiting table the reply carries the start information instead.
  if (table.Playing()) {
    Reply(request, RSP_ENTER_TABLE_STATE, table.StateFor(enter.chair, true));
    Notify(request.token, NTF_TABLE_STATE, table.StateFor(enter.chair, true));
  } else {
    const StartInfo info = StartInfoOf(table);
    Reply(request, RSP_ENTER_WAITING, BytesOf(info));
  }
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& seat = table.seat(chair);
    if (!seat.Free()) Notify(request.token, NTF_PLAYER_SEATED, BytesOf(seat.record));
  }
  SendRoomTexts(request.token, table.roomId());
}

void CServerLobby::EnterAsPlayer(const Request& request, Client& client, const EnterRecord& enter,
                                 CServerTable& table) {
  Seat& seat = table.seat(enter.chair);
  // Back means that this very chair is still held by the same user, and it skips the two refusals
  // below. User 7, off line on chair 2 of a playing table, gets in again on chair 2, but is
  // refused on a free chair 1 because seated_ still lists the old one.
  const bool back = !seat.Free() && seat.userId == enter.userId;
  if (!seat.Free() && !back) {
    Refuse(
        request, RSP_ENTER_SEAT_TAKEN,
        "chair " + std::to_string(enter.chair) + " is held by user " + std::to_string(seat.userId));
    return;
  }
  // seated_ tells who holds a chair, on line or not, so a user cannot take a second one while the
  // first is kept.
  const auto held = seated_.find(enter.userId);
  if (!back && held != seated_.end()) {
    Refuse(request, RSP_ENTER_USER_PRESENT,
           "user " + std::to_string(enter.userId) + " holds a chair of room " +
               std::to_string(held->second->roomId()) + " table " +
               std::to_string(held->second->number()));
    return;
  }
  if (!back && table.Playing()) {
    Refuse(request, RSP_ENTER_TABLE_RUNNING, "the table is playing");
    return;
  }
  client = Client{enter.userId, &table, enter.chair, false};
  online_[enter.userId] = request.token;
  if (back) {
    // Only the token changes: the seat keeps its record, and what the new request carried in its
    // place is ignored.
    seat.token = request.token;
    KslLogPrintf("user %d is back on chair %d of room %d table %d", enter.userId, enter.chair,
                 table.roomId(), table.number());
    Reply(request, RSP_ENTER_RUNNING, table.StateFor(enter.chair, false));
    const int32_t chair = enter.chair;
    SendTableMessage(table, enter.userId, TMSG_PLAYER_BACK,
                     {reinterpret_cast<const uint8_t*>(&chair), sizeof chair}, request.token);
    // Between deals the reply is enough. During one, DriveDeal also rearms the timer, so if a
    // person's move is awaited its full wait begins again.
    if (table.Playing()) {
      Notify(request.token, NTF_TABLE_STATE, table.StateFor(enter.chair, false));
      DriveDeal(table);  // the chair is the player's again: the backstop waits for it
    }
  } else {
    TakeSeat(table, enter.chair, enter.userId);
    seat.token = request.token;
    seat.record = PlayerRecordOf(request, enter, table.number());
    // A short request brings no silver, so the configured amount is used; a long one keeps the
    // figure in its record.
    if (request.body.size() < kLongEnterSize) seat.record.silver = config_.seatSilver;
    seat.seatedAt = std::chrono::steady_clock::now();
    const StartInfo info = StartInfoOf(table);
    Reply(request, RSP_ENTER_WAITING, BytesOf(info));
    NotifyTable(table, NTF_PLAYER_SEATED, BytesOf(seat.record), request.token);
    RefreshBoardsBetweenDeals(table);
  }
  // The newcomer learns who sits at the other chairs. This runs for a returning player too, as
  // others may have come or gone meanwhile.
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& other = table.seat(chair);
    if (chair != enter.chair && !other.Free()) {
      Notify(request.token, NTF_PLAYER_SEATED, BytesOf(other.record));
    }
  }
  SendRoomTexts(request.token, table.roomId());
}

void CServerLobby::SendRoomTexts(uint32_t token, int32_t room_id) {
  const auto texts = config_.roomTexts.find(room_id);
  if (texts == config_.roomTexts.end()) return;
  // The text after a head of zero words, NUL-terminated.
  const auto send = [&](uint32_t code, size_t head, const std::string& text) {
    if (text.empty()) return;
    // The extra byte is the terminating zero. With a head of 8 bytes and a text of 5, the body is
    // 14 bytes: zeros in 0 to 7, the text in 8 to 12, and a zero in 13.
    std::vector<uint8_t> body(head + text.size() + 1, 0);
    std::copy(text.begin(), text.end(), body.begin() + static_cast<ptrdiff_t>(head));
    Notify(token, code, body);
  };
  send(NTF_ADVERT_URL, kAdvertUrlTextOffset, texts->second.advertUrl);
  send(NTF_SYSTEM_MESSAGE, kSystemMessageTextOffset, texts->second.systemMessage);
  if (!texts->second.enterText.empty()) {
    // One line of the chat: an ini value cannot hold its line end.
    Notify(token, NTF_CHAT_RECORD,
           ChatRecord(0, kChatRecordSystem, texts->second.enterText + "\r\n"));
  }
}

}  // namespace vemo_server
