// One table of a room: its four seats, its lookers-on, its phase, and the place of the rules
// object that plays its deals. Seats are addressed by chair; a seat keeps its user while the
// player is off line, so the same user can take it back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/chrono.h"
#include "standin/server/server_records.h"

class CVemoRules;

namespace vemo_server {

class CTableDeal;
class IDealSink;

enum class TablePhase {
  kWaiting,  // players gather and press start
  kPlaying,  // every chair started: a deal runs until its result, or the game is aborted
};

struct Seat {
  int32_t userId = 0;  // 0: free
  uint32_t token = 0;  // the connection; 0 while the player is off line
  bool started = false;
  bool automatic = false;      // an automatic player of the server holds the chair
  bool playedForUser = false;  // the control asked the server to play the user's chair
  NetPlayerRecord record{};
  std::string levelName;  // the rules' title of the level after the last result; GBK
  std::chrono::steady_clock::time_point seatedAt{};

  bool Free() const { return userId == 0; }
  bool Online() const { return token != 0; }
  // The server plays the chair: an automatic player's, one the control hands it, or its player
  // is off line.
  bool PlayedByServer() const { return automatic || playedForUser || !Online(); }
};

struct LookOn {
  int32_t userId = 0;
  uint32_t token = 0;
  int chair = 0;  // the chair watched
};

// A looker-on's ask to see the hand of the chair he watches: pending until its player answers,
// then, when allowed, that looker-on gets the hand after each of the chair's plays until the
// deal ends.
struct ViewGrant {
  int32_t askerId = 0;
  uint32_t token = 0;
  int chair = 0;
  bool allowed = false;
};

// A forced-exit request waiting for the other players' answers.
struct ExitVote {
  int chair = -1;       // the requester; -1 when none is open
  uint32_t agreed = 0;  // bit per chair that agreed
};

class CServerTable {
 public:
  CServerTable(int32_t roomId, int32_t number);
  ~CServerTable();
  CServerTable(const CServerTable&) = delete;
  CServerTable& operator=(const CServerTable&) = delete;

  int32_t roomId() const { return roomId_; }
  int32_t number() const { return number_; }
  TablePhase phase() const { return phase_; }
  bool Playing() const { return phase_ == TablePhase::kPlaying; }

  Seat& seat(int chair) { return seats_[static_cast<size_t>(chair)]; }
  const Seat& seat(int chair) const { return seats_[static_cast<size_t>(chair)]; }
  // The chair held by the user, or -1.
  int ChairOf(int32_t userId) const;

  const std::vector<LookOn>& lookOns() const { return lookOns_; }
  bool AddLookOn(const LookOn& lookOn);  // false when all places are taken
  void RemoveLookOn(uint32_t token);

  // Every online connection at the table: players, then lookers-on.
  std::vector<uint32_t> Audience() const;

  bool AllStarted() const;
  bool HasFreeChair() const;
  // A chair of a person (not an automatic player) has pressed start.
  bool PersonStarted() const;
  // A deal starts: the phase becomes playing. The first deal of these four players makes the
  // rules object and the deal, whose notifications go to the sink; later deals continue them.
  // seed: the deals' shuffle seed, 0 for the system's random source.
  // auction: the rules object's banker plays alone and the deals open with bids.
  void BeginGame(std::unique_ptr<IDealSink> sink, uint64_t seed = 0, bool auction = false);
  // The deal has its result: back to waiting for the next start; the rules object stays.
  void EndDeal();
  // The game ends or is aborted: back to waiting, start marks and the rules object cleared.
  void EndGame();
  CVemoRules* rules() { return rules_.get(); }
  CTableDeal* deal() { return deal_.get(); }
  // The game thread's timer of the table: the wait before automatic players sit (while the
  // table waits), or a deal's think time or time-out backstop; 0: none.
  uintptr_t& timer() { return timer_; }
  // When the current wait for the players' moves runs out by the server's clock, and whether a
  // client's time-out has made its default choice already.
  std::chrono::steady_clock::time_point& waitEnds() { return waitEnds_; }
  bool& timeoutTaken() { return timeoutTaken_; }

  // The table state as one chair (or a looker-on of it) may see it, for an enter reply.
  std::vector<uint8_t> StateFor(int chair, bool lookOn);
  StartInfo StartInfoFor() const;

  ExitVote& exitVote() { return exitVote_; }
  // Cleared when the deal or the game ends; a looker-on who goes takes his along.
  std::vector<ViewGrant>& viewGrants() { return viewGrants_; }

 private:
  const int32_t roomId_;
  const int32_t number_;
  TablePhase phase_ = TablePhase::kWaiting;
  std::array<Seat, kChairs> seats_{};
  std::vector<LookOn> lookOns_;
  ExitVote exitVote_;
  std::vector<ViewGrant> viewGrants_;
  std::unique_ptr<CVemoRules> rules_;
  std::array<int32_t, kChairs> rulesUsers_{};  // the users the rules object was made for
  std::unique_ptr<IDealSink> sink_;
  std::unique_ptr<CTableDeal> deal_;
  uintptr_t timer_ = 0;
  std::chrono::steady_clock::time_point waitEnds_{};
  bool timeoutTaken_ = true;
};

}  // namespace vemo_server
