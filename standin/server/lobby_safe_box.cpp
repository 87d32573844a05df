// The safe box of a player at a table: its balance, the challenge of a withdrawal, and the
// transfers between the box and the silver the seat carries, which only a waiting player makes.
// The seat's silver is the server's: the one the request names is only logged when it differs.
#include <cstring>

#include "net/base/ksl_log.h"
#include "standin/server/chat_records.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {

// Answers two requests through one path: REQ_SAFEBOX_KEY asks for a withdrawal challenge, any
// other code for the balance. Both replies put the user id in word 0 and the value in word 1.
void CServerLobby::OnSafeBoxQuery(const Request& request, Client& client) {
  int32_t user = 0;
  std::memcpy(&user, request.body.data(), sizeof user);
  if (user != client.userId) {
    Refuse(request, RSP_FAILED, "names user " + std::to_string(user));
    return;
  }
  if (client.lookOn) {
    Refuse(request, RSP_FAILED, "a looker-on has no safe box at the table");
    return;
  }
  std::vector<int32_t> words = {user, 0};
  if (request.code == REQ_SAFEBOX_KEY) {
    const std::optional<int32_t> challenge = safeBoxes_.NewChallenge(user);
    if (!challenge) {
      Reply(request, RSP_SAFEBOX_NO_KEY);
      return;
    }
    words[1] = *challenge;
    // The record sizes are in bytes, so they are divided by 4 to count words; resize fills the
    // words after the first two with zeros.
    words.resize(kSafeBoxChallengeSize / 4);
  } else {
    words[1] = safeBoxes_.Balance(user);
    words.resize(kSafeBoxRecordSize / 4);
  }
  Reply(request, RSP_SUCCESS, WordsData(words));
}

// Every refusal comes before the seat is written, so a refused transfer leaves the carried silver
// as it was.
void CServerLobby::OnSafeBoxTransfer(const Request& request, Client& client) {
  const SafeBoxTransfer asked = *ReadRecord<SafeBoxTransfer>(request.body);
  if (!HeadMatches(request, client,
                   RequestHead{asked.userId, asked.roomId, asked.table, asked.chair})) {
    return;
  }
  if (client.lookOn) {
    Refuse(request, RSP_FAILED, "a looker-on moves no silver");
    return;
  }
  CServerTable& table = *client.table;
  Seat& seat = table.seat(client.chair);
  // Asked before the seat's started flag, so a player at a running table hears RSP_TABLE_PLAYING
  // and not RSP_TABLE_READY.
  if (table.Playing()) {
    Refuse(request, RSP_TABLE_PLAYING, "the table plays");
    return;
  }
  if (seat.started) {
    Refuse(request, RSP_TABLE_READY, "started already");
    return;
  }
  const auto rules = config_.roomRules.find(table.roomId());
  // A room without an entry in the configuration gets the defaults of RoomRules.
  const RoomRules room = rules == config_.roomRules.end() ? RoomRules{} : rules->second;
  const bool save = request.code == REQ_SAFEBOX_SAVE;
  const int32_t carried = seat.record.silver;
  if (asked.silver != carried) {
    KslLogPrintf("user %d thinks he carries %d, the seat has %d", client.userId, asked.silver,
                 carried);
  }
  // Saving lowers the carried silver, so it is held against the room's minimum; taking raises it,
  // so it is held against the maximum and also needs the answer to the challenge.
  const SafeBoxVerdict verdict =
      save ? safeBoxes_.Save(client.userId, asked.amount, carried, room.minSilver)
           : safeBoxes_.Take(client.userId, asked.amount, asked.answer, carried, room.maxSilver);
  if (verdict.code != RSP_SUCCESS) {
    LogRefusal(request, verdict.code, verdict.why);
    Reply(request, verdict.code, WordsData(verdict.words));
    return;
  }
  seat.record.silver = verdict.carried;
  KslLogPrintf("user %d %s %d: carries %d, the box holds %d", client.userId,
               save ? "saves" : "takes", asked.amount, verdict.carried,
               safeBoxes_.Balance(client.userId));
  Reply(request, RSP_SUCCESS);
  // The kind word is 2 for a save and 1 for a withdrawal.
  NotifyTable(
      table, NTF_SILVER_CHANGED,
      SilverChange(client.userId, client.chair, save ? 2 : 1, asked.amount, verdict.carried, 0));
}

}  // namespace vemo_server
