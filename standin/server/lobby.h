// Everything the game thread keeps: the rooms with their tables, the connections and where each
// sits, and the handlers of the requests. A connection's seat is the truth for every request
// after it entered: the user, table and chair named in a body must agree with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/conn/ksl_record.h"
#include "platform/time/chrono.h"
#include "standin/server/safe_box.h"
#include "standin/server/match_room.h"
#include "standin/server/server_config.h"
#include "standin/server/server_control.h"
#include "standin/server/table.h"

class CKslServer;
struct TableResult;

namespace vemo_server {

struct DealVerdict;

// One received request as the handlers see it.
struct Request {
  uint32_t token = 0;
  uint32_t messageId = 0;
  bool wantsReply = false;
  uint32_t code = 0;
  std::span<const uint8_t> body;
};

// Where a connection is; nothing until it entered a table.
struct Client {
  int32_t userId = 0;
  CServerTable* table = nullptr;
  int chair = -1;  // a looker-on's watched chair
  bool lookOn = false;

  bool Entered() const { return table != nullptr; }
};

class CServerLobby {
 public:
  // Replies and notifications go out through the server.
  CServerLobby(const ServerConfig& config, CKslServer& wire);
  ~CServerLobby();
  CServerLobby(const CServerLobby&) = delete;
  CServerLobby& operator=(const CServerLobby&) = delete;

  // A message or a notice of the library, on the game thread.
  void Handle(const KslMessage& message);

  CServerTable* FindTable(int32_t roomId, int32_t table);

  // Applies a command of the loopback control (lobby_control.cpp): empty when done, else why not.
  std::string Control(const ControlCommand& command);
  // The server plays the user's chair, now and whenever the user sits again (lobby_autoplay.cpp).
  std::string PlayForUser(int32_t user_id);

 private:
  struct Handler;
  class TableSink;
  struct CannedReply {
    uint32_t code;
    std::vector<uint8_t> data;
  };
  struct HeldReply {
    uint32_t token;
    uint32_t messageId;
    uint32_t code;
    std::vector<uint8_t> data;
  };
  struct HeldNotice {
    uint32_t token;
    uint32_t code;
    std::vector<uint8_t> data;
  };
  static const Handler* FindHandler(uint32_t code);

  void HandleRequest(const Request& request);
  // The connection is gone (closed by its peer, by the library or by the server).
  void Drop(uint32_t token, const char* why);
  // Takes the client out of its table, telling the others; the seat is freed.
  void Unseat(uint32_t token, Client& client);
  void TakeSeat(CServerTable& table, int chair, int32_t userId);
  void FreeSeat(CServerTable& table, int chair);
  // A playing table whose players are all off line is given up.
  void AbandonIfEmpty(CServerTable& table);
  // The game ends: the table waits again, and the chairs of players off line are freed.
  void EndGame(CServerTable& table);
  // Between games a chair whose player is off line is nobody's: it is freed and the table told.
  void FreeOfflineChairs(CServerTable& table);
  // A table whose last player left lets its automatic players go.
  void ReleaseAutomaticChairs(CServerTable& table);

  // ---- Handlers (lobby_requests.cpp, lobby_enter.cpp, lobby_exit.cpp) ----
  void OnEnter(const Request& request, Client& client);
  void EnterAsLookOn(const Request& request, Client& client, const EnterRecord& enter,
                     CServerTable& table);
  void EnterAsPlayer(const Request& request, Client& client, const EnterRecord& enter,
                     CServerTable& table);
  void OnCheckVersion(const Request& request, Client& client);
  void OnPulse(const Request& request, Client& client);
  void OnClientState(const Request& request, Client& client);
  void OnStart(const Request& request, Client& client);
  // A player whose seat carries less than the room's least silver or more than its most does
  // not start: refused with the silver and the limit; true when it fits.
  bool SilverFitsRoom(const Request& request, const CServerTable& table, const Seat& seat);
  void OnChat(const Request& request, Client& client);
  void OnCallPlayer(const Request& request, Client& client);
  void OnTableMessage(const Request& request, Client& client);
  // ---- Showing a hand to a looker-on (lobby_view_cards.cpp) ----
  void OnViewCardsAsk(const Request& request, Client& client);
  void OnViewCardsAnswer(const Request& request, Client& client);
  // The chair's hand to every looker-on allowed to see it; after the reply while one is sent.
  void SendViewedCards(CServerTable& table, int chair);
  bool IsAnonymousRoom(int32_t roomId) const;

