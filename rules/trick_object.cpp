// Trick layer: construction, resets, start and continuation, the per-room throw times, the
// table-info and result records, and the card and count operations.
#include <algorithm>
#include <cstring>

#include "rules/room_settings.h"
#include "rules/trick_rules.h"

namespace {

// Fallback handed to ReadRoomThrowTimes for the room lookup.
constexpr RoomThrowTimes kDefaultThrowTimes = {30, 30};

}  // namespace

// Limits the sizes to the fixed arrays they later index: indexLength_ to the count tables,
// bottomCount_ to bottom_, and decks_ to the entries of minTractor_. Loops elsewhere use these
// members as bounds without checking again.
CTrickRules::CTrickRules(const TrickRulesParams& p)
    : CTableRules(p.roomId, p.tableId, p.levelFactor, p.chairs, p.options, p.tableWord, p.ignored7),
      cardCount_(std::max(p.cardCount, 0)),
      decks_(std::clamp(p.decks, 1, kMinTractorEntries - 1)),
      maxHand_(std::clamp(p.maxHand, 0, kCardCountsLength)),
      bottomCount_(std::clamp(p.bottomCount, 0, kBottomSlots)),
      indexLength_(std::clamp(p.indexLength, 1, kCardCountsLength)),
      rowWidth_(p.rowWidth > 0 ? p.rowWidth : kDefaultRowWidth),
      rankLength_(std::clamp(p.rankLength, 0, kRankArrayLength)),
      firstLeadTime_(p.leadTime),
      laterLeadTime_(p.leadTime),
      kept17_(p.kept17),
      kept18_(p.kept18),
      highestBid_(p.highestBid),
      lowestBid_(p.lowestBid),
      defaultBid_(p.defaultBid),
      kept22_(p.kept22),
      callWait_(p.callWait),
      buryWait_(p.buryWait),
      pointsPerStep_(p.pointsPerStep),
      catchScore_(p.catchScore),
      lowestLevel_(p.lowestLevel),
      highestLevel_(p.highestLevel) {
  if (p.suitFn) cardFns_.suit = p.suitFn;
  if (p.valueFn) cardFns_.value = p.valueFn;
  if (p.orderFn) cardFns_.order = p.orderFn;
  // Must follow the replacement of the card functions, since the table stores their answers under
  // the present options_. Changing either later would leave cardIndex_ out of step with
  // cardFns_.Index. A -1 survives the clamp and marks a card CountList does not tally.
  for (int c = 0; c < kIndexedCards; ++c) {
    cardIndex_[c] = static_cast<int16_t>(std::clamp(cardFns_.Index(c, options_), -1, 32767));
  }
  std::copy(p.minTractor.begin(), p.minTractor.end(), minTractor_);
  CTrickRules::Reset(1);
}

CTrickRules::~CTrickRules() = default;

// ---- Resets and start -------------------------------------------------------------------------

void CTrickRules::ClearDealState() {
  std::memset(hands_, 0, sizeof hands_);
  // Slots and the last caller use -1 for none, because 0 is both a valid card id and a valid
  // chair.
  FillMinusOne(bottom_, kBottomSlots);
  bidCount_ = 0;
  std::memset(bids_, 0, sizeof bids_);
  bidValue_ = defaultBid_;
  passCount_ = 0;
  lastCaller_ = -1;
  std::memset(calls_, 0, sizeof calls_);
  winningCallSize_ = 0;
}

void CTrickRules::Reset(int full) {
  CTableRules::Reset(full);
  // A partial reset clears only the deal, so levels, trump and target carry over to the next one.
  if (full) {
    targetLevel_ = 0;
    trump_ = 0;
    level_ = 0;
    std::fill(std::begin(levels_), std::end(levels_), 0);
  }
  ClearDealState();
}

int CTrickRules::ResetGame() {
  const int r = CTableRules::ResetGame();
  // Clears the table's level and the scores but not levels_; InitLevels refills those when
  // gameNumber_ is 1.
  targetLevel_ = 0;
  trump_ = 0;
  level_ = 0;
  std::memset(scoreHistory_, 0, sizeof scoreHistory_);
  std::memset(scoreTotals_, 0, sizeof scoreTotals_);
  return r;
}

