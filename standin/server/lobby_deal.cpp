// The requests of a running deal, the automatic players of the chairs the server plays, and
// the time-out backstop behind the clients' own clocks.

#include <cstring>

#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/text/dbcs.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {

// Sends a deal's notifications to everyone at the table, each body built for its recipient;
// while a request is answered they wait until the reply is out.
class CServerLobby::TableSink : public IDealSink {
 public:
  // Both are kept by reference, so the lobby and the table must outlive the sink.
  TableSink(CServerLobby& lobby, CServerTable& table) : lobby_(lobby), table_(table) {}

  void Send(uint32_t code, const BodyFor& build) override {
    const auto deliver = [&](uint32_t token, int chair, bool lookOn) {
      std::vector<uint8_t> body = build(chair, lookOn);
      if (lobby_.holding_) {
        lobby_.held_.push_back({token, code, std::move(body)});
      } else {
        lobby_.Notify(token, code, body);
      }
    };
    for (int chair = 0; chair < kChairs; ++chair) {
      if (table_.seat(chair).Online()) deliver(table_.seat(chair).token, chair, false);
    }
    for (const LookOn& l : table_.lookOns()) deliver(l.token, l.chair, true);
    // A looker-on allowed to see the hand of the chair that played gets it again.
    if (code == NTF_CARDS_PLAYED) {
      // Built for no chair, just to read who played: the chair is the four bytes at offset 12. A
      // body under 16 bytes leaves it at -1.
      const std::vector<uint8_t> play = build(-1, true);
      int32_t chair = -1;
      if (play.size() >= 16) std::memcpy(&chair, play.data() + 12, 4);
      lobby_.SendViewedCards(table_, chair);
    }
  }

  void SendTo(int chair, uint32_t code, std::vector<uint8_t> body) override {
    // A chair without a connection is passed over silently, so the deal need not know who is on
    // line.
    if (chair < 0 || chair >= kChairs || !table_.seat(chair).Online()) return;
    const uint32_t token = table_.seat(chair).token;
    if (lobby_.holding_) {
      lobby_.held_.push_back({token, code, std::move(body)});
    } else {
      lobby_.Notify(token, code, body);
    }
  }

 private:
  CServerLobby& lobby_;
  CServerTable& table_;
};

namespace {

template <typename T>
T RecordOf(std::span<const uint8_t> body) {
  // Starts from zeros and copies no more than the body holds: a short body leaves the remaining
  // fields zero, and bytes beyond the record are ignored. Handlers for which the exact length
  // matters check it themselves.
  T record{};
  std::memcpy(&record, body.data(), std::min(sizeof(T), body.size()));
  return record;
}

}  // namespace

void CServerLobby::OnTableState(const Request& request, Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return;
  Reply(request, RSP_SUCCESS, client.table->StateFor(client.chair, client.lookOn));
}

// The common gate of the deal requests: the head must match the client, the client must be a
// player, and a deal must be running and not over. On null the handler returns without calling
// Answer.
CTableDeal* CServerLobby::DealOf(const Request& request, const Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return nullptr;
  if (!IsPlayer(client)) {
    Refuse(request, RSP_FAILED, "a looker-on does not play");
    return nullptr;
  }
  CTableDeal* deal = client.table->deal();
  if (!client.table->Playing() || !deal || deal->Over()) {
    Refuse(request, RSP_FAILED, "no deal runs at the table");
    return nullptr;
  }
  return deal;
}

void CServerLobby::Answer(const Request& request, const std::function<DealVerdict()>& move) {
  // While this is set, TableSink queues in held_ what the move sends. The requester therefore gets
  // the reply first and then the notifications, in the order the deal made them.
  holding_ = true;
  const DealVerdict verdict = move();
  holding_ = false;
  if (verdict.Accepted()) {
    Reply(request, verdict.code);
  } else {
    LogRefusal(request, verdict.code, verdict.why);
    Reply(request, verdict.code, verdict.data);
  }
  std::vector<HeldNotice> held;
  // Swapped into a local list, so held_ is empty again before the first notice goes out.
  held.swap(held_);
  for (const HeldNotice& n : held) Notify(n.token, n.code, n.data);
  // The client is looked up by its token; if it is gone or has no table, nothing is driven.
  // Driving comes last, so the moves of the server's chairs follow the notices of this move.
  const auto it = clients_.find(request.token);
  if (it != clients_.end() && it->second.table) DriveDeal(*it->second.table);
}

void CServerLobby::OnCallTrump(const Request& request, Client& client) {
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  const CallRecord call = RecordOf<CallRecord>(request.body);
  Answer(request, [&] { return deal->Call(client.chair, call); });
}

void CServerLobby::OnReturnCards(const Request& request, Client& client) {
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  const ReturnCardsRecord returned = RecordOf<ReturnCardsRecord>(request.body);
  Answer(request, [&] { return deal->ReturnCards(client.chair, returned); });
}

