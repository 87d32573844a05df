// This game's rules object: construction, resets, per-room settings, the start of a deal, the
// phase order and the waits.
#include "rules/vemo/vemo_rules.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/path.h"

namespace {

constexpr int kDefaultOperateTime = 25;
constexpr int kChairStateMark = 10;
constexpr int kIdleLimitMs = 30001;
constexpr int kShuffleKeyRange = 108000;

}  // namespace

TrickRulesParams VemoRulesParams(int32_t options) {
  TrickRulesParams p;
  p.roomId = -1;
  p.tableId = -1;
  p.levelFactor = 1;
  p.chairs = kVemoChairs;
  p.options = options;
  p.tableWord = 0;
  p.ignored7 = 3;
  p.cardCount = kVemoCardCount;
  p.decks = kVemoPacks;
  p.maxHand = kVemoMaxHand;
  p.bottomCount = kVemoBottomCards;
  p.indexLength = kVemoIndexCount;
  p.rowWidth = kVemoRowWidth;
  p.rankLength = kRankArrayLength;
  p.minTractor = {0, 0, 2, 2};
  p.leadTime = 25;
  p.kept17 = 4;
  p.kept18 = 2;
  p.highestBid = 300;
  p.lowestBid = 100;
  p.defaultBid = 100;
  p.kept22 = 10;
  p.callWait = 20;
  p.buryWait = 30;
  p.pointsPerStep = 10;
  p.catchScore = 80;
  p.lowestLevel = 1;
  p.highestLevel = 13;
  p.suitFn = VemoCardSuit;
  p.valueFn = VemoCardValue;
  p.orderFn = VemoCardOrder;
  return p;
}

CVemoRules::CVemoRules(int32_t options, int roomId, int tableId)
    : CTrickRules([&] {
        TrickRulesParams p = VemoRulesParams(options);
        p.roomId = roomId;
        p.tableId = tableId;
        return p;
      }()) {
  std::fill(std::begin(m_recordOf), std::end(m_recordOf), -1);
  m_level = m_lowestLevel;
  CreateTableState();
  SetTrump(kNoTrump, m_level);
  CVemoRules::Reset(1);
}

CVemoRules::~CVemoRules() = default;

// ---- Resets -----------------------------------------------------------------------------------

void CVemoRules::ReadRoomSettings() { m_settings = LoadVemoRoomSettings(GetIniPath(), m_roomId); }

std::string CVemoRules::GetIniPath() { return plat::ProgramDir() + "VeMoSvr.ini"; }

void CVemoRules::ClearSeriesState() {
  ReadRoomSettings();
  m_level = m_settings.rank;
  std::fill(std::begin(m_chairWordAfterFlags), std::end(m_chairWordAfterFlags), 0);
  std::fill(std::begin(m_levels), std::end(m_levels), m_lowestLevel);
  m_openDeal = 1;
  m_freeToLeave = 0;
}

void CVemoRules::ClearDealSetup() {
  DealState& deal = m_table->deal;
  FillMinusOne(deal.reservedCards, 64);
  std::memset(deal.tributePlan, 0, sizeof deal.tributePlan);
  std::memset(deal.calls, 0, sizeof deal.calls);
  m_tributePending = 0;
  m_buryPending = 0;
  m_returnPending = 0;
  m_callCount = 0;
  m_lastTrickWinner = -1;
  m_lastTrickWinnerPos = -1;
  m_trickCount = 0;
  m_operateTime = kDefaultOperateTime;
  for (ChairState& chair : m_table->chairs) chair.ten = kChairStateMark;
}

void CVemoRules::Reset(int full) {
  CTrickRules::Reset(full);
  ResetTableStateBlock(m_table.get());
  if (full) {
    ClearSeriesState();
    std::memset(m_scoreHistory, 0, sizeof m_scoreHistory);
    std::memset(m_scoreTotals, 0, sizeof m_scoreTotals);
    m_trump = GetInitialTrump();
  }
  ClearDealSetup();
}

int CVemoRules::ResetGame() {
  CTrickRules::ResetGame();
  ClearSeriesState();
  m_trump = GetInitialTrump();
  ClearDealSetup();
  return 0;
}

void CVemoRules::CreateTableState() {
  if (m_table) return;
  m_table = std::make_unique<TableStateBlock>();
  ResetTableStateBlock(m_table.get());
}

