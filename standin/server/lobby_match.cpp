// The tournament room's requests: entering the match, signing up and giving up (with the
// sign-up count to everyone in the room), the details of a player, the ready and table-check
// reports, and the match's start by its clock with the tables it arranges, each player's sent
// once it reports ready (or the match's cancel, when too few signed up).
#include <algorithm>
#include <cstring>
#include <string>

#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/time/chrono.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// Request bodies as the client sends them: entering names user (+0), flags (+4), match (+12)
// and room (+16); signing up and giving up user (+0) and room (+8); the player query room
// (+0), user (+4) and target (+8).
constexpr size_t kEnterUser = 0, kEnterFlags = 4, kEnterMatch = 12, kEnterRoom = 16,
                 kEnterBytes = 20;
// Only the words at +0 and +8 are read. The size is the last field's offset plus its 4 bytes (8 +
// 4 = 12), and the handlers take it as a minimum, so a longer body passes.
constexpr size_t kEntryUser = 0, kEntryRoom = 8, kEntryBytes = 12;
constexpr size_t kQueryRoom = 0, kQueryUser = 4, kQueryTarget = 8, kQueryBytes = 12;
// The ready report names its user at +0 and the match at +4; the match id goes to the log and
// takes no part in finding the table.
constexpr size_t kReadyUser = 0, kReadyMatch = 4, kReadyBytes = 8;

// Notifications of the tournament room.
constexpr uint32_t NTF_MATCH_TABLE = 211150;
constexpr uint32_t NTF_MATCH_START = 211199, NTF_MATCH_SYSTEM_CANCEL = 211201;
// The two OK notices go out with an empty body; the two failures carry the room's refusal record
// with the reason.
constexpr uint32_t NTF_SIGNUP_OK = 211203, NTF_GIVEUP_OK = 211204;
constexpr uint32_t NTF_SIGNUP_FAILED = 211205, NTF_GIVEUP_FAILED = 211206;
constexpr uint32_t NTF_MATCH_PLAYER_INFO = 211241, NTF_SIGNUP_COUNT = 211242;
constexpr size_t kMatchStartBytes = 40;

// Reads a 32-bit word at a byte offset of the body. memcpy is used because the body's bytes need
// not be aligned for an int32_t. There is no range check here, so a caller must have compared the
// body's size first.
int32_t WordOf(const Request& request, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, request.body.data() + at, sizeof value);
  return value;
}

}  // namespace

// Milliseconds of the steady clock. They count from an arbitrary epoch, not from a calendar date,
// so they serve for differences within this process and do not jump when the system time is set.
int64_t CServerLobby::MatchClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Finds the match room for a request of someone who entered it. On failure the request has already
// been refused here, so a caller that gets nullptr just returns and must not answer again.
CMatchRoom* CServerLobby::MatchRoomOf(const Request& request, int32_t user, int32_t room_id) {
  const auto it = matchRooms_.find(room_id);
  if (it == matchRooms_.end()) {
    Refuse(request, RSP_UNSUPPORTED, "not offered: no match in room " + std::to_string(room_id));
    return nullptr;
  }
  const auto member = it->second.Members().find(request.token);
  // The connection and the user must belong together: a token that joined as user 7 is refused
  // when its body names user 8, so nobody signs up or gives up for another.
  if (member == it->second.Members().end() || member->second != user) {
    Refuse(request, RSP_FAILED, "user " + std::to_string(user) + " did not enter the match");
    return nullptr;
  }
  return &it->second;
}