  void OnCheckLeave(const Request& request, Client& client);
  void OnLeave(const Request& request, Client& client);
  void OnExitRequest(const Request& request, Client& client);
  void OnExitAnswer(const Request& request, Client& client);
  // Ends an open exit request once every other player on line has agreed.
  void CompleteExitVote(CServerTable& table);
  // The chair's player leaves the running game, which ends for the rest; he loses the exit
  // penalty (exit_penalty.h) whether the others agreed or not.
  void ForcedExit(CServerTable& table, int chair, bool agreed);
  // ---- The next table (lobby_next_table.cpp) ----
  // In rooms that offer it, moves a waiting player to the next table with a free chair.
  void OnNextTable(const Request& request, Client& client);
  // The table's start information with the room's idle seconds.
  StartInfo StartInfoOf(const CServerTable& table) const;

  // ---- Deals (lobby_deal.cpp) ----
  void OnTableState(const Request& request, Client& client);
  void OnCallTrump(const Request& request, Client& client);
  void OnReturnCards(const Request& request, Client& client);
  void OnTribute(const Request& request, Client& client);
  void OnReturnTribute(const Request& request, Client& client);
  void OnBury(const Request& request, Client& client);
  void OnPlayCards(const Request& request, Client& client);
  // ---- Auction tables (lobby_auction.cpp) ----
  void OnBid(const Request& request, Client& client);
  void OnTrumpCard(const Request& request, Client& client);
  // The deal of an auction table, else refused: not offered at other tables.
  CTableDeal* AuctionDealOf(const Request& request, const Client& client);
  bool AuctionRoom(int32_t roomId) const;
  // The request's player at a table whose deal runs, else refused.
  CTableDeal* DealOf(const Request& request, const Client& client);
  // Answers a move: its notifications go out after the reply.
  void Answer(const Request& request, const std::function<DealVerdict()>& move);
  // Every chair's player has started: the next deal begins.
  void BeginDeal(CServerTable& table);
  // A player started: with the AutoFill setting automatic players take the chairs still free,
  // at once or once the table's first start has waited AutoFillWait.
  void FillAfterStart(CServerTable& table);
  // Automatic players take the table's free chairs.
  void FillFreeChairs(CServerTable& table);
  // Moves the chairs the server plays; then waits for the others, up to the phase's wait
  // and the grace, before making their default choices.
  void DriveDeal(CServerTable& table);
  void ArmTimer(CServerTable& table, uint32_t ms, std::function<void()> fire);
  void StopTimer(CServerTable& table);
  void TimeOut(CServerTable& table);

  // ---- The chairs' marks and the table messages the server acts on (lobby_chair_marks.cpp) ----
  // Sets or clears a chair flag of the rules object, which the table state carries.
  void MarkChair(CServerTable& table, int chair, int32_t flag, bool on);
  // After a relayed table message: the auto-play mark, a time-out, a return on line.
  void ActOnTableMessage(CServerTable& table, const Client& client, int32_t code);
  // A client's clock ran out: once its chair's wait has run out too, the server chooses now.
  void TimeOutFrom(CServerTable& table, int chair);
  // The boards' refresh (211300) to the table while it waits between deals.
  void RefreshBoardsBetweenDeals(CServerTable& table);

  // ---- The safe box (lobby_safe_box.cpp) ----
  // The balance (200040) or a challenge for the next withdrawal (200043).
  void OnSafeBoxQuery(const Request& request, Client& client);
  // A withdrawal (200041) or a deposit (200042) of a waiting player; the table hears the
  // seat's new silver.
  void OnSafeBoxTransfer(const Request& request, Client& client);

  // ---- The players' records (lobby_player_info.cpp) ----
  // A deal's result moves the seats' scores and levels; the table is sent the list of its
  // seats' scores, silver and levels as the server has them (211030).
  void ApplyResult(CServerTable& table, const TableResult& result);

  // ---- The control's answers and holds (lobby_control.cpp) ----
  // Answers the request as the control says instead of serving it; false when it says nothing.
  bool AnswerAsTold(const Request& request);
  // Keeps the reply back while its request's code is held; false when it is not.
  bool HoldReply(const Request& request, uint32_t code, std::span<const uint8_t> data);
  void SendHeldReply(uintptr_t timer);

