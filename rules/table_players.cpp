// Table base: construction, players and lookers-on, chairs, teams and seat names.
#include <algorithm>
#include <cstring>

#include "platform/text/dbcs.h"
#include "platform/time/clock.h"
#include "rules/table_rules.h"

namespace {

constexpr const char* kChairMarks[kMaxChairs] = {"【甲】", "【乙】", "【丙】", "【丁】",
                                                 "【戊】", "【己】", "【庚】", "【辛】"};

// Clamps the count stored in the record to 0..8, because seats has 8 entries although present has
// 13; the loops over a list rely on this bound.
int SeatCountOf(const SeatList* list) {
  return std::clamp(static_cast<int>(list->seatCount), 0, kSeatListMaxSeats);
}

}  // namespace

// chairs_ is clamped to 1..8 here, so the fixed per-chair arrays are large enough and the
// divisions by chairs_ in the chair arithmetic never meet zero.
CTableRules::CTableRules(int roomId, int tableId, int levelFactor, int chairs, int options,
                         int tableWord, int)
    : roomId_(roomId),
      tableId_(tableId),
      levelFactor_(levelFactor),
      chairs_(std::clamp(chairs, 1, kMaxChairs)),
      options_(options),
      tableWord_(tableWord) {
  // teams_ has no initialiser in the class, so it gets its "no team" value of -1 here.
  std::fill(std::begin(teams_), std::end(teams_), -1);
  CTableRules::Reset(1);
  CTableRules::ClearTableRecord();
  for (PlayerRecord& copy : copiedPlayers_) copy = PlayerRecord{};
}

CTableRules::~CTableRules() {
  users_.clear();
  for (auto& users : chairUsers_) users.clear();
}

// Outside a StepTime every call reads the clock. Inside one, the first call reads it and later
// calls reuse that value until the outermost scope closes and clears stepTimeRead_.
uint32_t CTableRules::Now() const {
  if (stepDepth_ == 0) return plat::GetTickCount();
  if (!stepTimeRead_) {
    stepTime_ = plat::GetTickCount();
    stepTimeRead_ = true;
  }
  return stepTime_;
}

// Clears the seat's pointer and state but leaves users_ alone: the record and the attached
// lookers-on's records stay owned by the map, so a caller that wants them gone must erase them
// itself.
void CTableRules::ResetChair(int chair) {
  if (!ValidChair(chair)) return;
  chairPlayer_[chair] = nullptr;
  chairOwnerData_[chair] = nullptr;
  chairUsers_[chair].clear();
  teams_[chair] = -1;
  chairWordA_[chair] = 0;
  chairWordB_[chair] = 0;
  std::fill(std::begin(agreement_[chair]), std::end(agreement_[chair]), 0);
  departed_[chair] = 0;
  thinkTime_[chair] = 0;
  lastActionTick_[chair] = 0;
  chairCounter_[chair] = 0;
  chairFlags_[chair] = 0;
  sitOutCounter_[chair] = 0;
}

void CTableRules::ResetAll() { Reset(1); }

// ---- Players ----------------------------------------------------------------------------------

int CTableRules::AddPlayer(std::unique_ptr<PlayerRecord>& record) {
  if (!record) return -1;
  const int chair = record->chair;
  // All refusals come before the record is moved, which is what leaves it with the caller on -1.
  if (!ValidChair(chair) || GetPlayerCount() >= chairs_ || chairPlayer_[chair]) return -1;
  auto old = users_.find(record->userId);
  // The id may already have a record, for instance as a looker-on who now sits down. Storing the
  // new record destroys the old one, so a seat still pointing to it must be emptied first or it
  // would dangle.
  if (old != users_.end()) {
    for (PlayerRecord*& seated : chairPlayer_) {
      if (seated == old->second.get()) seated = nullptr;
    }
  }
  // The seat holds a plain pointer and users_ owns the record. Moving the unique_ptr does not move
  // the record itself, so the address taken here stays valid.
  chairPlayer_[chair] = record.get();
  chairFlags_[chair] &= ~CHAIR_FLAG_READY;
  users_[record->userId] = std::move(record);
  return GetPlayerCount();
}

int CTableRules::AddVisitor(std::unique_ptr<PlayerRecord>& record) {
  if (!record || !ValidChair(record->chair)) return -1;
  const int chair = record->chair;
  const int32_t userId = record->userId;
  auto old = users_.find(userId);
  if (old != users_.end()) {
    for (PlayerRecord*& seated : chairPlayer_) {
      if (seated == old->second.get()) seated = nullptr;
    }
  }
  // record is empty after this move, hence the copies of chair and userId above. No seat pointer
  // is set, and the returned size counts players and lookers-on together.
  users_[userId] = std::move(record);
  chairUsers_[chair].insert(userId);
  return static_cast<int>(users_.size());
}

