// Trick layer: construction, resets, start and continuation, the per-room throw times, the
// table-info and result records, and the card and count operations.
#include <algorithm>
#include <cstring>

#include "rules/room_settings.h"
#include "rules/trick_rules.h"

namespace {

constexpr RoomThrowTimes kDefaultThrowTimes = {30, 30};

}  // namespace

CTrickRules::CTrickRules(const TrickRulesParams& p)
    : CTableRules(p.roomId, p.tableId, p.levelFactor, p.chairs, p.options, p.tableWord,
                  p.ignored7),
      m_cardCount(std::max(p.cardCount, 0)),
      m_decks(std::clamp(p.decks, 1, kMinTractorEntries - 1)),
      m_maxHand(std::clamp(p.maxHand, 0, kCardCountsLength)),
      m_bottomCount(std::clamp(p.bottomCount, 0, kBottomSlots)),
      m_indexLength(std::clamp(p.indexLength, 1, kCardCountsLength)),
      m_rowWidth(p.rowWidth > 0 ? p.rowWidth : kDefaultRowWidth),
      m_rankLength(std::clamp(p.rankLength, 0, kRankArrayLength)),
      m_firstLeadTime(p.leadTime),
      m_laterLeadTime(p.leadTime),
      m_kept17(p.kept17),
      m_kept18(p.kept18),
      m_highestBid(p.highestBid),
      m_lowestBid(p.lowestBid),
      m_defaultBid(p.defaultBid),
      m_kept22(p.kept22),
      m_callWait(p.callWait),
      m_buryWait(p.buryWait),
      m_pointsPerStep(p.pointsPerStep),
      m_catchScore(p.catchScore),
      m_lowestLevel(p.lowestLevel),
      m_highestLevel(p.highestLevel) {
  if (p.suitFn) m_cardFns.suit = p.suitFn;
  if (p.valueFn) m_cardFns.value = p.valueFn;
  if (p.orderFn) m_cardFns.order = p.orderFn;
  std::copy(p.minTractor.begin(), p.minTractor.end(), m_minTractor);
  CTrickRules::Reset(1);
}

CTrickRules::~CTrickRules() = default;

// ---- Resets and start -------------------------------------------------------------------------

void CTrickRules::ClearDealState() {
  std::memset(m_hands, 0, sizeof m_hands);
  FillMinusOne(m_bottom, kBottomSlots);
  m_bidCount = 0;
  std::memset(m_bids, 0, sizeof m_bids);
  m_bidValue = m_defaultBid;
  m_passCount = 0;
  m_lastCaller = -1;
  std::memset(m_calls, 0, sizeof m_calls);
  m_winningCallSize = 0;
}

void CTrickRules::Reset(int full) {
  CTableRules::Reset(full);
  if (full) {
    m_targetLevel = 0;
    m_trump = 0;
    m_level = 0;
    std::fill(std::begin(m_levels), std::end(m_levels), 0);
  }
  ClearDealState();
}

int CTrickRules::ResetGame() {
  const int r = CTableRules::ResetGame();
  m_targetLevel = 0;
  m_trump = 0;
  m_level = 0;
  std::memset(m_scoreHistory, 0, sizeof m_scoreHistory);
  std::memset(m_scoreTotals, 0, sizeof m_scoreTotals);
  return r;
}

int CTrickRules::StartGame(int* failedChair, const StartGameArgs& args) {
  const int r = CTableRules::StartGame(failedChair, args);
  m_trump = GetInitialTrump();
  m_level = GetInitialLevel();
  InitLevels();
  return r;
}

int CTrickRules::ContinueGame(const TableResult* result, int extra) {
  m_trump = GetTrumpFor(result, extra);
  m_level = GetLevelFor(result, extra);
  return CTableRules::ContinueGame(result, extra);
}

void CTrickRules::ReadThrowTimes() {
  if (m_gameNumber != 1) return;
  const RoomThrowTimes times =
      ReadRoomThrowTimes(LoadRoomSettings(GetIniPath()), m_roomId, kDefaultThrowTimes);
  m_firstLeadTime = times.first;
  m_laterLeadTime = times.later;
}

std::string CTrickRules::GetIniPath() { return std::string(); }