int CTrickRules::StartGame(int* failedChair, const StartGameArgs& args) {
  const int r = CTableRules::StartGame(failedChair, args);
  trump_ = GetInitialTrump();
  level_ = GetInitialLevel();
  InitLevels();
  return r;
}

int CTrickRules::ContinueGame(const TableResult* result, int extra) {
  // Trump and level are taken from the finished result before the base class continues with it.
  trump_ = GetTrumpFor(result, extra);
  level_ = GetLevelFor(result, extra);
  return CTableRules::ContinueGame(result, extra);
}

void CTrickRules::ReadThrowTimes() {
  // The settings are read in the first game only; later games keep the times loaded then.
  if (gameNumber_ != 1) return;
  const RoomThrowTimes times =
      ReadRoomThrowTimes(LoadRoomSettings(GetIniPath()), roomId_, kDefaultThrowTimes);
  firstLeadTime_ = times.first;
  laterLeadTime_ = times.later;
}

std::string CTrickRules::GetIniPath() { return std::string(); }

int CTrickRules::SetStartStatus() {
  return SetStatusBits(TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
}

int CTrickRules::GetInitialLevel() { return gameNumber_ == 1 ? lowestLevel_ : level_; }

int CTrickRules::InitLevels() {
  // Fills the whole array, not just the chairs in use, so BuildResult can copy all kMaxChairs
  // entries.
  if (gameNumber_ == 1) std::fill(std::begin(levels_), std::end(levels_), lowestLevel_);
  return 1;
}

int CTrickRules::GetLevelFor(const TableResult* result, int) {
  if (!result) return level_;
  const int next = ReadResultWord(result, offsetof(TrickResult, nextBanker));
  // The table plays at the next banker's own level. Without a result or a valid chair the present
  // level stays.
  return ValidChair(next) ? levels_[next] : level_;
}

// ---- Records ----------------------------------------------------------------------------------

int CTrickRules::GetTableInfoSize() { return sizeof(TrickTableInfo); }

int CTrickRules::BuildTableInfo(void* out, size_t size) {
  if (!out || size < sizeof(TrickTableInfo)) return 0;
  // Assembled in a zeroed local record and copied out whole, so a buffer that is too small is left
  // untouched and no field goes out unset.
  TrickTableInfo info{};
  CTableRules::BuildTableInfo(&info.base, sizeof info.base);
  std::memcpy(info.scoreHistory, scoreHistory_, sizeof info.scoreHistory);
  std::memcpy(info.scoreTotals, scoreTotals_, sizeof info.scoreTotals);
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
  // The bottom counts for the catchers only when the current chair is outside the banker's team:
  // 60 points plus a bottom of 10 with multiplier 2 make 80.
  if (IsCurrentOutsideBankerTeam()) {
    CardId last[kPlayGroupCards];
    FillMinusOne(last, kPlayGroupCards);
    GetLastWinnerCards(last);
    r.bottomCaught = 1;
    r.bottomMultiplier = GetBottomMultiplier(last);
    r.bottomPoints = SumBottomScores(bottom_);
    r.catchersPoints += r.bottomPoints * r.bottomMultiplier;
  }
  std::memcpy(r.bottom, bottom_, sizeof r.bottom);
  // Has to come before AdvanceLevels, which reads the catchers' points back from the output
  // record.
  std::memcpy(out, &r, sizeof r);

  auto* result = static_cast<TableResult*>(out);
  int catchersWon = 0;
  int wraps = 0;
  wraps = AdvanceLevels(result, a, &catchersWon, &wraps);
  // Wraps go into the record before ChooseNextBankerChair runs, because that method reads them
  // from there to decide on a random banker.
  WriteResultWord(result, offsetof(TrickResult, wraps), wraps);
  for (int c = 0; c < kMaxChairs; ++c) {
    // Levels are written as consecutive 4-byte words, after AdvanceLevels has raised them.
    WriteResultWord(result, offsetof(TrickResult, levels) + 4 * c, levels_[c]);
  }
  WriteResultWord(result, offsetof(TrickResult, nextBanker),
                  ChooseNextBankerChair(result, 0, catchersWon));
  return CTableRules::BuildResult(out, size, a, b);
}

// ---- Cards and counts -------------------------------------------------------------------------

int CTrickRules::CountList(const CardId* cards, int n, int32_t* counts) {
  int valid = 0;
  for (int i = NextListed(cards, 0, n); i < n; i = NextListed(cards, i + 1, n)) {
    const CardId card = cards[i];
    if (card < 0) continue;
    ++valid;
    // The prepared table answers for ids below kIndexedCards; larger ids go through the card
    // functions.
    const int index = card < kIndexedCards ? cardIndex_[card] : cardFns_.Index(card, options_);
    // Adds to counts, so the caller must zero the table first. A card whose index lies outside the
    // table is still part of the returned total, which can then exceed the sum of the cells.
    if (index >= 0 && index < indexLength_) counts[index] += 1;
  }
  return valid;
}

int CTrickRules::PickCardsByCounts(const int32_t* counts, const CardId* cards, int n, CardId* out) {
  FillMinusOne(out, n);
  int picked = 0;
  for (int j = 0; j < indexLength_; ++j) {
    // A cell works as a yes or no here: any non-zero count takes each card of that index. The
    // outer loop over indexes leaves out grouped in index order, and out needs n slots.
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
  for (int r = 0; r < cardCount_; ++r) {
    DealCardRecord& rec = records[r];
    if (rec.cardId != -1 && rec.owner == chair && rec.suit == suit && rec.value == value &&
        rec.state == CARD_STATE_HAND) {
      // Marking the record as collected makes the next call for the same index return another
      // copy, or -1 when none is left in the hand.
      rec.state = CARD_STATE_COLLECTED;
      return rec.cardId;
    }
  }
  return -1;
}

int CTrickRules::TakeCardsByCounts(const int32_t* counts, CardId* out, int chair) {
  FillMinusOne(out, kPlayGroupCards);
  int taken = 0;
  for (int index = 1; index < indexLength_; ++index) {
    for (int k = 0; k < counts[index] && taken < kPlayGroupCards; ++k) {
      const CardId card = TakeCard(nullptr, chair, index);
      if (card >= 0) out[taken++] = card;
    }
  }
  return taken;
}

int CTrickRules::CountCards(const int32_t* counts) { return SumArray(counts, indexLength_); }
int CTrickRules::SumRankCounts(const int32_t* ranks) { return SumArray(ranks, rankLength_); }

int CTrickRules::GetCardIndex(CardId card) {
  // Each suit fills one row of the count table: with a row width of 15, suit 2 and value 5 give
  // index 35.
  return GetCardSuit(card) * rowWidth_ + GetCardValue(card);
}

int CTrickRules::GetFirstIndex(const int32_t* counts) {
  // The search starts at 1, unlike GetFirstRank, which looks at cell 0 too.
  const int i = NextNonZero(counts, 1, indexLength_);
  return i < indexLength_ ? i : -1;
}

int CTrickRules::GetFirstRank(const int32_t* ranks) {
  for (int i = 0; i < rankLength_; ++i) {
    if (ranks[i] != 0) return i;
  }
  return -1;
}

int CTrickRules::ShuffleDeck() {
  const PlayerRecord* first = GetChairPlayer(0);
  // The seed comes from the player on chair 0, so seedA 3 and seedB 4 give 43; an empty chair
  // gives 0.
  const int seed = first ? first->seedA + 10 * first->seedB : 0;
  std::vector<int32_t> order;
  MakeRandomOrder(order, cardCount_, seed);
  return ApplyShuffle(order);
}

int CTrickRules::ApplyShuffle(const std::vector<int32_t>& order) {
  for (int32_t card : order) {
    GetCardSuit(card);
    GetCardValue(card);
  }
  return static_cast<int>(order.size());
}

// The division drops any remainder: 108 cards with 8 in the bottom give 25 to each of 4 chairs.
int CTrickRules::GetCardsPerChair() { return (cardCount_ - bottomCount_) / chairs_; }
int CTrickRules::GetHalfDeck() { return cardCount_ / 2; }
int CTrickRules::GetBankerFor(int, int) { return banker_; }
int CTrickRules::GetActingChair() { return currentChair_; }

int CTrickRules::GetCardSuit(CardId card) { return cardFns_.Suit(card, options_); }
int CTrickRules::GetCardValue(CardId card) { return cardFns_.Value(card, options_); }

int CTrickRules::GetCardScore(CardId card) {
  const int value = GetCardValue(card);
  if (value == VALUE_FIVE) return 5;
  if (value == VALUE_TEN || value == VALUE_KING) return 10;
  return 0;
}

int CTrickRules::IsJoker(CardId card) { return cardFns_.Suit(card, 0) == SUIT_JOKER; }

// Each suit covers decks_ * 13 consecutive ids. With two decks, suit 1 and value 5 give 26 + 4 =
// 30.
CardId CTrickRules::MakeCardId(int suit, int value) { return suit * decks_ * 13 + value - 1; }

int CTrickRules::CountValidCards(const CardId* cards, int n) {
  int valid = 0;
  // Also rejects ids from cardCount_ up, where many other loops test only for a negative id.
  for (int i = 0; i < n; ++i) valid += cards[i] >= 0 && cards[i] < cardCount_;
  return valid;
}

int CTrickRules::SumCardScores(int, const CardId* cards, int) {
  int sum = 0;
  // Reads kPlayGroupCards entries regardless of the count passed in, so cards must be that long
  // and padded with -1.
  for (int i = 0; i < kPlayGroupCards; ++i) {
    if (cards[i] >= 0) sum += GetCardScore(cards[i]);
  }
  return sum;
}

int CTrickRules::SumBottomScores(const CardId* cards) {
  int sum = 0;
  // Covers bottomCount_ slots, so the array needs at least that many entries.
  for (int i = 0; i < bottomCount_; ++i) {
    if (cards[i] >= 0) sum += GetCardScore(cards[i]);
  }
  return sum;
}

int CTrickRules::GetHandCount(int chair) {
  return ValidChair(chair) ? CountCards(hands_[chair]) : 0;
}

int CTrickRules::GetPlaySuit(const CardId* cards, int n, int trump, int level) {
  CardCounts counts = {};
  CountList(cards, n, counts);
  const int suit = GetCountsSuit(counts, trump, level);
  // When the counts give no suit, the first valid card decides; a list without one yields -1.
  if (suit != -1) return suit;
  const CardId first = FirstValid(cards, n);
  return first >= 0 ? GetCardEffectiveSuit(first, trump, level) : -1;
}

int CTrickRules::OwnsCards(int chair, const CardId* cards, int n) {
  for (int i = 0; i < n; ++i) {
    // Blanks are skipped, so an empty list counts as owned. A card without a record makes the
    // whole list fail.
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
  // Both ranges include their ends; 19840333 and 19840334 lie between them and are refused.
  return (code >= 19840324 && code <= 19840332) || (code >= 19840335 && code <= 19840341);
}

// ---- Accessors --------------------------------------------------------------------------------

// The level array has 8 entries whatever the chair count.
int CTrickRules::GetChairLevel(int chair) const {
  return chair >= 0 && chair < kMaxChairs ? levels_[chair] : 0;
}

void CTrickRules::SetChairLevel(int chair, int level) {
  if (chair >= 0 && chair < kMaxChairs) levels_[chair] = level;
}

const BidEntry& CTrickRules::GetBidEntry(int number) const {
  static const BidEntry kNone{};
  // Bid numbers start at 1, so number 1 is bids_[0]. Other numbers get a shared empty entry, which
  // keeps the returned reference valid.
  return number >= 1 && number <= kBidEntries ? bids_[number - 1] : kNone;
}

const CallEntry& CTrickRules::GetCallEntry(int chair) const {
  static const CallEntry kNone{};
  return ValidChair(chair) ? calls_[chair] : kNone;
}

// Hands out the stored count table itself, so writes through the pointer change the hand. Callers
// must check for null on an invalid chair.
int32_t* CTrickRules::GetHand(int chair) { return ValidChair(chair) ? hands_[chair] : nullptr; }

int CTrickRules::GetMinTractor(int groupSize) const {
  // Indexed by cards per group: entry 2 is the one HintPairTractor uses for pairs. Sizes outside
  // the table give 0.
  return groupSize >= 0 && groupSize < kMinTractorEntries ? minTractor_[groupSize] : 0;
}
