/*
 * Turns each wire message into a handler call and keeps the record of who sits where. Handle sends
 * a peer's closing or error notice to Drop and wraps anything else as a Request, which
 * HandleRequest checks and passes to the handler its code selects. Answers go back through Reply
 * or Refuse, while news for a whole table goes through NotifyTable to Notify. Seats, seated_,
 * online_ and clients_ describe the same people from different sides, so chairs here change hands
 * through TakeSeat and FreeSeat. Leaving follows a fixed order: the seat changes first, then the
 * table is told, then the client's own fields are cleared.
 */
#include "standin/server/lobby.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "net/base/ksl_log.h"
#include "rules/table_rules.h"
#include "net/conn/ksl_server.h"
#include "platform/msg/message_core.h"
#include "standin/server/auction_records.h"
#include "standin/server/deal_records.h"
#include "standin/server/server_codes.h"

namespace vemo_server {

// What a request needs before its handler runs: a body of at least min_body bytes and, for
// most, a connection that entered a table.
struct CServerLobby::Handler {
  uint32_t code;
  // A lower bound in bytes, and longer bodies pass. A record with a variable tail lists only its
  // fixed head, as REQ_BURY does with the offset of its cards, so the tail's length is not checked
  // by the dispatch.
  size_t min_body;
  bool needs_table;
  void (CServerLobby::*run)(const Request&, Client&);
};

namespace {

// Answered RSP_UNSUPPORTED: tournaments and player queries outside a match room (their
// handlers say so), lottery, table changes, and bids outside auction rooms. Codes nobody knows are
// answered so too.
constexpr uint32_t kUnsupported[] = {
    REQ_MATCH_TABLE_CHECK, REQ_ENTER_MATCH,  REQ_MATCH_READY,  REQ_MATCH_SIGNUP,
    REQ_MATCH_GIVEUP,      REQ_CHANGE_TABLE, REQ_QUERY_PLAYER,
};

// Only picks the wording of the logged reason. HandleRequest asks once FindHandler has found
// nothing, and answers RSP_UNSUPPORTED either way; the match codes in the list have handlers and
// do not get that far.
bool IsUnsupported(uint32_t code) {
  return std::find(std::begin(kUnsupported), std::end(kUnsupported), code) !=
             std::end(kUnsupported) ||
         (code >= REQ_LOTTERY_FIRST && code <= REQ_LOTTERY_LAST);
}

}  // namespace

// Scans a static table, so the returned row stays valid after the call. Codes with the same
// meaning to the server share one handler, which can still tell them apart by request.code.
const CServerLobby::Handler* CServerLobby::FindHandler(uint32_t code) {
  static const Handler kHandlers[] = {
      {REQ_ENTER_GAME, sizeof(EnterRecord), false, &CServerLobby::OnEnter},
      {REQ_CHECK_VERSION, 0, false, &CServerLobby::OnCheckVersion},
      {REQ_PULSE, sizeof(PulseRecord), false, &CServerLobby::OnPulse},
      {REQ_CLIENT_STATE, 56, false, &CServerLobby::OnClientState},
      {REQ_START_GAME, sizeof(RequestHead), true, &CServerLobby::OnStart},
      {REQ_START_GAME_CHECKED, sizeof(RequestHead), true, &CServerLobby::OnStart},
      {REQ_CHAT, sizeof(ChatBody), true, &CServerLobby::OnChat},
      {REQ_CALL_PLAYER, sizeof(HeadPairRecord), true, &CServerLobby::OnCallPlayer},
      {REQ_TABLE_MESSAGE, sizeof(TableMessageHead), true, &CServerLobby::OnTableMessage},
      {REQ_VIEW_CARDS_ASK, sizeof(RequestHead), true, &CServerLobby::OnViewCardsAsk},
      {REQ_VIEW_CARDS_ANSWER, sizeof(HeadPairRecord), true, &CServerLobby::OnViewCardsAnswer},
      {REQ_CHECK_LEAVE, sizeof(RequestHead), true, &CServerLobby::OnCheckLeave},
      {REQ_LEAVE_TABLE, sizeof(LeaveRecord), true, &CServerLobby::OnLeave},
      {REQ_REPORT_LEAVE, sizeof(LeaveRecord), true, &CServerLobby::OnLeave},
      {REQ_EXIT_REQUEST, sizeof(ExitRequestRecord), true, &CServerLobby::OnExitRequest},
      {REQ_EXIT_ANSWER, sizeof(HeadPairRecord), true, &CServerLobby::OnExitAnswer},
      {REQ_NEXT_TABLE, sizeof(RequestHead), true, &CServerLobby::OnNextTable},
      {REQ_GET_TABLE_STATE, sizeof(RequestHead), true, &CServerLobby::OnTableState},
      {REQ_CALL_TRUMP, sizeof(CallRecord), true, &CServerLobby::OnCallTrump},
      {REQ_RETURN_CARDS, sizeof(ReturnCardsRecord), true, &CServerLobby::OnReturnCards},
      {REQ_TRIBUTE, sizeof(TributeRequest), true, &CServerLobby::OnTribute},
      {REQ_RETURN_TRIBUTE, sizeof(TributeRequest), true, &CServerLobby::OnReturnTribute},
      {REQ_BURY, offsetof(BuryRecord, cards), true, &CServerLobby::OnBury},
      {REQ_PLAY_CARDS, kPlayRecordHeadSize, true, &CServerLobby::OnPlayCards},
      {REQ_BID, sizeof(BidRequest), true, &CServerLobby::OnBid},
      {REQ_TRUMP_CARD, sizeof(TrumpCardRequest), true, &CServerLobby::OnTrumpCard},
      {REQ_SAFEBOX_QUERY, kSafeBoxQuerySize, true, &CServerLobby::OnSafeBoxQuery},
      {REQ_SAFEBOX_KEY, kSafeBoxQuerySize, true, &CServerLobby::OnSafeBoxQuery},
      {REQ_SAFEBOX_TAKE, sizeof(SafeBoxTransfer), true, &CServerLobby::OnSafeBoxTransfer},
      {REQ_SAFEBOX_SAVE, sizeof(SafeBoxTransfer), true, &CServerLobby::OnSafeBoxTransfer},
      // The tournament room checks its bodies itself: outside it they are not offered.
      {REQ_ENTER_MATCH, 0, false, &CServerLobby::OnEnterMatch},
      {REQ_MATCH_SIGNUP, 0, false, &CServerLobby::OnMatchSignUp},
      {REQ_MATCH_GIVEUP, 0, false, &CServerLobby::OnMatchGiveUp},
      {REQ_MATCH_READY, 0, false, &CServerLobby::OnMatchReady},
      {REQ_MATCH_TABLE_CHECK, 0, false, &CServerLobby::OnMatchTableCheck},
      {REQ_QUERY_PLAYER, 0, false, &CServerLobby::OnQueryPlayer},
  };
  for (const Handler& h : kHandlers) {
    if (h.code == code) return &h;
  }
  return nullptr;
}

// Tables are numbered from 0 in the order they are appended, so a table's number is also its
// index: with tablesPerRoom 3 they are 0, 1 and 2. FindTable depends on this.
CServerLobby::CServerLobby(const ServerConfig& config, CKslServer& wire)
    : config_(config), wire_(wire), safeBoxes_(config.safeBox) {
  for (int32_t room : config_.roomIds) {
    auto& tables = rooms_[room];
    for (int32_t number = 0; number < config_.tablesPerRoom; ++number) {
      tables.push_back(std::make_unique<CServerTable>(room, number));
    }
  }
  // Read before the match rooms are made, because each of them is given this start time.
  startMs_ = MatchClockMs();
  if (config_.match) {
    for (int32_t room : config_.matchRooms) {
      matchRooms_.try_emplace(room, room, *config_.match, startMs_);
    }
  }
}

// Kills the timers still pending for tables, held replies and match starts, so that none outlives
// the lobby. A table's timer id of 0 means none is armed.
CServerLobby::~CServerLobby() {
  for (auto* all : {&rooms_, &matchTables_}) {
    for (auto& [room, tables] : *all) {
      for (auto& table : tables) {
        if (table->timer()) plat::KillTimer(plat::kNoWindow, table->timer());
      }
    }
  }
  for (const auto& [timer, reply] : heldReplies_) plat::KillTimer(plat::kNoWindow, timer);
  for (const auto& [room, timer] : matchTimers_) plat::KillTimer(plat::kNoWindow, timer);
}

// Looks only among the rooms' own tables, not those in matchTables_. An unknown room or a number
// outside the vector gives null: with 4 tables, 0 to 3 are found, -1 and 4 are not.
CServerTable* CServerLobby::FindTable(int32_t roomId, int32_t table) {
  auto it = rooms_.find(roomId);
  if (it == rooms_.end() || table < 0 || table >= static_cast<int32_t>(it->second.size())) {
    return nullptr;
  }
  return it->second[static_cast<size_t>(table)].get();
}

void CServerLobby::Handle(const KslMessage& message) {
  const uint32_t token = message.envelope.token;
  const uint32_t code = message.record.Code();
  if (code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR) {
    if (message.record.NoticeKind() == KSL_NOTICE_FRAMED) {
      // The stream still frames, but the peer sent what no good client sends (a bad CRC or
      // cipher, a broken fragment): it loses its connection.
      KslLogPrintf("peer %u refused (%s): closed", token,
                   KslRefusalText(message.record.NoticeReason()));
      // Drop still has to run after this to clear the seat. Should another notice for the same
      // token follow, Drop finds no client and does nothing.
      wire_.ClosePeer(token);
    }
    Drop(token, code == KSL_REQ_PEER_CLOSED ? "closed" : "lost");
    return;
  }
  Request request;
  request.token = token;
  request.messageId = message.envelope.message_id;
  request.wantsReply = message.envelope.response_expected != 0;
  request.code = code;
  // A view that owns no bytes: a handler that needs the body after this call must copy it.
  request.body = message.record.Bytes();
  HandleRequest(request);
}

void CServerLobby::HandleRequest(const Request& request) {
  // The first request of a connection creates its empty record here. The reference survives other
  // insertions into the map, but not the erasure of this entry, so a handler must not use it after
  // dropping its own token.
  Client& client = clients_[request.token];
  // Comes before every check, so the control can answer even an unknown code, a short body or a
  // connection without a table.
  if (AnswerAsTold(request)) return;
  const Handler* handler = FindHandler(request.code);
  if (!handler) {
    Refuse(request, RSP_UNSUPPORTED, IsUnsupported(request.code) ? "not offered" : "unknown code");
    return;
  }
  if (request.body.size() < handler->min_body) {
    Refuse(request, RSP_FAILED,
           "body of " + std::to_string(request.body.size()) + " bytes, shorter than its record");
    return;
  }
  // Entered only tests for a table, so lookers-on pass too. A handler meant for seated players
  // must tell them apart itself.
  if (handler->needs_table && !client.Entered()) {
    Refuse(request, RSP_FAILED, "not at a table");
    return;
  }
  (this->*handler->run)(request, client);
}

void CServerLobby::Drop(uint32_t token, const char* why) {
  auto it = clients_.find(token);
  if (it == clients_.end()) return;
  // A copy, because the map entry is erased next while the table and chair are still needed below.
  Client client = it->second;
  clients_.erase(it);
  // Done before the test for a table, since a connection can be in a match room without sitting at
  // one.
  LeaveMatch(token);
  if (!client.Entered()) return;
  KslLogPrintf("user %d (peer %u) %s", client.userId, token, why);
  if (MatchOfTable(*client.table) != nullptr) {
    LeaveMatchTable(token, client);
    return;
  }
  online_.erase(client.userId);
  CServerTable& table = *client.table;
  if (client.lookOn || !table.Playing()) {
    Unseat(token, client);
    return;
  }
  // A player of a running game keeps the chair off line until the same user enters again.
  Seat& seat = table.seat(client.chair);
  // Only the token is cleared. The user id stays, so the chair is not free and its owner can be
  // recognised on return.
  seat.token = 0;
  MarkChair(table, client.chair, CHAIR_FLAG_OFFLINE, true);
  // An exit request ends with the player who asked. It must be cleared before CompleteExitVote,
  // which would otherwise count the answers to a request whose asker is gone.
  if (table.exitVote().chair == client.chair) table.exitVote() = {};
  const RequestHead head = HeadOf(client);
  NotifyTable(table, NTF_PLAYER_OFFLINE, BytesOf(head));
  CompleteExitVote(table);  // the dropped player's answer is no longer waited for
  // Does nothing if the game is no longer running, for example because the exit vote just ended
  // it.
  AbandonIfEmpty(table);
  DriveDeal(table);  // the server plays the chair from now on
}

// Works on a live entry of clients_ or on the copy Drop made. The client's userId is kept, so
// later refusals can still be logged under that user.
void CServerLobby::Unseat(uint32_t token, Client& client) {
  CServerTable& table = *client.table;
  if (client.lookOn) {
    table.RemoveLookOn(token);
    const RequestHead head = HeadOf(client);
    NotifyTable(table, NTF_LOOKON_LEAVE, BytesOf(head));
  } else {
    FreeSeat(table, client.chair);
    if (table.exitVote().chair == client.chair) table.exitVote() = {};
    PlayerLeftRecord left{};
    left.userId = client.userId;
    left.chair = client.chair;
    left.table = table.number();
    NotifyTable(table, NTF_PLAYER_LEFT, BytesOf(left));
    RefreshBoardsBetweenDeals(table);
    // Must follow FreeSeat: while the leaver still held the chair, it would count as a real
    // player's and keep the automatic ones seated.
    ReleaseAutomaticChairs(table);
  }
  // Cleared last, because HeadOf and the leaving record above read the table and chair from the
  // client.
  client.table = nullptr;
  client.chair = -1;
  client.lookOn = false;
}

// One player on line at any chair keeps the game going; lookers-on are not counted.
void CServerLobby::AbandonIfEmpty(CServerTable& table) {
  if (!table.Playing()) return;
  for (int chair = 0; chair < kChairs; ++chair) {
    if (table.seat(chair).Online()) return;
  }
  KslLogPrintf("room %d table %d: every player is off line, the game is given up", table.roomId(),
               table.number());
  EndGame(table);
}

// The order matters: the timer goes first so it cannot fire into a finished deal, and chairs are
// freed last because an off-line player keeps his for as long as the game runs.
void CServerLobby::EndGame(CServerTable& table) {
  StopTimer(table);  // a think time or the backstop of the deal given up
  table.EndGame();
  FreeOfflineChairs(table);
}

void CServerLobby::FreeOfflineChairs(CServerTable& table) {
  bool freed = false;
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& seat = table.seat(chair);
    if (seat.Free() || seat.Online()) continue;
    PlayerLeftRecord left{};
    // Filled before FreeSeat, since seat is a reference to the very record that FreeSeat resets.
    left.userId = seat.userId;
    left.chair = chair;
    left.table = table.number();
    FreeSeat(table, chair);
    NotifyTable(table, NTF_PLAYER_LEFT, BytesOf(left));
    freed = true;
  }
  // One refresh after the loop covers however many chairs were freed.
  if (freed) RefreshBoardsBetweenDeals(table);
}

