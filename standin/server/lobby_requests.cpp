// The requests of a seated connection: version, pulse and state reports, start, chat, calls,
// table messages and leaving.

#include <cstring>

#include "net/base/ksl_log.h"
#include "platform/time/chrono.h"
#include "platform/text/dbcs.h"
#include "standin/server/chat_records.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {

// Answers with the version numbers from the server's configuration; the client's own version is
// not compared here.
void CServerLobby::OnCheckVersion(const Request& request, Client& /*client*/) {
  VersionReply version{};
  version.major = config_.versionMajor;
  version.minor = config_.versionMinor;
  Reply(request, RSP_SUCCESS, BytesOf(version));
}

void CServerLobby::OnPulse(const Request& request, Client& client) {
  const PulseRecord pulse = *ReadRecord<PulseRecord>(request.body);
  KslLogPrintf("pulse of peer %u (user %d): average %d ms, maximum %d ms", request.token,
               client.userId, pulse.averageMs, pulse.maximumMs);
}

// Writes the client's report of failed notifications to the log and changes nothing. The words at
// +20, +24 and +28 describe the latest failure, those at +36, +40 and +44 the one before it.
void CServerLobby::OnClientState(const Request& request, Client& client) {
  const auto word = [&](size_t at) {
    int32_t value;
    std::memcpy(&value, request.body.data() + at, 4);
    return value;
  };
  KslLogPrintf(
      "client state of peer %u (user %d): notification %d (message %d, %d bytes) failed; "
      "the one before was %d (message %d, %d bytes)",
      request.token, client.userId, word(20), word(24), word(28), word(36), word(40), word(44));
}

// Marks a player ready and begins the deal once all chairs are. The refusals come first, so a
// looker-on, a running table, a second start or unfitting silver leaves the seat as it was.
void CServerLobby::OnStart(const Request& request, Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return;
  CServerTable& table = *client.table;
  if (!IsPlayer(client)) {
    Refuse(request, RSP_FAILED, "a looker-on does not start");
    return;
  }
  if (table.Playing()) {
    Refuse(request, RSP_FAILED, "the table is playing");
    return;
  }
  Seat& seat = table.seat(client.chair);
  if (seat.started) {
    Refuse(request, RSP_FAILED, "started already");
    return;
  }
  // SilverFitsRoom has already answered the request when it returns false, so nothing more is sent
  // here.
  if (!SilverFitsRoom(request, table, seat)) return;
  seat.started = true;
  Reply(request, RSP_SUCCESS);
  const RequestHead own = HeadOf(client);
  NotifyTable(table, NTF_PLAYER_STARTED, BytesOf(own));
  // This runs before the check below, so that whatever it changes at the seats counts when the
  // table is asked whether all have started.
  FillAfterStart(table);
  if (table.AllStarted()) BeginDeal(table);
}

// Compares the silver in the seat's record with the room's limits and sends the refusal itself. A
// room without rules accepts any amount.
bool CServerLobby::SilverFitsRoom(const Request& request, const CServerTable& table,
                                  const Seat& seat) {
  const auto rules = config_.roomRules.find(table.roomId());
  if (rules == config_.roomRules.end()) return true;
  const int32_t silver = seat.record.silver;
  const int32_t least = rules->second.minSilver;
  const int32_t most = rules->second.maxSilver;
  // A limit of 0 means there is none. With a least of 1000 and 800 carried, low is set and the
  // reply's words are 0, 0, 800, 1000; carrying exactly 1000 passes.
  const bool low = least > 0 && silver < least;
  const bool high = most > 0 && silver > most;
  if (!low && !high) return true;
  // +8 the silver carried, +12 the room's limit.
  const std::vector<int32_t> words = {0, 0, silver, low ? least : most};
  LogRefusal(request, low ? RSP_SILVER_TOO_LOW : RSP_SILVER_TOO_HIGH,
             "carries " + std::to_string(silver) + (low ? ", below " : ", above ") +
                 std::to_string(words[3]));
  Reply(request, low ? RSP_SILVER_TOO_LOW : RSP_SILVER_TOO_HIGH, WordsData(words));
  return false;
}