void CServerLobby::OnTribute(const Request& request, Client& client) {
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  const TributeRequest tribute = RecordOf<TributeRequest>(request.body);
  Answer(request, [&] { return deal->Exchange(client.chair, tribute, false); });
}

void CServerLobby::OnReturnTribute(const Request& request, Client& client) {
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  const TributeRequest tribute = RecordOf<TributeRequest>(request.body);
  // Shares Exchange with OnTribute; the last argument alone tells a returned tribute from a given
  // one.
  Answer(request, [&] { return deal->Exchange(client.chair, tribute, true); });
}

void CServerLobby::OnBury(const Request& request, Client& client) {
  const BuryRecord bury = RecordOf<BuryRecord>(request.body);
  // The count is checked before it enters the size sum, so a negative one never reaches the
  // unsigned multiplication. The body must end exactly after its cards: with 3 cards, 12 bytes
  // past the offset of the card array. This comes before DealOf, so a malformed body is refused
  // whatever the table is doing.
  if (bury.cardCount < 0 || bury.cardCount > kVemoBottomCards ||
      request.body.size() != offsetof(BuryRecord, cards) + 4u * bury.cardCount) {
    Refuse(request, RSP_FAILED,
           "count " + std::to_string(bury.cardCount) + " in " +
               std::to_string(request.body.size()) + " bytes");
    return;
  }
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  Answer(request, [&] { return deal->Bury(client.chair, bury); });
}

void CServerLobby::OnPlayCards(const Request& request, Client& client) {
  const PlayRecord play = RecordOf<PlayRecord>(request.body);
  // As for burying, but at least one card is needed: a play of 5 cards must be the head plus 20
  // bytes.
  if (play.play.cardCount < 1 || play.play.cardCount > kMaxPlayCards ||
      request.body.size() != kPlayRecordHeadSize + 4u * play.play.cardCount) {
    Refuse(request, RSP_FAILED,
           "count " + std::to_string(play.play.cardCount) + " in " +
               std::to_string(request.body.size()) + " bytes");
    return;
  }
  CTableDeal* deal = DealOf(request, client);
  if (!deal) return;
  Answer(request, [&] { return deal->Play(client.chair, play); });
}

// ---- Starting, automatic players and the backstop ---------------------------------------------

void CServerLobby::FillAfterStart(CServerTable& table) {
  if (!config_.autoFill) return;
  if (config_.autoFillWaitSeconds == 0) {
    // Only fills the chairs; beginning the deal is left to the caller. The delayed branch below
    // has no caller left to do it and calls BeginDeal itself.
    FillFreeChairs(table);
    return;
  }
  // The wait runs from the first start; others may still enter and start meanwhile.
  if (table.timer() || !table.HasFreeChair()) return;
  const uint32_t ms = static_cast<uint32_t>(config_.autoFillWaitSeconds) * 1000u;
  ArmTimer(table, ms, [this, &table] {
    // Those who started may have left in the meantime.
    if (table.Playing() || !table.PersonStarted()) return;
    FillFreeChairs(table);
    if (table.AllStarted()) BeginDeal(table);
  });
}

void CServerLobby::FillFreeChairs(CServerTable& table) {
  for (int chair = 0; chair < kChairs; ++chair) {
    Seat& seat = table.seat(chair);
    if (!seat.Free()) continue;
    seat = Seat{};
    // Chair 0 becomes -1 and chair 2 becomes -3. OnEnter refuses ids of zero or less, so no client
    // can enter under such an id.
    seat.userId = -(chair + 1);  // no user of the hall has such an id
    seat.automatic = true;
    seat.started = true;
    seat.record.userId = seat.userId;
    seat.record.table = table.number();
    seat.record.chair = chair;
    seat.record.score = 1000;
    plat::CopyField(seat.record.name, sizeof seat.record.name, "电脑" + std::to_string(chair + 1));
    // Seated goes out before started, the same order in which a person's chair would change.
    NotifyTable(table, NTF_PLAYER_SEATED, BytesOf(seat.record));
    HeadPairRecord started{};
    started.head.userId = seat.userId;
    started.head.roomId = table.roomId();
    started.head.table = table.number();
    started.head.chair = chair;
    NotifyTable(table, NTF_PLAYER_STARTED, BytesOf(started.head));
  }
}

void CServerLobby::BeginDeal(CServerTable& table) {
  KslLogPrintf("room %d table %d: every chair started, the deal begins", table.roomId(),
               table.number());
  // With a positive seed each table gets its own repeatable value: seed 7, room 12 and table 3
  // give 7 + 12000 + 3 = 12010. A seed of zero or less is passed on as 0.
  const uint64_t seed = config_.seed > 0 ? static_cast<uint64_t>(config_.seed) +
                                               table.roomId() * 1000u + table.number()
                                         : 0;
  table.BeginGame(std::make_unique<TableSink>(*this, table), seed, AuctionRoom(table.roomId()));
  // The game has to exist before its deal can start, so a refused start is undone with EndGame and
  // nothing is driven.
  if (!table.deal()->Start()) {
    KslLogPrintf("room %d table %d: the rules refuse to start, the game is given up",
                 table.roomId(), table.number());
    table.EndGame();
    return;
  }
  DriveDeal(table);
}