int CTrickRules::SetStartStatus() {
  return SetStatusBits(TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
}

int CTrickRules::GetInitialLevel() { return m_gameNumber == 1 ? m_lowestLevel : m_level; }

int CTrickRules::InitLevels() {
  if (m_gameNumber == 1) std::fill(std::begin(m_levels), std::end(m_levels), m_lowestLevel);
  return 1;
}

int CTrickRules::GetLevelFor(const TableResult* result, int) {
  if (!result) return m_level;
  const int next = ReadResultWord(result, offsetof(TrickResult, nextBanker));
  return ValidChair(next) ? m_levels[next] : m_level;
}

// ---- Records ----------------------------------------------------------------------------------

int CTrickRules::GetTableInfoSize() { return sizeof(TrickTableInfo); }

int CTrickRules::BuildTableInfo(void* out, size_t size) {
  if (!out || size < sizeof(TrickTableInfo)) return 0;
  TrickTableInfo info{};
  CTableRules::BuildTableInfo(&info.base, sizeof info.base);
  std::memcpy(info.scoreHistory, m_scoreHistory, sizeof info.scoreHistory);
  std::memcpy(info.scoreTotals, m_scoreTotals, sizeof info.scoreTotals);
  std::memcpy(out, &info, sizeof info);
  return sizeof info;
}

int CTrickRules::BuildTableState(void* out, size_t size, int, int) {
  if (out && size) std::memset(out, 0, size);
  FillCommonHead(out, size);
  return 0;
}

int CTrickRules::BuildStartBlock(void* out, size_t size, int chair, int noHand) {
  return BuildTableState(out, size, chair, noHand);
}

int CTrickRules::GetResultSize() { return sizeof(TrickResult); }

int CTrickRules::BuildResult(void* out, size_t size, int a, int b) {
  if (!out || size < sizeof(TrickResult)) return 0;
  TrickResult r{};
  r.catchersPoints = GetCatchersPoints();
  if (IsCurrentOutsideBankerTeam()) {
    CardId last[kPlayGroupCards];
    FillMinusOne(last, kPlayGroupCards);
    GetLastWinnerCards(last);
    r.bottomCaught = 1;
    r.bottomMultiplier = GetBottomMultiplier(last);
    r.bottomPoints = SumBottomScores(m_bottom);
    r.catchersPoints += r.bottomPoints * r.bottomMultiplier;
  }
  std::memcpy(r.bottom, m_bottom, sizeof r.bottom);
  std::memcpy(out, &r, sizeof r);

  auto* result = static_cast<TableResult*>(out);
  int catchersWon = 0;
  int wraps = 0;
  wraps = AdvanceLevels(result, a, &catchersWon, &wraps);
  WriteResultWord(result, offsetof(TrickResult, wraps), wraps);
  for (int c = 0; c < kMaxChairs; ++c) {
    WriteResultWord(result, offsetof(TrickResult, levels) + 4 * c, m_levels[c]);
  }
  WriteResultWord(result, offsetof(TrickResult, nextBanker),
                  ChooseNextBankerChair(result, 0, catchersWon));
  return CTableRules::BuildResult(out, size, a, b);
}

// ---- Cards and counts -------------------------------------------------------------------------

int CTrickRules::CountList(const CardId* cards, int n, int32_t* counts) {
  return CountCardsByIndex(m_cardFns, cards, n, counts, m_indexLength, m_options);
}

int CTrickRules::PickCardsByCounts(const int32_t* counts, const CardId* cards, int n,
                                   CardId* out) {
  FillMinusOne(out, n);
  int picked = 0;
  for (int j = 0; j < m_indexLength; ++j) {
    if (counts[j] == 0) continue;
    for (int i = 0; i < n && picked < n; ++i) {
      if (cards[i] >= 0 && GetCardIndex(cards[i]) == j) out[picked++] = cards[i];
    }
  }
  return picked;
}

CardId CTrickRules::TakeCard(DealCardRecord* records, int chair, int index) {
  if (!records) return -1;
  const int suit = IndexSuit(index);
  const int value = IndexValue(index);
  for (int r = 0; r < m_cardCount; ++r) {
    DealCardRecord& rec = records[r];
    if (rec.cardId != -1 && rec.owner == chair && rec.suit == suit && rec.value == value &&
        rec.state == CARD_STATE_HAND) {
      rec.state = CARD_STATE_COLLECTED;
      return rec.cardId;
    }
  }
  return -1;
}

int CTrickRules::TakeCardsByCounts(const int32_t* counts, CardId* out, int chair) {
  FillMinusOne(out, kPlayGroupCards);
  int taken = 0;
  for (int index = 1; index < m_indexLength; ++index) {
    for (int k = 0; k < counts[index] && taken < kPlayGroupCards; ++k) {
      const CardId card = TakeCard(nullptr, chair, index);
      if (card >= 0) out[taken++] = card;
    }
  }
  return taken;
}

int CTrickRules::CountCards(const int32_t* counts) { return SumArray(counts, m_indexLength); }
int CTrickRules::SumRankCounts(const int32_t* ranks) { return SumArray(ranks, m_rankLength); }

int CTrickRules::GetCardIndex(CardId card) {
  return GetCardSuit(card) * m_rowWidth + GetCardValue(card);
}

int CTrickRules::GetFirstIndex(const int32_t* counts) {
  for (int i = 1; i < m_indexLength; ++i) {
    if (counts[i] != 0) return i;
  }
  return -1;
}

int CTrickRules::GetFirstRank(const int32_t* ranks) {
  for (int i = 0; i < m_rankLength; ++i) {
    if (ranks[i] != 0) return i;
  }
  return -1;
}

int CTrickRules::ShuffleDeck() {
  const PlayerRecord* first = GetChairPlayer(0);
  const int seed = first ? first->seedA + 10 * first->seedB : 0;
  std::vector<int32_t> order;
  MakeRandomOrder(order, m_cardCount, seed);
  return ApplyShuffle(order);
}

int CTrickRules::ApplyShuffle(const std::vector<int32_t>& order) {
  for (int32_t card : order) {
    GetCardSuit(card);
    GetCardValue(card);
  }
  return static_cast<int>(order.size());
}

int CTrickRules::GetCardsPerChair() { return (m_cardCount - m_bottomCount) / m_chairs; }
int CTrickRules::GetHalfDeck() { return m_cardCount / 2; }
int CTrickRules::GetBankerFor(int, int) { return m_banker; }
int CTrickRules::GetActingChair() { return m_currentChair; }

int CTrickRules::GetCardSuit(CardId card) { return m_cardFns.Suit(card, m_options); }
int CTrickRules::GetCardValue(CardId card) { return m_cardFns.Value(card, m_options); }

int CTrickRules::GetCardScore(CardId card) {
  const int value = GetCardValue(card);
  if (value == VALUE_FIVE) return 5;
  if (value == VALUE_TEN || value == VALUE_KING) return 10;
  return 0;
}

int CTrickRules::IsJoker(CardId card) { return m_cardFns.Suit(card, 0) == SUIT_JOKER; }

CardId CTrickRules::MakeCardId(int suit, int value) { return suit * m_decks * 13 + value - 1; }

int CTrickRules::CountValidCards(const CardId* cards, int n) {
  int valid = 0;
  for (int i = 0; i < n; ++i) valid += cards[i] >= 0 && cards[i] < m_cardCount;
  return valid;
}

int CTrickRules::SumCardScores(int, const CardId* cards, int) {
  int sum = 0;
  for (int i = 0; i < kPlayGroupCards; ++i) {
    if (cards[i] >= 0) sum += GetCardScore(cards[i]);
  }
  return sum;
}

int CTrickRules::SumBottomScores(const CardId* cards) {
  int sum = 0;
  for (int i = 0; i < m_bottomCount; ++i) {
    if (cards[i] >= 0) sum += GetCardScore(cards[i]);
  }
  return sum;
}

int CTrickRules::GetHandCount(int chair) {
  return ValidChair(chair) ? CountCards(m_hands[chair]) : 0;
}

int CTrickRules::GetPlaySuit(const CardId* cards, int n, int trump, int level) {
  CardCounts counts = {};
  CountList(cards, n, counts);
  const int suit = GetCountsSuit(counts, trump, level);
  if (suit != -1) return suit;
  const CardId first = FirstValid(cards, n);
  return first >= 0 ? GetCardEffectiveSuit(first, trump, level) : -1;
}

int CTrickRules::OwnsCards(int chair, const CardId* cards, int n) {
  for (int i = 0; i < n; ++i) {
    if (cards[i] == -1) continue;
    const DealCardRecord* rec = FindCardRecord(cards[i]);
    if (!rec || rec->owner != chair) return 0;
  }
  return 1;
}

int CTrickRules::RecordPlay(PlayRecord*) {
  SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  return 0;
}

int CTrickRules::UpdatePlayStatus() { return SetStatusBits(TABLE_STATUS_PLAY); }

int CTrickRules::IsInputEventCode(int code) {
  return (code >= 19840324 && code <= 19840332) || (code >= 19840335 && code <= 19840341);
}

// ---- Accessors --------------------------------------------------------------------------------

// The level array has 8 entries whatever the chair count.
int CTrickRules::GetChairLevel(int chair) const {
  return chair >= 0 && chair < kMaxChairs ? m_levels[chair] : 0;
}

void CTrickRules::SetChairLevel(int chair, int level) {
  if (chair >= 0 && chair < kMaxChairs) m_levels[chair] = level;
}

const BidEntry& CTrickRules::GetBidEntry(int number) const {
  static const BidEntry kNone{};
  return number >= 1 && number <= kBidEntries ? m_bids[number - 1] : kNone;
}

const CallEntry& CTrickRules::GetCallEntry(int chair) const {
  static const CallEntry kNone{};
  return ValidChair(chair) ? m_calls[chair] : kNone;
}

int32_t* CTrickRules::GetHand(int chair) { return ValidChair(chair) ? m_hands[chair] : nullptr; }

int CTrickRules::GetMinTractor(int groupSize) const {
  return groupSize >= 0 && groupSize < kMinTractorEntries ? m_minTractor[groupSize] : 0;
}