// Checks the room, the user and the match in that order, and changes nothing until all three hold.
// Only then are the user tied to the connection, the membership recorded and the room asked for
// its answer.
void CServerLobby::OnEnterMatch(const Request& request, Client& client) {
  // A body that is too short is given the end iterator, so it takes the same refusal as an unknown
  // room and the reads below stay within the body.
  const auto it = request.body.size() >= kEnterBytes ? matchRooms_.find(WordOf(request, kEnterRoom))
                                                     : matchRooms_.end();
  if (it == matchRooms_.end()) {
    Refuse(request, RSP_UNSUPPORTED, "not offered: no match in the room named");
    return;
  }
  CMatchRoom& room = it->second;
  const int32_t user = WordOf(request, kEnterUser);
  // A player at a match table may ask again; one at a table of the room's own may not.
  const bool at_other_table = client.Entered() && MatchOfTable(*client.table) == nullptr;
  // A connection keeps the user it first named: once it is user 7, a request as user 8 fails,
  // while 7 may enter again. User 0 is refused because 0 marks a connection with no user yet.
  if (user == 0 || at_other_table || (client.userId != 0 && client.userId != user)) {
    Refuse(request, RSP_FAILED, "user " + std::to_string(user) + " cannot enter the match");
    return;
  }
  // Before its first table the client knows no match id: 0 enters the room's match.
  const int32_t match = WordOf(request, kEnterMatch);
  // With a room whose match id is 5, a request naming 0 or 5 goes on and one naming 6 is refused.
  if (match != 0 && match != room.Config().matchId) {
    Refuse(request, RSP_FAILED,
           "match " + std::to_string(WordOf(request, kEnterMatch)) + " is not the room's " +
               std::to_string(room.Config().matchId));
    return;
  }
  client.userId = user;
  // The membership is what MatchRoomOf looks up for later requests, and it stays recorded whatever
  // code the room answers with below.
  room.Join(request.token, user);
  // Each entry asks for the start timer; while one is pending for the room, the call does nothing.
  ArmMatchStart(room);
  const CMatchRoom::Answer answer = room.Enter(user, WordOf(request, kEnterFlags), MatchClockMs());
  KslLogPrintf("user %d entered the match of room %d: %u", user, room.RoomId(), answer.code);
  Reply(request, answer.code, answer.data);
}

// Signs the user up. The outcome travels as a notification, OK or failed, and not as a reply to
// the request; Refuse is used only for a short body or a user who is not in the room.
void CServerLobby::OnMatchSignUp(const Request& request, Client& /*client*/) {
  if (request.body.size() < kEntryBytes) {
    Refuse(request, RSP_FAILED, "sign-up body too short");
    return;
  }
  const int32_t user = WordOf(request, kEntryUser);
  CMatchRoom* room = MatchRoomOf(request, user, WordOf(request, kEntryRoom));
  if (room == nullptr) return;
  // The room hands back the reason as text, and no text means the sign-up went through.
  const std::string refused = room->SignUp(user);
  if (!refused.empty()) {
    KslLogPrintf("user %d: sign-up refused", user);
    Notify(request.token, NTF_SIGNUP_FAILED, CMatchRoom::RefusalRecord(refused));
    return;
  }
  KslLogPrintf("user %d signed up for the match of room %d (%d)", user, room->RoomId(),
               room->SignUpCount());
  Notify(request.token, NTF_SIGNUP_OK, {});
  // Sent after the change, so the count includes this user; it goes to the members who have not
  // signed up as well.
  NotifyMatchRoom(*room, NTF_SIGNUP_COUNT, room->SignUpCountRecord());
}

// The reverse of the sign-up, with the same body, the same checks and the same pattern of
// notifications; the room gets the lowered count afterwards.
void CServerLobby::OnMatchGiveUp(const Request& request, Client& /*client*/) {
  if (request.body.size() < kEntryBytes) {
    Refuse(request, RSP_FAILED, "give-up body too short");
    return;
  }
  const int32_t user = WordOf(request, kEntryUser);
  CMatchRoom* room = MatchRoomOf(request, user, WordOf(request, kEntryRoom));
  if (room == nullptr) return;
  const std::string refused = room->GiveUp(user);
  if (!refused.empty()) {
    KslLogPrintf("user %d: give-up refused", user);
    Notify(request.token, NTF_GIVEUP_FAILED, CMatchRoom::RefusalRecord(refused));
    return;
  }
  KslLogPrintf("user %d gave up the match of room %d (%d)", user, room->RoomId(),
               room->SignUpCount());
  Notify(request.token, NTF_GIVEUP_OK, {});
  NotifyMatchRoom(*room, NTF_SIGNUP_COUNT, room->SignUpCountRecord());
}

// Here the room comes first in the body and the user second, unlike in the sign-up. The asker must
// have entered the match; the target is only checked for being nonzero before the room makes its
// record.
void CServerLobby::OnQueryPlayer(const Request& request, Client& /*client*/) {
  if (request.body.size() < kQueryBytes) {
    Refuse(request, RSP_FAILED, "query body too short");
    return;
  }
  CMatchRoom* room = MatchRoomOf(request, WordOf(request, kQueryUser), WordOf(request, kQueryRoom));
  if (room == nullptr) return;
  const int32_t target = WordOf(request, kQueryTarget);
  if (target == 0) {
    LogRefusal(request, RSP_FAILED, "no player named");
    return;
  }
  Notify(request.token, NTF_MATCH_PLAYER_INFO, room->DetailRecord(target));
}