  // ---- The tournament room (lobby_match.cpp) ----
  void OnEnterMatch(const Request& request, Client& client);
  void OnMatchSignUp(const Request& request, Client& client);
  void OnMatchGiveUp(const Request& request, Client& client);
  void OnMatchReady(const Request& request, Client& client);
  void OnMatchTableCheck(const Request& request, Client& client);
  void OnQueryPlayer(const Request& request, Client& client);
  // The room the connection entered as the user, else null (and the request refused).
  CMatchRoom* MatchRoomOf(const Request& request, int32_t user, int32_t room_id);
  // The start is armed once, on the game thread, by the room's first entry.
  void ArmMatchStart(CMatchRoom& room);
  void StartMatch(CMatchRoom& room);
  // The control's: every waiting match's clock jumps to its start, which runs at once.
  void StartMatchesNow();
  void NotifyMatchRoom(const CMatchRoom& room, uint32_t code, std::span<const uint8_t> data);
  // The connection of the user at a table, else in a match room.
  std::optional<uint32_t> TokenOfUser(int32_t user) const;
  // A connection that is gone leaves the match room it entered.
  void LeaveMatch(uint32_t token);
  // The steady clock in milliseconds, which the match clock runs on.
  static int64_t MatchClockMs();
  // ---- The match's tables and deals (lobby_match_deals.cpp) ----
  // At the start: the arranged tables are made and their chairs given to their users; the
  // chairs of automatic players and of users gone from the room are not waited for.
  void SeatMatchTables(CMatchRoom& room);
  // The table the match gave the user, else null.
  CServerTable* MatchTableOf(const CMatchRoom& room, int32_t user);
  // The match whose table it is, else null (a table of the room's own).
  CMatchRoom* MatchOfTable(const CServerTable& table);
  // The ready player sits at the chair the match gave him; with every chair taken the table's
  // first deal begins.
  void TakeMatchChair(uint32_t token, Client& client, CMatchRoom& room, CServerTable& table);
  void BeginMatchDeal(CMatchRoom& room, CServerTable& table);
  // The table's deal has its result: the ranking, the board text, the next deal or the
  // table's end, and after the last table the match's.
  void OnMatchDealOver(CMatchRoom& room, CServerTable& table);
  void EndMatch(CMatchRoom& room);
  // To the room's connections of users signed up.
  void NotifyMatchPlayers(const CMatchRoom& room, uint32_t code, std::span<const uint8_t> data);
  // The player's connection is gone or left: the server plays the chair to the match's end.
  void LeaveMatchTable(uint32_t token, Client& client);

  // ---- Checks and sending ----
  // The head names this client's user, room, table and chair; else refused with RSP_FAILED.
  bool HeadMatches(const Request& request, const Client& client, const RequestHead& head);
  RequestHead HeadOf(const Client& client) const;
  bool IsPlayer(const Client& client) const { return client.Entered() && !client.lookOn; }
  // Answers the request when it waits for an answer.
  void Reply(const Request& request, uint32_t code, std::span<const uint8_t> data = {});
  // The user a request comes from: the connection's once it entered, else the one the body names.
  int32_t UserOf(const Request& request) const;
  void LogRefusal(const Request& request, uint32_t code, const std::string& why);
  // Logs the refusal with its reason and answers the code.
  void Refuse(const Request& request, uint32_t code, const std::string& why);
  // The room's advert page and system message (its settings' section) to a client that entered.
  void SendRoomTexts(uint32_t token, int32_t room_id);
  void Notify(uint32_t token, uint32_t code, std::span<const uint8_t> data);
  // The control's silver change and amulet records to everyone at the user's table
  // (lobby_chat_records.cpp): empty when sent, else why not.
  std::string NotifySilverChange(const ControlCommand& command);
  std::string NotifyAmulet(const ControlCommand& command);
  // To everyone online at the table but `except` (0: nobody left out).
  void NotifyTable(const CServerTable& table, uint32_t code, std::span<const uint8_t> data,
                   uint32_t except = 0);
  void SendTableMessage(const CServerTable& table, int32_t senderId, int32_t code,
                        std::span<const uint8_t> payload, uint32_t except = 0);

  const ServerConfig config_;
  CKslServer& wire_;
  std::unordered_map<int32_t, std::vector<std::unique_ptr<CServerTable>>> rooms_;
  std::unordered_map<uint32_t, Client> clients_;
  std::unordered_map<int32_t, uint32_t> online_;  // user id -> the token that entered with it
  std::unordered_map<int32_t, const CServerTable*> seated_;  // user id -> the table of its chair
  CSafeBoxes safeBoxes_;
  std::unordered_set<int32_t> playedForUsers_;  // the control's autoplay users
  bool holding_ = false;  // a request is answered: its deal notifications wait in held_
  std::vector<HeldNotice> held_;
  // The control's: delays of replies and answers by request code, replies kept back by timer.
  std::unordered_map<uint32_t, uint32_t> holdMs_;
  std::unordered_map<uint32_t, CannedReply> canned_;
  std::unordered_map<uintptr_t, HeldReply> heldReplies_;
  std::unordered_map<int32_t, CMatchRoom> matchRooms_;  // by room id
  std::unordered_map<int32_t, uintptr_t> matchTimers_;  // a room's start, until it fired
  // The tables each match arranged at its start, by room id.
  std::unordered_map<int32_t, std::vector<std::unique_ptr<CServerTable>>> matchTables_;
  int64_t startMs_ = 0;  // the steady clock at the lobby's making
};

}  // namespace vemo_server