// A single chair held by a non-automatic player, even one off line, stops the release. Otherwise
// all chairs are freed and the table's game ended, without a notice to the table.
void CServerLobby::ReleaseAutomaticChairs(CServerTable& table) {
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& seat = table.seat(chair);
    if (!seat.Free() && !seat.automatic) return;
  }
  for (int chair = 0; chair < kChairs; ++chair) FreeSeat(table, chair);
  table.EndGame();
}

// Resets the seat first so nothing of an earlier occupant remains. The connection's token is not
// set here, so the caller has to do that for a connected player.
void CServerLobby::TakeSeat(CServerTable& table, int chair, int32_t userId) {
  Seat& seat = table.seat(chair);
  seat = Seat{};
  seat.userId = userId;
  seat.playedForUser = playedForUsers_.count(userId) != 0;
  seated_[userId] = &table;
}

// The seated_ entry is erased while the seat still holds its user id. Freeing a chair that is
// already free changes nothing in seated_.
void CServerLobby::FreeSeat(CServerTable& table, int chair) {
  Seat& seat = table.seat(chair);
  if (!seat.Free()) seated_.erase(seat.userId);
  seat = Seat{};
}

// Without a table the head carries room 0 and table -1.
RequestHead CServerLobby::HeadOf(const Client& client) const {
  RequestHead head{};
  head.userId = client.userId;
  head.roomId = client.table ? client.table->roomId() : 0;
  head.table = client.table ? client.table->number() : -1;
  head.chair = client.chair;
  return head;
}