// Shows a ready player the table arranged for him and seats him there. Before the tables exist the
// report has no effect beyond the log, as the loop then finds no table to send.
void CServerLobby::OnMatchReady(const Request& request, Client& client) {
  if (request.body.size() < kReadyBytes) {
    Refuse(request, RSP_FAILED, "ready body too short");
    return;
  }
  if (matchRooms_.empty()) {
    Refuse(request, RSP_UNSUPPORTED, "not offered: no match room");
    return;
  }
  const int32_t user = WordOf(request, kReadyUser);
  KslLogPrintf("user %d (peer %u) is ready for match %d", user, request.token,
               WordOf(request, kReadyMatch));
  // Once the start's sequence has run, the player is shown the table the match arranged.
  for (auto& [id, room] : matchRooms_) {
    const auto member = room.Members().find(request.token);
    // Both token and user must match, so a report cannot fetch the table of another player.
    if (member == room.Members().end() || member->second != user) continue;
    const MatchTable* arranged = room.TableOf(user);
    CServerTable* table = MatchTableOf(room, user);
    // A player who already sits at a table is passed over, so a repeated report does not send the
    // arrangement or take the chair twice.
    if (arranged == nullptr || table == nullptr || client.Entered()) continue;
    // The arrangement goes out before the chair is taken: if this is the last chair waited for,
    // TakeMatchChair begins the deal at once, and the client should know its table before the
    // deal's notices arrive.
    Notify(request.token, NTF_MATCH_TABLE, room.TableRecord(*arranged));
    TakeMatchChair(request.token, client, room, *table);
    return;
  }
}

// Works from what the server knows of the connection: the body is not read beyond its length for
// the log. It has three outcomes: the state of a running deal, the arrangement once more together
// with the chair, or just a log line.
void CServerLobby::OnMatchTableCheck(const Request& request, Client& client) {
  if (matchRooms_.empty()) {
    Refuse(request, RSP_UNSUPPORTED, "not offered: no match room");
    return;
  }
  KslLogPrintf("user %d (peer %u) asks for a match table check (%zu bytes)", client.userId,
               request.token, request.body.size());
  // The player is shown where the match has him: a running deal again as its table state, a
  // table not yet taken as its arrangement (and he takes his chair).
  if (client.Entered()) {
    CServerTable& table = *client.table;
    if (table.Playing()) {
      KslLogPrintf("match table %d: deal running; its state goes to user %d again", table.number(),
                   client.userId);
      Notify(request.token, NTF_TABLE_STATE, table.StateFor(client.chair, false));
    } else {
      KslLogPrintf("match table %d: user %d waits for the next deal", table.number(),
                   client.userId);
    }
    return;
  }
  for (auto& [id, room] : matchRooms_) {
    const auto member = room.Members().find(request.token);
    if (member == room.Members().end()) continue;
    const MatchTable* arranged = room.TableOf(member->second);
    CServerTable* table = MatchTableOf(room, member->second);
    // Only a match that is under way hands out a chair here; one still waiting or already ended is
    // passed over.
    if (arranged == nullptr || table == nullptr || room.Phase() != MatchPhase::kStarted) continue;
    KslLogPrintf("match table %d: user %d has not taken his chair; the table goes to him again",
                 table->number(), member->second);
    Notify(request.token, NTF_MATCH_TABLE, room.TableRecord(*arranged));
    TakeMatchChair(request.token, client, room, *table);
    return;
  }
  KslLogPrintf("user %d sits at no match table", client.userId);
}

// Sets the timer that starts the room's match, at most one for each room and only while the match
// waits for its start. matchTimers_ holds the pending timer by room id, so StartMatchesNow can
// find and stop it.
void CServerLobby::ArmMatchStart(CMatchRoom& room) {
  const int32_t id = room.RoomId();
  if (matchTimers_.count(id) != 0 || room.Phase() != MatchPhase::kWaiting) return;
  const int64_t wait = room.MsToStart(MatchClockMs());
  // The wait is capped at INT32_MAX milliseconds so that a very long one does not wrap in the cast
  // to 32 bits. The callback captures the room's id, not a reference, and looks the room up again
  // when it fires.
  matchTimers_[id] =
      plat::SetTimer(plat::kNoWindow, 0, static_cast<uint32_t>(std::min<int64_t>(wait, INT32_MAX)),
                     [this, id](plat::HWND, plat::UINT, uintptr_t timer, uint32_t) {
                       // The timer is stopped and its entry removed before the match starts, so it
                       // fires once and leaves no stale id behind.
                       plat::KillTimer(plat::kNoWindow, timer);
                       matchTimers_.erase(id);
                       const auto it = matchRooms_.find(id);
                       if (it != matchRooms_.end()) StartMatch(it->second);
                     });
}

