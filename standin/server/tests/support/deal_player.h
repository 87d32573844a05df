// A test client that plays its chair of a running deal from the table state the server
// answers (201140): it passes the calls, hands over the first cards it may in the exchanges,
// buries the bottom as dealt, leads its first card (or tries a throw) and follows with the
// rules library's follow choice, as a client's own rules object would.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "rules/vemo/vemo_blocks.h"
#include "standin/server/tests/support/test_client.h"

namespace server_test {

inline constexpr uint32_t kTableState = 201140, kCallTrump = 222085, kReturnCards = 222090,
                          kTribute = 222092, kReturnTribute = 222096, kBury = 222060,
                          kPlayCards = 222070, kThrowFailed = 222075;
inline constexpr uint32_t kCallMade = 222185, kTrumpFixed = 222156, kCardsReturned = 222091,
                          kTributeGiven = 222093, kPlayStart = 225166, kCardsPlayed = 222170,
                          kThrowForced = 222175, kResult = 211080, kStateNote = 211160;

// The table state as one client sees it.
std::optional<TableStateBlock> AskState(TestClient& client);

struct Move {
  uint32_t code = 0;  // the request sent, 0 for none
  Body body{0};
};

class DealPlayer {
 public:
  explicit DealPlayer(TestClient& client) : client_(client) {}

  // The chair's move in the state, or none when it has nothing to do.
  Move Choose(const TableStateBlock& state) const;
  // A lead of the two highest cards of a side suit that make no pair, when the hand has one.
  std::optional<Move> ThrowLead(const TableStateBlock& state) const;
  Body PlayBody(const CardId* cards, int count) const;

  // Asks for the state and sends the chosen move; the reply code, 0 when there was nothing to
  // do. With tryThrows the leads are throws where the hand allows one.
  uint32_t Act(bool tryThrows = false);
  const Answer& lastAnswer() const { return last_; }
  TestClient& client() { return client_; }

  // Called with the state and the chosen move before the move is sent.
  std::function<void(const TableStateBlock&, const Move&)> beforeMove;

 private:
  TestClient& client_;
  Answer last_;
};

}  // namespace server_test