// All four fields must agree: a head naming table 2 from a client at table 3 is refused even if
// the rest fits. The refusal is already sent on false, so the caller just returns.
bool CServerLobby::HeadMatches(const Request& request, const Client& client,
                               const RequestHead& head) {
  const RequestHead own = HeadOf(client);
  if (head.userId == own.userId && head.roomId == own.roomId && head.table == own.table &&
      head.chair == own.chair) {
    return true;
  }
  Refuse(request, RSP_FAILED,
         "head names user " + std::to_string(head.userId) + " room " + std::to_string(head.roomId) +
             " table " + std::to_string(head.table) + " chair " + std::to_string(head.chair) +
             ", the seat is user " + std::to_string(own.userId) + " room " +
             std::to_string(own.roomId) + " table " + std::to_string(own.table) + " chair " +
             std::to_string(own.chair));
  return false;
}

void CServerLobby::Reply(const Request& request, uint32_t code, std::span<const uint8_t> data) {
  if (!request.wantsReply) return;  // nobody waits: an answer would be refused as unexpected
  // True means the reply is kept for a timer to send, so sending it here as well would answer the
  // same message twice.
  if (HoldReply(request, code, data)) return;
  wire_.SendResponse(request.token, request.messageId,
                     KslMakeMessageRecord(code, data.data(), data.size()));
}

