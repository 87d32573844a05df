// Table base: construction, players and lookers-on, chairs, teams and seat names.
#include <algorithm>
#include <cstring>

#include "platform/text/dbcs.h"
#include "platform/time/clock.h"
#include "rules/table_rules.h"

namespace {

constexpr const char* kChairMarks[kMaxChairs] = {"【甲】", "【乙】", "【丙】", "【丁】",
                                                 "【戊】", "【己】", "【庚】", "【辛】"};

int SeatCountOf(const SeatList* list) {
  return std::clamp(static_cast<int>(list->seatCount), 0, kSeatListMaxSeats);
}

}  // namespace

CTableRules::CTableRules(int roomId, int tableId, int levelFactor, int chairs, int options,
                         int tableWord, int)
    : m_roomId(roomId),
      m_tableId(tableId),
      m_levelFactor(levelFactor),
      m_chairs(std::clamp(chairs, 1, kMaxChairs)),
      m_options(options),
      m_tableWord(tableWord) {
  std::fill(std::begin(m_teams), std::end(m_teams), -1);
  CTableRules::Reset(1);
  CTableRules::ClearTableRecord();
  for (PlayerRecord& copy : m_copiedPlayers) copy = PlayerRecord{};
}

CTableRules::~CTableRules() {
  m_users.clear();
  for (auto& users : m_chairUsers) users.clear();
}

uint32_t CTableRules::Now() const { return plat::GetTickCount(); }

void CTableRules::ResetChair(int chair) {
  if (!ValidChair(chair)) return;
  m_chairPlayer[chair] = nullptr;
  m_chairOwnerData[chair] = nullptr;
  m_chairUsers[chair].clear();
  m_teams[chair] = -1;
  m_chairWordA[chair] = 0;
  m_chairWordB[chair] = 0;
  std::fill(std::begin(m_agreement[chair]), std::end(m_agreement[chair]), 0);
  m_departed[chair] = 0;
  m_thinkTime[chair] = 0;
  m_lastActionTick[chair] = 0;
  m_chairCounter[chair] = 0;
  m_chairFlags[chair] = 0;
  m_sitOutCounter[chair] = 0;
}

void CTableRules::ResetAll() { Reset(1); }

// ---- Players ----------------------------------------------------------------------------------

int CTableRules::AddPlayer(std::unique_ptr<PlayerRecord>& record) {
  if (!record) return -1;
  const int chair = record->chair;
  if (!ValidChair(chair) || GetPlayerCount() >= m_chairs || m_chairPlayer[chair]) return -1;
  auto old = m_users.find(record->userId);
  if (old != m_users.end()) {
    for (PlayerRecord*& seated : m_chairPlayer) {
      if (seated == old->second.get()) seated = nullptr;
    }
  }
  m_chairPlayer[chair] = record.get();
  m_chairFlags[chair] &= ~CHAIR_FLAG_READY;
  m_users[record->userId] = std::move(record);
  return GetPlayerCount();
}

int CTableRules::AddVisitor(std::unique_ptr<PlayerRecord>& record) {
  if (!record || !ValidChair(record->chair)) return -1;
  const int chair = record->chair;
  const int32_t userId = record->userId;
  auto old = m_users.find(userId);
  if (old != m_users.end()) {
    for (PlayerRecord*& seated : m_chairPlayer) {
      if (seated == old->second.get()) seated = nullptr;
    }
  }
  m_users[userId] = std::move(record);
  m_chairUsers[chair].insert(userId);
  return static_cast<int>(m_users.size());
}

int CTableRules::RemovePlayer(int32_t userId, std::unique_ptr<PlayerRecord>* keep) {
  auto it = m_users.find(userId);
  if (it == m_users.end()) return -1;
  // The seat is found by the record itself: its chair word may have changed since it sat down.
  int chair = it->second->chair;
  bool seatedHere = false;
  for (int c = 0; c < kMaxChairs; ++c) {
    if (m_chairPlayer[c] != it->second.get()) continue;
    m_chairPlayer[c] = nullptr;
    chair = c;
    seatedHere = true;
  }
  std::unique_ptr<PlayerRecord> record = std::move(it->second);
  m_users.erase(it);
  if (keep) *keep = std::move(record);
  if (seatedHere) ResetChair(chair);
  return chair;
}

void CTableRules::RemoveUserFromChair(int32_t userId, int chair) {
  auto it = m_users.find(userId);
  if (it != m_users.end()) {
    for (PlayerRecord*& seated : m_chairPlayer) {
      if (seated == it->second.get()) seated = nullptr;
    }
    m_users.erase(it);
  }
  if (ValidChair(chair)) m_chairUsers[chair].erase(userId);
}