TableStateBlock* CVemoRules::GetTableState() { return m_table.get(); }
DealState* CVemoRules::GetDealState() { return &m_table->deal; }

ChairState* CVemoRules::GetChairState(int chair) {
  return chair >= 0 && chair < kVemoChairs ? &m_table->chairs[chair] : nullptr;
}

void CVemoRules::SetAgreementWord(int chair, int32_t value) {
  if (chair >= 0 && chair < kVemoChairs) m_agreementWords[chair] = value;
}

// ---- Start of a deal --------------------------------------------------------------------------

void CVemoRules::SetShuffleSeed(uint64_t seed) { m_shuffleSource.emplace(seed); }
void CVemoRules::ClearShuffleSeed() { m_shuffleSource.reset(); }

IRandomSource& CVemoRules::Random() {
  return m_shuffleSource ? static_cast<IRandomSource&>(*m_shuffleSource) : GetRandomSource();
}

void CVemoRules::ApplyRoomWaits() {
  ReadRoomSettings();
  StartBlock& head = m_table->head;
  head.firstThrowTime = m_settings.firstThrowTime;
  m_firstLeadTime = m_settings.firstThrowTime;
  m_laterLeadTime = m_settings.otherThrowTime;
  m_operateTime = m_settings.operateTime;
  head.auctionWait = m_settings.auctionWait;
  head.returnWait = m_settings.returnWait;
  head.tributeWait = m_settings.tributeWait;
  head.callWait = m_settings.callWait;
  head.bottomWait = m_settings.bottomWait;
  for (ChairState& chair : m_table->chairs) chair.operateTime = m_operateTime;
}

void CVemoRules::ShuffleInto(DealCardRecord* cards) {
  int32_t ids[kVemoCardCount];
  int32_t keys[kVemoCardCount];
  IRandomSource& source = Random();
  for (int id = 0; id < kVemoCardCount; ++id) {
    ids[id] = id;
    keys[id] = DrawBelow(source, kShuffleKeyRange);
  }
  SortByKeyDesc(ids, keys, kVemoCardCount);
  for (int j = 0; j < kVemoCardCount; ++j) {
    const CardId card = ids[j];
    cards[j] = DealCardRecord{card, VemoIndexOf(card), VemoSuitOf(card), VemoValueOf(card),
                              CARD_STATE_DECK, -1, j, 0};
    m_recordOf[card] = j;
  }
}

int CVemoRules::StartDeal() {
  std::fill(std::begin(m_agreementWords), std::end(m_agreementWords), 0);
  ApplyRoomWaits();

  m_banker = ChooseBanker();
  if (m_gameNumber == 1) m_openDeal = 1;
  m_tributePending = 0;
  if (m_tributeCount > 0) {
    BuildTributePlan(m_tributeCount, m_banker);
    m_tributePending = m_openDeal ? 0 : 1;
  }

  DealState& deal = m_table->deal;
  deal.dealtCount = 0;
  deal.ledSuit = -1;
  std::memset(m_hands, 0, sizeof m_hands);
  ShuffleInto(deal.cards);
  for (int round = 0; round < kVemoHandCards; ++round) {
    for (int chair = 0; chair < kVemoChairs; ++chair) DealOneCard(chair);
  }
  FillMinusOne(m_bottom, kBottomSlots);
  if (kVemoCardCount - deal.dealtCount >= kVemoBottomCards) {
    for (int k = 0; k < kVemoBottomCards; ++k) {
      DealCardRecord& rec = deal.cards[deal.dealtCount + k];
      rec.state = CARD_STATE_BOTTOM;
      rec.position = k;
      m_bottom[k] = rec.cardId;
    }
  }

  if (!m_initialHands) m_initialHands = std::make_unique<int32_t[]>(kVemoChairs * kVemoMaxHand);
  FillMinusOne(m_initialHands.get(), kVemoChairs * kVemoMaxHand);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    GetHandCards(chair, m_initialHands.get() + chair * kVemoMaxHand);
  }
  SetCurrentChairTimed(m_banker, m_table->head.auctionWait + 2);
  return 1;
}

// ---- Phases and waits -------------------------------------------------------------------------