int32_t CServerLobby::UserOf(const Request& request) const {
  const auto it = clients_.find(request.token);
  if (it != clients_.end() && it->second.userId != 0) return it->second.userId;
  // Every request record that names its user has it first, but the table message.
  const size_t at = request.code == REQ_TABLE_MESSAGE ? offsetof(TableMessageHead, senderId) : 0;
  int32_t user = 0;
  // A body too short for the id leaves the user at 0: at offset 0, 3 bytes give 0 and 4 bytes are
  // read. Copying avoids relying on the body's alignment.
  if (request.body.size() >= at + sizeof user) std::memcpy(&user, request.body.data() + at, 4);
  return user;
}

void CServerLobby::LogRefusal(const Request& request, uint32_t code, const std::string& why) {
  KslLogPrintf("request %u of peer %u (user %d) refused with %u: %s", request.code, request.token,
               UserOf(request), code, why.c_str());
}

// The reason goes only to the log; the peer gets the bare code. A request that wants no reply is
// still logged.
void CServerLobby::Refuse(const Request& request, uint32_t code, const std::string& why) {
  LogRefusal(request, code, why);
  Reply(request, code);
}

// Sends at once, without looking at holding_ or held_.
void CServerLobby::Notify(uint32_t token, uint32_t code, std::span<const uint8_t> data) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  wire_.SendRequest(token, envelope, KslMakeMessageRecord(code, data.data(), data.size()), nullptr,
                    nullptr, 0);
}

void CServerLobby::NotifyTable(const CServerTable& table, uint32_t code,
                               std::span<const uint8_t> data, uint32_t except) {
  for (uint32_t token : table.Audience()) {
    if (token != except) Notify(token, code, data);
  }
}

// Builds head and payload as one record. The length field counts the payload alone: 10 payload
// bytes give length 10 in a record of the head's size plus 10.
void CServerLobby::SendTableMessage(const CServerTable& table, int32_t senderId, int32_t code,
                                    std::span<const uint8_t> payload, uint32_t except) {
  std::vector<uint8_t> record(sizeof(TableMessageHead) + payload.size());
  TableMessageHead head{};
  head.roomId = table.roomId();
  head.senderId = senderId;
  head.code = code;
  head.length = static_cast<int32_t>(payload.size());
  std::memcpy(record.data(), &head, sizeof head);
  if (!payload.empty()) {
    std::memcpy(record.data() + sizeof head, payload.data(), payload.size());
  }
  NotifyTable(table, NTF_TABLE_MESSAGE, record, except);
}

}  // namespace vemo_server