// A table has a single timer slot, shared by the wait for free chairs, the thinking pause and the
// backstop. Arming one therefore cancels whichever was pending.
void CServerLobby::ArmTimer(CServerTable& table, uint32_t ms, std::function<void()> fire) {
  if (table.timer()) plat::KillTimer(plat::kNoWindow, table.timer());
  table.timer() = plat::SetTimer(
      plat::kNoWindow, 0, ms,
      [this, &table, fire = std::move(fire)](plat::HWND, plat::UINT, uintptr_t id, uint32_t) {
        plat::KillTimer(plat::kNoWindow, id);
        // An id that no longer matches the slot belongs to a replaced timer and does nothing. The
        // slot is cleared before fire runs, because fire may arm the next timer and its id must
        // not be overwritten.
        if (table.timer() != id) return;
        table.timer() = 0;
        fire();
      });
}

void CServerLobby::StopTimer(CServerTable& table) {
  if (table.timer()) {
    plat::KillTimer(plat::kNoWindow, table.timer());
    table.timer() = 0;
  }
}

// Moves the deal on after any change: plays the chairs the server plays until a person must act or
// the deal is over, then books the result or arms the backstop. It stops the old timer first, so
// each call starts the current wait afresh.
void CServerLobby::DriveDeal(CServerTable& table) {
  StopTimer(table);
  CTableDeal* deal = table.deal();
  if (!table.Playing() || !deal) return;
  // Every move ends a phase step, so a deal takes a bounded number of them.
  for (int moves = 0; moves < 1000 && !deal->Over(); ++moves) {
    // One bit for each chair whose move is awaited: 0b0101 means chairs 0 and 2. The lowest of
    // them that the server plays moves first, and the mask is read again after each move.
    const uint32_t actors = deal->Actors();
    int chair = -1;
    for (int c = 0; c < kChairs && chair < 0; ++c) {
      if ((actors & (1u << c)) && table.seat(c).PlayedByServer()) chair = c;
    }
    if (chair < 0) break;
    // With a thinking time only one move is made per timer. The callback calls DriveDeal again,
    // which picks the next chair, so the loop does not go round in this mode.
    if (config_.thinkMs > 0) {
      ArmTimer(table, static_cast<uint32_t>(config_.thinkMs), [this, &table, chair] {
        if (table.deal() && table.deal()->ActFor(chair)) DriveDeal(table);
      });
      return;
    }
    if (!deal->ActFor(chair)) {
      KslLogPrintf(
          "room %d table %d: the automatic player of chair %d has no move (status %#x): %s",
          table.roomId(), table.number(), chair, table.rules()->GetStatus(),
          deal->lastRefusal().c_str());
      // Leaves the loop but not the method: the chair is still awaited, so the backstop armed
      // below will choose for it.
      break;
    }
  }
  if (deal->Over()) {
    KslLogPrintf("room %d table %d: deal %d over", table.roomId(), table.number(), deal->deals());
    ApplyResult(table, deal->lastResult().table);
    table.EndDeal();
    // A match table is handed to its match, and its off-line chairs are not freed here.
    if (CMatchRoom* match = MatchOfTable(table)) {
      OnMatchDealOver(*match, table);
      return;
    }
    FreeOfflineChairs(table);
    return;
  }
  if (deal->Actors() == 0) return;
  // Two limits for one wait. From waitEnds on, TimeOutFrom accepts a client's own report; the
  // timer adds the grace on top. With a phase wait of 20 s and a grace of 5 s, reports count from
  // 20 s and the server steps in at 25 s. Clearing timeoutTaken allows one report for the new
  // wait.
  table.waitEnds() =
      std::chrono::steady_clock::now() + std::chrono::seconds(deal->PhaseWaitSeconds());
  table.timeoutTaken() = false;
  const int seconds = deal->PhaseWaitSeconds() + config_.graceSeconds;
  ArmTimer(table, static_cast<uint32_t>(seconds) * 1000u, [this, &table] { TimeOut(table); });
}

void CServerLobby::TimeOut(CServerTable& table) {
  CTableDeal* deal = table.deal();
  if (!table.Playing() || !deal) return;
  // Read once before the loop, so a chair that becomes due only through these default moves is not
  // defaulted in the same pass.
  const uint32_t actors = deal->Actors();
  for (int chair = 0; chair < kChairs; ++chair) {
    if (!(actors & (1u << chair))) continue;
    KslLogPrintf("room %d table %d: chair %d did not act in time, the server chooses for it",
                 table.roomId(), table.number(), chair);
    deal->DefaultFor(chair);
  }
  DriveDeal(table);
}

}  // namespace vemo_server