int CVemoRules::SetStartStatus() {
  return SetStatusBits(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
}

void CVemoRules::EndCalling() {
  ClearStatusBits(TABLE_STATUS_CALL_TRUMP);
  if (m_returnPending) {
    SetStatusBits(TABLE_STATUS_RETURN_CARDS);
  } else if (m_tributePending) {
    SetStatusBits(TABLE_STATUS_TRIBUTE);
  } else if (m_buryPending) {
    SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
  } else {
    SetStatusBits(TABLE_STATUS_PLAY);
  }
}

int CVemoRules::UpdatePlayStatus() {
  SetStatusBits(TABLE_STATUS_PLAY);
  if (m_table->deal.trickPlayCount < m_chairs) {
    SetStatusBits(TABLE_STATUS_TRICK_OPEN);
  } else {
    ClearStatusBits(TABLE_STATUS_TRICK_OPEN);
  }
  return m_status;
}

int CVemoRules::GetPhaseWait(int status) {
  if (status & TABLE_STATUS_BIDDING) return 10;
  if (status & TABLE_STATUS_CALL_TRUMP) return 20;
  if (status & TABLE_STATUS_BURY_BOTTOM) return 30;
  return 25;
}

int CVemoRules::FirstThrowTime() { return m_table->head.firstThrowTime; }

void CVemoRules::StartPhaseTimer() {
  const StartBlock& head = m_table->head;
  if (m_returnPending) {
    SetCurrentChairTimed(m_table->deal.latestCaller, head.returnWait + 2);
  } else if (m_tributePending) {
    SetCurrentChairTimed((m_banker + 3) % m_chairs, head.tributeWait + 2);
  } else if (m_buryPending) {
    SetCurrentChairTimed(m_banker, head.bottomWait + 2);
  } else {
    SetCurrentChairTimed(m_banker, FirstThrowTime());
  }
}

int CVemoRules::ChooseBanker() {
  return m_gameNumber == 1 ? DrawBelow(Random(), m_chairs) : m_banker;
}

int CVemoRules::ChooseNextBanker(const TableResult* result, int) {
  if (!result) return m_banker;
  const int next = reinterpret_cast<const ResultBlock*>(result)->nextBanker;
  return ValidChair(next) ? next : m_banker;
}

int CVemoRules::ChooseNextBankerChair(const TableResult* result, int ignored, int catchersWon) {
  const bool wrapped = result && reinterpret_cast<const ResultBlock*>(result)->wrap != 0;
  if (wrapped && (m_options & RULE_OPT_RANDOM_BANKER)) return DrawBelow(Random(), m_chairs);
  return CTrickRules::ChooseNextBankerChair(result, ignored, catchersWon);
}

int CVemoRules::InitLevels() {
  if (m_gameNumber == 1) {
    const int level = GetInitialLevel();
    for (int chair = 0; chair < kVemoChairs; ++chair) m_levels[chair] = level;
  }
  return 1;
}

int CVemoRules::CanStartGame() { return CTrickRules::CanStartGame() && m_freeToLeave; }

int CVemoRules::IsGameOver(int ignored, int games) {
  return CTrickRules::IsGameOver(ignored, games) || (!m_freeToLeave && m_gameNumber != 0);
}

int CVemoRules::GetTimedOutChair(int chair, int seconds) {
  const uint32_t now = Now();
  if (m_status & TABLE_STATUS_RUNNING) {
    const uint32_t limit = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
    return chair != m_currentChair && Since(m_turnTick, now) > limit ? m_currentChair : chair;
  }
  if (Since(m_statusTick, now) < static_cast<uint32_t>(kIdleLimitMs)) return chair;
  for (int c = 0; c < m_chairs; ++c) {
    if (!(m_chairFlags[c] & CHAIR_FLAG_READY)) return c;
  }
  return 0;
}

int CVemoRules::AllOthersAgreed(int chair) {
  if (m_status & TABLE_STATUS_RUNNING) return CTrickRules::AllOthersAgreed(chair);
  if (!ValidChair(chair)) return 0;
  for (int c = 0; c < m_chairs; ++c) {
    if (c != chair && !m_agreementWords[c] && !m_agreement[chair][c]) return 0;
  }
  return 1;
}

int CVemoRules::CheckDeck() {
  int seen[kVemoCardCount] = {};
  for (const DealCardRecord& rec : m_table->deal.cards) {
    if (!IsVemoCard(rec.cardId) || seen[rec.cardId]++) return 0;
  }
  return 1;
}

int CVemoRules::IsInputEventCode(int code) {
  return (code >= 19840324 && code <= 19840332) || (code >= 19840335 && code <= 19840341) ||
         (code >= 19840343 && code <= 19840351);
}