int CTableRules::RemovePlayer(int32_t userId, std::unique_ptr<PlayerRecord>* keep) {
  auto it = users_.find(userId);
  if (it == users_.end()) return -1;
  // The seat is found by the record itself: its chair word may have changed since it sat down.
  int chair = it->second->chair;
  bool seatedHere = false;
  for (int c = 0; c < kMaxChairs; ++c) {
    if (chairPlayer_[c] != it->second.get()) continue;
    chairPlayer_[c] = nullptr;
    chair = c;
    seatedHere = true;
  }
  // Taken out of the map before the erase so that keep can receive it; without keep it is
  // destroyed when the function returns.
  std::unique_ptr<PlayerRecord> record = std::move(it->second);
  users_.erase(it);
  if (keep) *keep = std::move(record);
  // Skipped for a looker-on: resetting the chair it watches would wipe the state of the player
  // sitting there.
  if (seatedHere) ResetChair(chair);
  return chair;
}

// Drops the record wherever it is seated, but detaches the id only from the given chair. Unlike
// RemovePlayer, it does not reset flags, team or other chair state.
void CTableRules::RemoveUserFromChair(int32_t userId, int chair) {
  auto it = users_.find(userId);
  if (it != users_.end()) {
    for (PlayerRecord*& seated : chairPlayer_) {
      if (seated == it->second.get()) seated = nullptr;
    }
    users_.erase(it);
  }
  if (ValidChair(chair)) chairUsers_[chair].erase(userId);
}

// Without destroy, the record and its seat stay and only the attachments to the chairs are
// removed.
void CTableRules::RemoveUser(int32_t userId, bool destroy) {
  if (destroy) {
    auto it = users_.find(userId);
    if (it != users_.end()) {
      for (PlayerRecord*& seated : chairPlayer_) {
        if (seated == it->second.get()) seated = nullptr;
      }
      users_.erase(it);
    }
  }
  for (auto& users : chairUsers_) users.erase(userId);
}

int CTableRules::IsPlayer(int32_t userId) { return FindPlayer(userId) != nullptr; }
int CTableRules::IsVisitor(int32_t userId) { return FindVisitor(userId) != nullptr; }

// users_ holds one record per id and lookOn decides its role, so an id is found by either
// FindPlayer or FindVisitor, never by both.
PlayerRecord* CTableRules::FindPlayer(int32_t userId) {
  auto it = users_.find(userId);
  return it != users_.end() && it->second->lookOn == 0 ? it->second.get() : nullptr;
}

PlayerRecord* CTableRules::FindVisitor(int32_t userId) {
  auto it = users_.find(userId);
  return it != users_.end() && it->second->lookOn != 0 ? it->second.get() : nullptr;
}

PlayerRecord* CTableRules::GetChairPlayer(int chair) {
  return ValidChair(chair) ? chairPlayer_[chair] : nullptr;
}

bool CTableRules::IsUserAtChair(int32_t userId, int chair) {
  return ValidChair(chair) && chairUsers_[chair].count(userId) != 0;
}

// Counts records that are not lookers-on, not occupied seats; CountActivePlayers goes by seats and
// also requires a positive user id.
int CTableRules::GetPlayerCount() {
  int count = 0;
  for (const auto& [id, record] : users_) count += record->lookOn == 0;
  return count;
}

int CTableRules::HasPlayers() { return GetPlayerCount() != 0; }
int CTableRules::IsTableFull() { return GetPlayerCount() == chairs_; }
int CTableRules::IsTableEmpty() { return GetPlayerCount() == 0; }
int CTableRules::IsTableReady() { return IsTableFull() && HasTableRecord(); }
int CTableRules::IsValidChair(int chair) { return ValidChair(chair); }

int CTableRules::CountActivePlayers() {
  int count = 0;
  for (int c = 0; c < chairs_; ++c) count += chairPlayer_[c] && chairPlayer_[c]->userId > 0;
  return count;
}

int CTableRules::GetPlayerWordB(int32_t userId) {
  auto it = users_.find(userId);
  if (it == users_.end() || it->second->userId != userId) return 0;
  return it->second->seedB;
}

