// Whole deals played by four automatic players (CVemoAutoPlayer, which makes every choice)
// through the rules objects alone: the start, the calls and the trump, returned cards, tribute
// and return tribute, the bury, the tricks, the result and the next deal. The steps that a game
// server decides itself are the shared ones of deal_steps.h; the latest caller answers each
// earlier caller in turn, from the chair after it. The joker auction is not held (these rules
// never enter it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rules/vemo/auto_player.h"
#include "rules/vemo/vemo_rules.h"

struct DealSummary {
  int gameNumber = 0;
  int banker = -1;
  int trump = kNoTrump;
  int level = 0;  // the deal's level, 1 = two .. 13 = ace
  int tricks = 0;
  int tractorLeads = 0;      // tractor leads that stood
  int fiveTenKingLeads = 0;  // 5-10-K leads that stood
  int throwsAccepted = 0;    // multi-combination leads that stood (tractors and 5-10-K included)
  int throwsFailed = 0;      // failed throws, their forced part played instead
  int ruffedThrows = 0;      // throws won by a ruff
  int returnedCalls = 0;     // earlier calls answered with returned cards
  int tributeCards = 0;      // cards given as tribute
  int trickPoints = 0;       // points taken in tricks, the last trick's included
  int bottomPoints = 0;      // points of the 8 bottom cards at the end
  ResultBlock result{};
  std::string text;  // GBK
};

// Seats four players at chairs 0..3, user ids firstUserId.. in chair order, each with score.
void SeatPlayers(CVemoRules& rules, int firstUserId, int score);

class CVemoDealDriver {
 public:
  // options: the rules objects' option word (the game server's by default).
  explicit CVemoDealDriver(uint64_t seed, int32_t options = kServerRuleOptions);

  // Plays the next deal. False when the rules refused a move the players chose (never for a
  // sound rules object); error() says which.
  bool PlayDeal(DealSummary* summary);

  CVemoRules& Rules() { return rules_; }
  const std::string& error() const { return error_; }

  // Called after every move that changes the deal, with a short name of the move.
  using MoveObserver = std::function<void(CVemoRules&, const char* move)>;
  void SetMoveObserver(MoveObserver observer) { observer_ = std::move(observer); }

 private:
  bool Fail(const std::string& what);
  void Moved(const char* move);
  CVemoAutoPlayer PlayerAt(int chair) { return CVemoAutoPlayer(rules_, chair); }
  bool PlayCalls();
  bool ReturnCards();
  bool ExchangeTribute(DealSummary& summary);
  bool Bury();
  bool PlayTricks(DealSummary& summary);

  CVemoRules rules_;
  ResultBlock lastResult_{};
  bool started_ = false;
  MoveObserver observer_;
  std::string error_;
};

// One readable line (GBK) for a played deal.
std::string FormatDealSummary(const DealSummary& summary);