// Passes a chat line on to the table, from players and lookers-on alike.
void CServerLobby::OnChat(const Request& request, Client& client) {
  ChatBody chat = *ReadRecord<ChatBody>(request.body);
  if (!HeadMatches(request, client, chat.head)) return;
  const std::string_view text = plat::FieldText(chat.text, sizeof chat.text);
  // The line is built afresh, not forwarded: its head comes from the server's own view of the
  // client, and only the machine id and the text are copied from the request.
  ChatBody line{};
  line.head = HeadOf(client);
  plat::CopyField(line.machineId, sizeof line.machineId,
                  plat::FieldText(chat.machineId, sizeof chat.machineId));
  plat::CopyField(line.text, sizeof line.text, text);  // at most 61 bytes, never half a character
  // The others hear the line; the sender gets it back as its own chat record.
  NotifyTable(*client.table, NTF_CHAT, BytesOf(line), request.token);
  // Taken from the shortened line and not from the request, so the sender sees the same text as
  // the others.
  const std::string own(plat::FieldText(line.text, sizeof line.text));
  Notify(request.token, NTF_CHAT_RECORD, ChatRecord(client.userId, kChatRecordUser, own + "\r\n"));
}

// Relays a player's call to another person at the same table; it is refused to lookers-on and in
// anonymous rooms.
void CServerLobby::OnCallPlayer(const Request& request, Client& client) {
  HeadPairRecord call = *ReadRecord<HeadPairRecord>(request.body);
  if (!HeadMatches(request, client, call.head)) return;
  CServerTable& table = *client.table;
  if (!IsPlayer(client)) {
    Refuse(request, RSP_FAILED, "a looker-on does not call");
    return;
  }
  if (IsAnonymousRoom(table.roomId())) {
    Refuse(request, RSP_FAILED, "nobody is called in an anonymous room");
    return;
  }
  int targetChair = table.ChairOf(call.target);
  if (targetChair < 0) {
    // The target may also be looking on; he is then named with the chair he looks on at.
    for (const LookOn& l : table.lookOns()) {
      if (l.userId == call.target) targetChair = l.chair;
    }
  }
  // Refuses ids of 0 or below, people not at this table, and a player calling himself.
  if (call.target <= 0 || targetChair < 0 || call.target == client.userId) {
    Refuse(request, RSP_FAILED, "user " + std::to_string(call.target) + " is not at the table");
    return;
  }
  HeadPairRecord relayed{};
  relayed.head = HeadOf(client);
  relayed.target = call.target;
  relayed.value = targetChair;
  KslLogPrintf("user %d calls user %d", client.userId, call.target);
  Reply(request, RSP_SUCCESS);
  // The caller shows his call himself.
  NotifyTable(table, NTF_CALL_PLAYER, BytesOf(relayed), request.token);
}