void CTableRules::RemoveUser(int32_t userId, bool destroy) {
  if (destroy) {
    auto it = m_users.find(userId);
    if (it != m_users.end()) {
      for (PlayerRecord*& seated : m_chairPlayer) {
        if (seated == it->second.get()) seated = nullptr;
      }
      m_users.erase(it);
    }
  }
  for (auto& users : m_chairUsers) users.erase(userId);
}

int CTableRules::IsPlayer(int32_t userId) { return FindPlayer(userId) != nullptr; }
int CTableRules::IsVisitor(int32_t userId) { return FindVisitor(userId) != nullptr; }

PlayerRecord* CTableRules::FindPlayer(int32_t userId) {
  auto it = m_users.find(userId);
  return it != m_users.end() && it->second->lookOn == 0 ? it->second.get() : nullptr;
}

PlayerRecord* CTableRules::FindVisitor(int32_t userId) {
  auto it = m_users.find(userId);
  return it != m_users.end() && it->second->lookOn != 0 ? it->second.get() : nullptr;
}

PlayerRecord* CTableRules::GetChairPlayer(int chair) {
  return ValidChair(chair) ? m_chairPlayer[chair] : nullptr;
}

bool CTableRules::IsUserAtChair(int32_t userId, int chair) {
  return ValidChair(chair) && m_chairUsers[chair].count(userId) != 0;
}

int CTableRules::GetPlayerCount() {
  int count = 0;
  for (const auto& [id, record] : m_users) count += record->lookOn == 0;
  return count;
}

int CTableRules::HasPlayers() { return GetPlayerCount() != 0; }
int CTableRules::IsTableFull() { return GetPlayerCount() == m_chairs; }
int CTableRules::IsTableEmpty() { return GetPlayerCount() == 0; }
int CTableRules::IsTableReady() { return IsTableFull() && HasTableRecord(); }
int CTableRules::IsValidChair(int chair) { return ValidChair(chair); }

int CTableRules::CountActivePlayers() {
  int count = 0;
  for (int c = 0; c < m_chairs; ++c) count += m_chairPlayer[c] && m_chairPlayer[c]->userId > 0;
  return count;
}

int CTableRules::GetPlayerWordB(int32_t userId) {
  auto it = m_users.find(userId);
  if (it == m_users.end() || it->second->userId != userId) return 0;
  return it->second->seedB;
}

int CTableRules::CollectReadyChairs(ReadyChairsList* out, const LevelTitleMap* titles) {
  for (int c = 0; c < m_chairs; ++c) {
    if (!(m_chairFlags[c] & CHAIR_FLAG_CONFIRMED) || !m_chairPlayer[c]) return 0;
  }
  out->count = m_chairs;
  for (int c = 0; c < m_chairs; ++c) {
    const PlayerRecord& p = *m_chairPlayer[c];
    ReadyChairEntry& e = out->entries[c];
    e.userId = p.userId;
    e.chair = c;
    e.score = p.score;
    e.deposit = p.deposit;
    e.levelIndex = p.levelIndex;
    LookupLevelTitle(titles, p.levelIndex, e.title, sizeof e.title);
  }
  return 1;
}

// ---- Chairs and teams -------------------------------------------------------------------------

int CTableRules::GetNextChair(int chair) { return ((chair + m_chairs - 1) % m_chairs + m_chairs) % m_chairs; }
int CTableRules::GetPrevChair(int chair) { return ((chair + 1) % m_chairs + m_chairs) % m_chairs; }

int CTableRules::ResetTeams() {
  for (int c = 0; c < m_chairs; ++c) m_teams[c] = c;
  return m_chairs;
}

int CTableRules::CountTeams() {
  bool seen[kMaxChairs + 1] = {};
  int count = 0;
  for (int c = 0; c < m_chairs; ++c) {
    const int slot = m_teams[c] < 0 ? kMaxChairs : std::min(m_teams[c], kMaxChairs - 1);
    if (!seen[slot]) {
      seen[slot] = true;
      ++count;
    }
  }
  return count;
}

int CTableRules::CountInTeam(int team) {
  int count = 0;
  for (int c = 0; c < m_chairs; ++c) count += m_teams[c] == team;
  return count;
}

int CTableRules::CountNotInTeam(int team) {
  int count = 0;
  for (int c = 0; c < m_chairs; ++c) count += m_teams[c] != team && m_teams[c] != -1;
  return count;
}

int CTableRules::NextChairInTeam(int chair, int team) {
  if (!ValidChair(chair)) return -1;
  for (int c = GetNextChair(chair); c != chair; c = GetNextChair(c)) {
    if (m_teams[c] == team) return c;
  }
  return -1;
}

