// The forced exit of a running game: a player asks, the other players answer; when every one
// of them online agrees, the leaver goes and the game is aborted for the rest. A player who
// leaves without asking goes the same way.
#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"
#include "standin/server/exit_penalty.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// Chairs whose agreement the exit of `leaver` needs: the other players on line.
uint32_t VotersFor(const CServerTable& table, int leaver) {
  uint32_t mask = 0;
  for (int chair = 0; chair < kChairs; ++chair) {
    // One bit per chair: if chair 0 wants to leave and chairs 1 and 3 are on line, the mask is
    // 0b1010. Chairs off line are left out, since nobody there could answer.
    if (chair != leaver && table.seat(chair).Online()) mask |= 1u << chair;
  }
  return mask;
}

}  // namespace

void CServerLobby::OnExitRequest(const Request& request, Client& client) {
  const ExitRequestRecord asked = *ReadRecord<ExitRequestRecord>(request.body);
  if (!HeadMatches(request, client, asked.head)) return;
  CServerTable& table = *client.table;
  if (!IsPlayer(client) || !table.Playing()) {
    Refuse(request, RSP_FAILED, "no running game to leave");
    return;
  }
  // A table holds one vote at a time; a chair of zero or more marks it as open.
  if (table.exitVote().chair >= 0) {
    Refuse(request, RSP_FAILED, "an exit request is open already");
    return;
  }
  // Replied before anything else, because with no voters the next step is ForcedExit, which
  // detaches this client from the table.
  Reply(request, RSP_SUCCESS);
  if (VotersFor(table, client.chair) == 0) {
    ForcedExit(table, client.chair, true);
    return;
  }
  table.exitVote() = ExitVote{client.chair, 0};
  ExitRequestRecord relayed{};
  relayed.head = HeadOf(client);
  plat::CopyField(relayed.reason, sizeof relayed.reason,
                  plat::FieldText(asked.reason, sizeof asked.reason));
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& seat = table.seat(chair);
    if (chair != client.chair && seat.Online()) {
      Notify(seat.token, NTF_EXIT_REQUEST, BytesOf(relayed));
    }
  }
}

void CServerLobby::OnExitAnswer(const Request& request, Client& client) {
  const HeadPairRecord answer = *ReadRecord<HeadPairRecord>(request.body);
  if (!HeadMatches(request, client, answer.head)) return;
  CServerTable& table = *client.table;
  ExitVote& vote = table.exitVote();
  // The asker cannot answer its own request, and the answer must name the asker's user id, so a
  // late answer meant for an earlier asker is refused.
  if (!IsPlayer(client) || vote.chair < 0 || vote.chair == client.chair ||
      table.seat(vote.chair).userId != answer.target) {
    Refuse(request, RSP_FAILED,
           "no exit request of user " + std::to_string(answer.target) + " to answer");
    return;
  }
  if (answer.value != 0 && answer.value != 1) {
    Refuse(request, RSP_FAILED, "answer " + std::to_string(answer.value));
    return;
  }
  Reply(request, RSP_SUCCESS);
  HeadPairRecord relayed{};
  relayed.head = HeadOf(client);
  relayed.target = answer.target;
  relayed.value = answer.value;
  NotifyTable(table, NTF_EXIT_ANSWER, BytesOf(relayed));
  // A single no closes the vote and the game goes on; after that a new request can be made.
  if (answer.value == 0) {
    vote = {};
    return;
  }
  vote.agreed |= 1u << client.chair;
  CompleteExitVote(table);
}

void CServerLobby::CompleteExitVote(CServerTable& table) {
  const ExitVote& vote = table.exitVote();
  if (vote.chair < 0 || !table.seat(vote.chair).Online()) return;
  // Counted afresh, so a voter who has gone off line is no longer waited for. With agreed 0b0010
  // and voters 0b1010 the vote stays open; once chair 3 drops, voters is 0b0010 and the exit goes
  // through. With no voters left it passes as well.
  const uint32_t voters = VotersFor(table, vote.chair);
  if ((vote.agreed & voters) == voters) ForcedExit(table, vote.chair, true);
}

void CServerLobby::ForcedExit(CServerTable& table, int chair, bool agreed) {
  // A reference into the table, so the token, the penalty and the user id are all used before
  // FreeSeat below.
  const Seat& seat = table.seat(chair);
  const uint32_t leaver = seat.token;
  const ExitPenalty penalty = ExitPenaltyFor(seat.record.silver);
  KslLogPrintf(
      "room %d table %d: user %d leaves %s, losing %d score and %d silver; the game is "
      "aborted",
      table.roomId(), table.number(), seat.userId,
      agreed ? "with the others' consent" : "without asking", penalty.score, penalty.silver);
  PlayerLeftRecord left{};
  left.userId = seat.userId;
  left.chair = chair;
  left.table = table.number();
  left.agreed = agreed ? 1 : 0;
  Notify(leaver, NTF_PLAYER_LEFT, BytesOf(left));
  PlayerLeftRecord aborted{};
  aborted.userId = seat.userId;
  aborted.chair = chair;
  aborted.forced = 1;
  // Penalties are amounts to lose, while the record carries changes, hence the sign: a penalty of
  // 10 is sent as -10.
  aborted.scoreChange = -penalty.score;
  aborted.silverChange = -penalty.silver;
  NotifyTable(table, NTF_GAME_ABORTED, BytesOf(aborted), leaver);

  auto it = clients_.find(leaver);
  if (it != clients_.end()) {
    Client& client = it->second;
    // The connection keeps its entry in clients_ but loses its table. Without this erase OnEnter
    // would refuse the user as already present.
    online_.erase(client.userId);
    client.table = nullptr;
    client.chair = -1;
  }
  // The notices have gone out by now, while the seat still held the leaver; only then are the
  // chair freed and the game ended for the rest.
  FreeSeat(table, chair);
  EndGame(table);
}

}  // namespace vemo_server