// Starts every match still waiting without regard to its clock; rooms whose match has started or
// ended are left alone.
void CServerLobby::StartMatchesNow() {
  for (auto& [id, room] : matchRooms_) {
    if (room.Phase() != MatchPhase::kWaiting) continue;
    const auto timer = matchTimers_.find(id);
    if (timer != matchTimers_.end()) {
      // Without this the timer would fire later for a match already handled, and its entry would
      // stay in the map until then.
      plat::KillTimer(plat::kNoWindow, timer->second);
      matchTimers_.erase(timer);
    }
    // The start time is moved to the present first, so the room's own clock agrees with a match
    // that starts ahead of its time.
    room.MoveStartTo(MatchClockMs());
    KslLogPrintf("control: the match of room %d starts now", id);
    StartMatch(room);
  }
}

// Reached from the timer and from StartMatchesNow; the check of the phase makes a call for a match
// no longer waiting do nothing. It either cancels the match or starts it, tells the players who
// signed up, and then arranges and seats the tables.
void CServerLobby::StartMatch(CMatchRoom& room) {
  if (room.Phase() != MatchPhase::kWaiting) return;
  if (room.TooFewPlayers()) {
    room.End();
    KslLogPrintf("the match of room %d is cancelled: %d signed up, %d needed", room.RoomId(),
                 room.SignUpCount(), room.Config().minPlayers);
    for (const auto& [token, user] : room.Members()) {
      if (room.IsSignedUp(user)) Notify(token, NTF_MATCH_SYSTEM_CANCEL, {});
    }
    return;
  }
  room.Start();
  KslLogPrintf("the match of room %d starts with %d players", room.RoomId(), room.SignUpCount());
  std::vector<uint8_t> start(kMatchStartBytes, 0);
  // Five words fill the first 20 of the 40 bytes: match +0, room +4, rounds +8, places +12 and
  // sign-ups +16. The rest stays zero.
  const int32_t words[] = {room.Config().matchId, room.RoomId(), room.Config().rounds,
                           room.Config().places, room.SignUpCount()};
  std::memcpy(start.data(), words, sizeof words);
  for (const auto& [token, user] : room.Members()) {
    if (room.IsSignedUp(user)) Notify(token, NTF_MATCH_START, start);
  }
  // The order matters: SeatMatchTables builds the server's tables from those stored in the room,
  // so they must be set first. The start notice has gone out by then, ahead of the tables' own
  // progress notice.
  room.SetTables(room.ArrangeTables());
  SeatMatchTables(room);
}

// Reaches all members of the room, signed up or not. NotifyMatchPlayers is the narrower one, for
// those who signed up.
void CServerLobby::NotifyMatchRoom(const CMatchRoom& room, uint32_t code,
                                   std::span<const uint8_t> data) {
  for (const auto& [token, user] : room.Members()) Notify(token, code, data);
}

// Looks first among the users who are on line at a table, then among the members of the match
// rooms, which also finds a player who entered a match but has no chair yet. No value means he is
// gone.
std::optional<uint32_t> CServerLobby::TokenOfUser(int32_t user) const {
  if (const auto online = online_.find(user); online != online_.end()) return online->second;
  for (const auto& [id, room] : matchRooms_) {
    for (const auto& [token, member] : room.Members()) {
      if (member == user) return token;
    }
  }
  return std::nullopt;
}

// Takes a lost or leaving connection out of the match rooms it joined. The user is copied out
// before Leave, because the member entry he is read from may not outlive it.
void CServerLobby::LeaveMatch(uint32_t token) {
  for (auto& [id, room] : matchRooms_) {
    const auto member = room.Members().find(token);
    if (member == room.Members().end()) continue;
    const int32_t user = member->second;
    room.Leave(token);
    // A player gone before taking the chair is not waited for.
    CServerTable* table = MatchTableOf(room, user);
    const int chair = table != nullptr ? table->ChairOf(user) : -1;
    // With no table the chair is -1, and that test comes first, so the null table is never
    // touched. A chair already started needs nothing more here.
    if (chair < 0 || table->seat(chair).started) continue;
    // Marking the chair as started may complete the table: if the other chairs are ready and only
    // this player was missing, the deal begins now instead of waiting for him forever.
    table->seat(chair).started = true;
    if (table->AllStarted()) BeginMatchDeal(room, *table);
  }
}

}  // namespace vemo_server