int CTableRules::NextChairNotInTeam(int chair, int team) {
  if (!ValidChair(chair)) return -1;
  for (int c = GetNextChair(chair); c != chair; c = GetNextChair(c)) {
    if (m_teams[c] != team) return c;
  }
  return -1;
}

int CTableRules::IsSameTeam(int a, int b) { return a == b; }

int CTableRules::GetTeamRelation(int a, int b, int x) {
  if (a == b) return -x;
  return GetTeam(a) != GetTeam(b) ? 1 : 0;
}

int CTableRules::ShareOut(int, int chair, int fromChair, int amount) {
  if (chair == fromChair || !ValidChair(fromChair)) return 0;
  const int team = m_teams[fromChair];
  int others = 0;
  for (int c = 0; c < m_chairs; ++c) others += m_teams[c] != team;
  if (others == 0) return 0;
  int share = amount / others;
  if (NextChairNotInTeam(fromChair, team) == chair) share += amount % others;
  return share;
}

int CTableRules::GetTeam(int chair) const { return ValidChair(chair) ? m_teams[chair] : -1; }

void CTableRules::SetTeam(int chair, int team) {
  if (ValidChair(chair)) m_teams[chair] = team;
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
  const uint64_t seed = static_cast<uint64_t>(Now()) +
                        10ull * static_cast<uint32_t>(p ? p->seedB : 0) +
                        static_cast<uint32_t>(p ? p->seedA : 0);
  SeededRandomSource rng(seed);
  seat->member = DrawBelow(rng, 100) < 10;
  seat->appearanceBit = DrawBelow(rng, 2);
  seat->appearanceIndex = DrawBelow(rng, 107);
  seat->value = DrawBelow(rng, 91) + 10;
  int further = DrawBelow(rng, 187);
  if (further == 0 && seat->appearanceBit == 1) further = 1;
  else if (further == 1 && seat->appearanceBit == 0) further = 0;
  seat->furtherValue = further;
  std::memset(seat->cleared68, 0, sizeof seat->cleared68);
  seat->thousand = 1000;
  seat->levelIndex = GetLevelByScore(100);
  seat->hundred = 100;
  std::memset(seat->cleared96, 0, sizeof seat->cleared96);
  plat::CopyField(seat->name, sizeof seat->name, GetChairName(chair));
  return 0;
}

int CTableRules::FillAnonymousSeatForViewer(int viewer, AnonSeatRecord* seat) {
  FillAnonymousSeat(viewer, seat);
  if (!m_seatLooks.empty() && ValidChair(viewer) && ValidChair(seat->chair)) {
    const SeatLook& look = m_seatLooks[viewer * m_chairs + seat->chair];
    seat->appearanceBit = look.appearanceBit;
    seat->appearanceIndex = look.appearanceIndex;
    seat->furtherValue = look.furtherValue;
  }
  return 0;
}

void CTableRules::StoreSeatLooks(int viewer, const SeatList* list) {
  if (m_seatLooks.empty()) m_seatLooks.assign(m_chairs * m_chairs, SeatLook{});
  if (!ValidChair(viewer)) return;
  const int seats = SeatCountOf(list);
  for (int i = 0; i < seats; ++i) {
    const AnonSeatRecord& seat = list->seats[i];
    if (!list->present[i] || seat.chair == viewer || !ValidChair(seat.chair)) continue;
    m_seatLooks[viewer * m_chairs + seat.chair] =
        SeatLook{seat.appearanceBit, seat.appearanceIndex, seat.furtherValue};
  }
}

void CTableRules::StoreSeatNames(const SeatList* list) {
  if (m_seatNames.empty()) m_seatNames.assign(m_chairs, std::string());
  const int seats = SeatCountOf(list);
  int slot = 0;
  for (int i = 0; i < seats && slot < m_chairs; ++i) {
    if (!list->present[i]) continue;
    const AnonSeatRecord& seat = list->seats[i];
    m_seatNames[slot++] = std::string(plat::FieldText(seat.name, sizeof seat.name));
  }
}

std::string CTableRules::GetStoredSeatName(int slot) const {
  return slot >= 0 && slot < static_cast<int>(m_seatNames.size()) ? m_seatNames[slot] : "";
}

int CTableRules::AnonymiseSeatList(int viewer, SeatList* list) {
  const int seats = SeatCountOf(list);
  int filled = 0;
  for (int i = 0; i < seats; ++i) {
    if (!list->present[i] || list->seats[i].chair == viewer) continue;
    FillAnonymousSeat(viewer, &list->seats[i]);
    ++filled;
  }
  StoreSeatLooks(viewer, list);
  return filled;
}