int CTableRules::CollectReadyChairs(ReadyChairsList* out, const LevelTitleMap* titles) {
  // All chairs are checked before anything is written, so out is untouched on 0 and the second
  // loop can dereference every seat.
  for (int c = 0; c < chairs_; ++c) {
    if (!(chairFlags_[c] & CHAIR_FLAG_CONFIRMED) || !chairPlayer_[c]) return 0;
  }
  out->count = chairs_;
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord& p = *chairPlayer_[c];
    ReadyChairEntry& e = out->entries[c];
    e.userId = p.userId;
    e.chair = c;
    e.score = p.score;
    e.deposit = p.deposit;
    e.levelIndex = p.levelIndex;
    // A level without a title leaves e.title as the caller passed it in.
    LookupLevelTitle(titles, p.levelIndex, e.title, sizeof e.title);
  }
  return 1;
}

// ---- Chairs and teams -------------------------------------------------------------------------

int CTableRules::GetNextChair(int chair) {
  // Play runs towards lower chair numbers: with 4 chairs, 0 is followed by (0 + 3) % 4 = 3. The
  // second modulo brings a negative remainder back into range.
  return ((chair + chairs_ - 1) % chairs_ + chairs_) % chairs_;
}
int CTableRules::GetPrevChair(int chair) { return ((chair + 1) % chairs_ + chairs_) % chairs_; }

int CTableRules::ResetTeams() {
  for (int c = 0; c < chairs_; ++c) teams_[c] = c;
  return chairs_;
}

// Chairs without a team share the extra last slot and together count as one team, so teams 0, 1,
// 0, -1 give 3. Numbers above 7 share slot 7.
int CTableRules::CountTeams() {
  bool seen[kMaxChairs + 1] = {};
  int count = 0;
  for (int c = 0; c < chairs_; ++c) {
    const int slot = teams_[c] < 0 ? kMaxChairs : std::min(teams_[c], kMaxChairs - 1);
    if (!seen[slot]) {
      seen[slot] = true;
      ++count;
    }
  }
  return count;
}

int CTableRules::CountInTeam(int team) {
  int count = 0;
  for (int c = 0; c < chairs_; ++c) count += teams_[c] == team;
  return count;
}

// Chairs without a team are left out here, whereas NextChairNotInTeam accepts them.
int CTableRules::CountNotInTeam(int team) {
  int count = 0;
  for (int c = 0; c < chairs_; ++c) count += teams_[c] != team && teams_[c] != -1;
  return count;
}

int CTableRules::NextChairInTeam(int chair, int team) {
  if (!ValidChair(chair)) return -1;
  // Ends on returning to the starting chair, which is never tested itself. The ValidChair check
  // matters: a start outside the cycle would never be reached again.
  for (int c = GetNextChair(chair); c != chair; c = GetNextChair(c)) {
    if (teams_[c] == team) return c;
  }
  return -1;
}

int CTableRules::NextChairNotInTeam(int chair, int team) {
  if (!ValidChair(chair)) return -1;
  for (int c = GetNextChair(chair); c != chair; c = GetNextChair(c)) {
    if (teams_[c] != team) return c;
  }
  return -1;
}

int CTableRules::IsSameTeam(int a, int b) { return a == b; }

// Gives -x for the chair itself, 1 for an opponent and 0 for a partner. With two pairs and x = 2
// the four results are -2, 1, 1 and 0, which add up to zero.
int CTableRules::GetTeamRelation(int a, int b, int x) {
  if (a == b) return -x;
  return GetTeam(a) != GetTeam(b) ? 1 : 0;
}

int CTableRules::ShareOut(int, int chair, int fromChair, int amount) {
  if (chair == fromChair || !ValidChair(fromChair)) return 0;
  const int team = teams_[fromChair];
  int others = 0;
  for (int c = 0; c < chairs_; ++c) others += teams_[c] != team;
  if (others == 0) return 0;
  int share = amount / others;
  // The first opponent after fromChair takes the remainder, so the shares add up to amount: 100
  // among three opponents gives 34, 33 and 33. A negative amount splits the same way, since / and
  // % both follow its sign.
  if (NextChairNotInTeam(fromChair, team) == chair) share += amount % others;
  return share;
}

int CTableRules::GetTeam(int chair) const { return ValidChair(chair) ? teams_[chair] : -1; }

void CTableRules::SetTeam(int chair, int team) {
  if (ValidChair(chair)) teams_[chair] = team;
}

// ---- Seat names and anonymous seats -----------------------------------------------------------

std::string CTableRules::GetChairName(int chair) {
  std::string name = "游戏玩家";
  if (chair >= 0 && chair < kMaxChairs) name += kChairMarks[chair];
  return name;
}