// Checks a message between clients, relays it to the table and then lets the server act on it. A
// few codes are held back because only the server may send them or because they must speak for the
// sender's own chair.
void CServerLobby::OnTableMessage(const Request& request, Client& client) {
  const TableMessageHead head = *ReadRecord<TableMessageHead>(request.body);
  const size_t payload = request.body.size() - sizeof head;
  if (head.roomId != client.table->roomId() || head.senderId != client.userId) {
    Refuse(request, RSP_FAILED,
           "names room " + std::to_string(head.roomId) + " and sender " +
               std::to_string(head.senderId));
    return;
  }
  // The length stated in the head must equal the bytes that follow: 8 stated with 12 present is
  // refused. The sign is tested before the cast, since a negative number would turn into a huge
  // size_t.
  if (head.length < 0 || static_cast<size_t>(head.length) != payload ||
      payload > kMaxTableMessagePayload) {
    Refuse(request, RSP_FAILED,
           "payload length " + std::to_string(head.length) + " with " + std::to_string(payload) +
               " bytes after the head");
    return;
  }
  if (head.code == TMSG_PLAYER_BACK) {
    Refuse(request, RSP_FAILED, "the return mark is the server's");
    return;
  }
  if (head.code == TMSG_SHOW_HAND) {
    Refuse(request, RSP_FAILED, "a hand is shown only through the view-cards answer");
    return;
  }
  if (head.code == TMSG_AUTOPLAY_ON || head.code == TMSG_AUTOPLAY_OFF) {
    // Starts at -1 and is filled only from a payload of exactly 4 bytes, so a mark of another size
    // is refused and logged with chair -1. A player can switch auto-play for his own chair only.
    int32_t chair = -1;
    if (payload == sizeof chair) std::memcpy(&chair, request.body.data() + sizeof head, 4);
    if (payload != sizeof chair || client.lookOn || chair != client.chair) {
      Refuse(request, RSP_FAILED,
             "auto-play mark of " + std::to_string(payload) + " bytes names chair " +
                 std::to_string(chair) + ", not the sender's");
      return;
    }
  }
  // The sender gets his answer first, then the table hears the message, and only then does the
  // server act on it, so any notices that follow from it come after the message itself.
  Reply(request, RSP_SUCCESS);
  SendTableMessage(*client.table, client.userId, head.code,
                   request.body.subspan(sizeof head, payload));
  ActOnTableMessage(*client.table, client, head.code);
}

// Only tells whether leaving is possible now; the seat stays as it is until OnLeave.
void CServerLobby::OnCheckLeave(const Request& request, Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return;
  Reply(request, IsPlayer(client) && client.table->Playing() ? RSP_GAME_IN_PROGRESS : RSP_SUCCESS);
}

// Leaving takes one of four ways: from a match table the server plays the chair on; from a running
// deal it is a forced exit, unless the room forbids it; a waiting player may first have to sit out
// a minimum time; lookers-on leave at once.
void CServerLobby::OnLeave(const Request& request, Client& client) {
  const LeaveRecord leave = *ReadRecord<LeaveRecord>(request.body);
  if (leave.userId != client.userId || leave.chair != client.chair) {
    // Reports of other players' leaving change nothing: the server sees them go itself.
    Refuse(request, RSP_FAILED,
           "names user " + std::to_string(leave.userId) + " chair " + std::to_string(leave.chair));
    return;
  }
  CServerTable& table = *client.table;
  if (MatchOfTable(table) != nullptr) {
    // A match's chair stays the player's: the server plays it on.
    LeaveMatchTable(request.token, client);
    // Done after LeaveMatchTable, which still needs the table and chair. The client keeps his user
    // id but no longer counts as entered, so a later table check can give him his chair back.
    client = Client{client.userId};
    Reply(request, RSP_SUCCESS);
    return;
  }
  if (IsPlayer(client)) {
    if (table.Playing()) {
      const auto rules = config_.roomRules.find(table.roomId());
      if (rules != config_.roomRules.end() &&
          (rules->second.type & kRoomTypeNoLeaveWhilePlaying) != 0) {
        Refuse(request, RSP_LEAVE_REFUSED, "the table is playing");
        return;
      }
      Reply(request, RSP_SUCCESS);
      ForcedExit(table, client.chair, false);
      return;
    }
    const auto seated = std::chrono::steady_clock::now() - table.seat(client.chair).seatedAt;
    // With a wait of 10 seconds, a player seated for 4.9 counts as 4 and has 6 left; from 10 on
    // the result is 0 or less and he may go. The seconds left are sent with the reply.
    const int32_t wait =
        static_cast<int32_t>(config_.leaveWaitSeconds -
                             std::chrono::duration_cast<std::chrono::seconds>(seated).count());
    if (wait > 0) {
      KslLogPrintf("user %d may leave in %d s", client.userId, wait);
      Reply(request, RSP_LEAVE_WAIT, {reinterpret_cast<const uint8_t*>(&wait), sizeof wait});
      return;
    }
  }
  Reply(request, RSP_SUCCESS);
  online_.erase(client.userId);
  Unseat(request.token, client);
}

}  // namespace vemo_server