int CTableRules::FillAnonymousSeat(int, AnonSeatRecord* seat) {
  const int chair = seat->chair;
  const PlayerRecord* p = GetChairPlayer(chair);
  // The seed depends only on the time and the player's two seed words, so within one StepTime a
  // seat comes out the same on each call. The draws below share one generator, so adding or
  // reordering one changes all later values.
  const uint64_t seed = static_cast<uint64_t>(Now()) +
                        10ull * static_cast<uint32_t>(p ? p->seedB : 0) +
                        static_cast<uint32_t>(p ? p->seedA : 0);
  SeededRandomSource rng(seed);
  seat->member = DrawBelow(rng, 100) < 10;
  seat->appearanceBit = DrawBelow(rng, 2);
  seat->appearanceIndex = DrawBelow(rng, 107);
  seat->value = DrawBelow(rng, 91) + 10;
  int further = DrawBelow(rng, 187);
  // Value 0 goes only with appearanceBit 0 and value 1 only with bit 1; a mismatched draw is
  // swapped to the other, and 2..186 go with either.
  if (further == 0 && seat->appearanceBit == 1)
    further = 1;
  else if (further == 1 && seat->appearanceBit == 0)
    further = 0;
  seat->furtherValue = further;
  std::memset(seat->cleared68, 0, sizeof seat->cleared68);
  seat->thousand = 1000;
  // Uses the same 100 that is stored in hundred below, so the two must change together.
  seat->levelIndex = GetLevelByScore(100);
  seat->hundred = 100;
  std::memset(seat->cleared96, 0, sizeof seat->cleared96);
  plat::CopyField(seat->name, sizeof seat->name, GetChairName(chair));
  return 0;
}

int CTableRules::FillAnonymousSeatForViewer(int viewer, AnonSeatRecord* seat) {
  FillAnonymousSeat(viewer, seat);
  if (!seatLooks_.empty() && ValidChair(viewer) && ValidChair(seat->chair)) {
    // One row per viewer: with 4 chairs, viewer 2 and seat 3 use index 11. Only these three fields
    // come from the store, and a pair never stored gives zeros.
    const SeatLook& look = seatLooks_[viewer * chairs_ + seat->chair];
    seat->appearanceBit = look.appearanceBit;
    seat->appearanceIndex = look.appearanceIndex;
    seat->furtherValue = look.furtherValue;
  }
  return 0;
}

void CTableRules::StoreSeatLooks(int viewer, const SeatList* list) {
  if (seatLooks_.empty()) seatLooks_.assign(chairs_ * chairs_, SeatLook{});
  if (!ValidChair(viewer)) return;
  const int seats = SeatCountOf(list);
  for (int i = 0; i < seats; ++i) {
    const AnonSeatRecord& seat = list->seats[i];
    // A chair number outside the table would land in another viewer's row or past the end.
    if (!list->present[i] || seat.chair == viewer || !ValidChair(seat.chair)) continue;
    seatLooks_[viewer * chairs_ + seat.chair] =
        SeatLook{seat.appearanceBit, seat.appearanceIndex, seat.furtherValue};
  }
}

// Names are packed in list order, so a slot is not a chair number: with entries 0, 2 and 3
// present, they fill slots 0, 1 and 2. Slots not reached keep their earlier names.
void CTableRules::StoreSeatNames(const SeatList* list) {
  if (seatNames_.empty()) seatNames_.assign(chairs_, std::string());
  const int seats = SeatCountOf(list);
  int slot = 0;
  for (int i = 0; i < seats && slot < chairs_; ++i) {
    if (!list->present[i]) continue;
    const AnonSeatRecord& seat = list->seats[i];
    seatNames_[slot++] = std::string(plat::FieldText(seat.name, sizeof seat.name));
  }
}

std::string CTableRules::GetStoredSeatName(int slot) const {
  return slot >= 0 && slot < static_cast<int>(seatNames_.size()) ? seatNames_[slot] : "";
}

int CTableRules::AnonymiseSeatList(int viewer, SeatList* list) {
  const int seats = SeatCountOf(list);
  int filled = 0;
  for (int i = 0; i < seats; ++i) {
    if (!list->present[i] || list->seats[i].chair == viewer) continue;
    FillAnonymousSeat(viewer, &list->seats[i]);
    ++filled;
  }
  // Must follow the filling, so that the looks kept for FillAnonymousSeatForViewer are the ones
  // written to this list.
  StoreSeatLooks(viewer, list);
  return filled;
}
