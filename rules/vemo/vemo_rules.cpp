// This game's rules object: construction, resets, per-room settings, the start of a deal, the
// phase order and the waits.
#include "rules/vemo/vemo_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/fs/path.h"

namespace {

// Runs the table from one deal to the next. StartDeal loads the room's waits, settles the banker,
// shuffles, then writes the card records, hands and bottom in one pass. The pending flags for
// return, tribute and bury decide what follows the calls: EndCalling turns them into a status bit
// and StartPhaseTimer into a chair and a wait, so both must test them in the same order. The live
// deal sits in the block behind table_, which CreateTableState must make before a reset or a deal
// touches it.
constexpr int kDefaultOperateTime = 25;
constexpr int kChairStateMark = 10;
// Compared with "less than" in GetTimedOutChair, so 30000 ms of idling still passes and 30001 ms
// is the first value that counts.
constexpr int kIdleLimitMs = 30001;
constexpr int kShuffleKeyRange = 108000;
// ShuffleInto builds its BoundedKeyOrder with exactly these two numbers, so raising either past
// the class's limits has to stop the build here.
static_assert(kVemoCardCount <= BoundedKeyOrder::kMaxKeys &&
              kShuffleKeyRange <= BoundedKeyOrder::kMaxRange);
static_assert(kVemoCardCount - kVemoChairs * kVemoHandCards == kVemoBottomCards,
              "the cards left after the deal are the bottom");

}  // namespace

// Room and table stay -1 here; the constructor puts the real ids into its own copy before the
// trick layer sees it.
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

// The lambda patches the ids in before the base is constructed. After that the order matters:
// SetTrump needs level_, and Reset writes through table_, so the block must exist by then.
// Reset(1) afterwards replaces level_ with the room's rank.
CVemoRules::CVemoRules(int32_t options, int roomId, int tableId)
    : CTrickRules([&] {
        TrickRulesParams p = VemoRulesParams(options);
        p.roomId = roomId;
        p.tableId = tableId;
        return p;
      }()) {
  std::fill(std::begin(recordOf_), std::end(recordOf_), -1);
  level_ = lowestLevel_;
  CreateTableState();
  SetTrump(kNoTrump, level_);
  CVemoRules::Reset(1);
}

CVemoRules::~CVemoRules() = default;

// ---- Resets -----------------------------------------------------------------------------------

void CVemoRules::ReadRoomSettings() {
  // While the held read is the one the cache would answer with, nothing is looked up (the path
  // is taken again with the file, at most a second later). The values are parsed again only
  // when the cache read the file again (or path or room changed); the last read is held, so
  // its document cannot be mistaken for a later one.
  const uint32_t now = Now();
  if (settingsRead_ && roomId_ == settingsRoom_ && settingsFile_.IsCurrent(now)) return;
  std::string path = GetIniPath();
  RoomSettings file = LoadRoomSettings(path, now);
  if (settingsRead_ && file.IsSameRead(settingsFile_) && roomId_ == settingsRoom_ &&
      path == settingsPath_) {
    return;
  }
  // Parse before the move below, which leaves the local read without its contents.
  settings_ = ReadVemoRoomSettings(file, roomId_);
  settingsFile_ = std::move(file);
  settingsPath_ = std::move(path);
  settingsRoom_ = roomId_;
  settingsRead_ = true;
}

// No separator is added, so the program directory has to end with one.
std::string CVemoRules::GetIniPath() { return plat::ProgramDir() + "VeMoSvr.ini"; }

// The table's level_ starts from the room's rank, while each chair's own level starts from the
// lowest. Setting openDeal_ keeps StartDeal from asking for a tribute.
void CVemoRules::ClearSeriesState() {
  ReadRoomSettings();
  level_ = settings_.rank;
  std::fill(std::begin(chairWordAfterFlags_), std::end(chairWordAfterFlags_), 0);
  std::fill(std::begin(levels_), std::end(levels_), lowestLevel_);
  openDeal_ = 1;
  freeToLeave_ = 0;
}

// Clears what belongs to one deal. tributeCount_ is left alone because StartDeal still reads it to
// plan the tribute.
void CVemoRules::ClearDealSetup() {
  DealState& deal = table_->deal;
  // Padding is -1 because 0 is a real card id.
  FillMinusOne(deal.reservedCards, 64);
  std::memset(deal.tributePlan, 0, sizeof deal.tributePlan);
  std::memset(deal.calls, 0, sizeof deal.calls);
  tributePending_ = 0;
  buryPending_ = 0;
  returnPending_ = 0;
  callCount_ = 0;
  lastTrickWinner_ = -1;
  lastTrickWinnerPos_ = -1;
  trickCount_ = 0;
  operateTime_ = kDefaultOperateTime;
  for (ChairState& chair : table_->chairs) chair.ten = kChairStateMark;
}

// A zero argument clears only the deal; nonzero also restarts levels, scores and trump. The hand
// sets and recordOf_ mirror the card records, so they are emptied together with the block.
// ClearDealSetup comes last so that its -1 padding and chair marks land on the block already
// reset.
void CVemoRules::Reset(int full) {
  const StepTime step(*this);
  CTrickRules::Reset(full);
  ResetTableStateBlock(table_.get());
  ClearHandSets();
  std::fill(std::begin(recordOf_), std::end(recordOf_), -1);
  if (full) {
    ClearSeriesState();
    std::memset(scoreHistory_, 0, sizeof scoreHistory_);
    std::memset(scoreTotals_, 0, sizeof scoreTotals_);
    trump_ = GetInitialTrump();
  }
  ClearDealSetup();
}

int CVemoRules::ResetGame() {
  CTrickRules::ResetGame();
  ClearSeriesState();
  trump_ = GetInitialTrump();
  ClearDealSetup();
  return 0;
}

// A second call keeps the existing block, so pointers handed out by the getters below stay good.
void CVemoRules::CreateTableState() {
  if (table_) return;
  table_ = std::make_unique<TableStateBlock>();
  ResetTableStateBlock(table_.get());
}

TableStateBlock* CVemoRules::GetTableState() { return table_.get(); }
DealState* CVemoRules::GetDealState() { return &table_->deal; }

ChairState* CVemoRules::GetChairState(int chair) {
  return chair >= 0 && chair < kVemoChairs ? &table_->chairs[chair] : nullptr;
}

// These words count as consent in AllOthersAgreed while no deal is running; StartDeal zeroes them.
// A chair outside 0..3 is ignored.
void CVemoRules::SetAgreementWord(int chair, int32_t value) {
  if (chair >= 0 && chair < kVemoChairs) agreementWords_[chair] = value;
}

// ---- Start of a deal --------------------------------------------------------------------------

void CVemoRules::SetShuffleSeed(uint64_t seed) { shuffleSource_.emplace(seed); }
void CVemoRules::ClearShuffleSeed() { shuffleSource_.reset(); }

// The banker draw and the shuffle share this source. In game 1 the banker is drawn first, so
// swapping the two in StartDeal would change the deal a given seed produces.
IRandomSource& CVemoRules::Random() {
  return shuffleSource_ ? static_cast<IRandomSource&>(*shuffleSource_) : GetRandomSource();
}

// The first throw time is kept twice: StartPhaseTimer reads the one in the head, through
// FirstThrowTime, so both must be set together.
void CVemoRules::ApplyRoomWaits() {
  ReadRoomSettings();
  StartBlock& head = table_->head;
  head.firstThrowTime = settings_.firstThrowTime;
  firstLeadTime_ = settings_.firstThrowTime;
  laterLeadTime_ = settings_.otherThrowTime;
  operateTime_ = settings_.operateTime;
  head.auctionWait = settings_.auctionWait;
  head.returnWait = settings_.returnWait;
  head.tributeWait = settings_.tributeWait;
  head.callWait = settings_.callWait;
  head.bottomWait = settings_.bottomWait;
  for (ChairState& chair : table_->chairs) chair.operateTime = operateTime_;
}

// Draws one key in 0..107999 for each card in id order, then lists the ids by key, highest first.
// If card 0 draws 500 and card 1 draws 90000, card 1 lies nearer the top.
void CVemoRules::ShuffleInto(CardId* deck) {
  IRandomSource& source = Random();
  BoundedKeyOrder byKey(kVemoCardCount, kShuffleKeyRange);
  for (int id = 0; id < kVemoCardCount; ++id) byKey.Set(id, DrawBelow(source, kShuffleKeyRange));
  byKey.Finish(deck);
}

// The deck must hold each id 0..107 once, since ids index the tables below unchecked. This
// bypasses PlaceCard, so it must itself keep hand sets, held counts, recordOf_ and handMoves_ in
// step with the records.
void CVemoRules::DealHands(const CardId* deck) {
  // The records as the deck's layout, then DealOneCard for chair 0, 1, 2, 3 in turn, 25
  // rounds, and the bottom leave them, in one pass: each record is the card's fixed half and
  // its position's state half; each chair's hand in deck order is the order it was dealt in.
  struct Place {
    int32_t state, owner, position, size;
  };
  // Place is copied over the tail of a record as raw bytes. Only the size is checked here; the
  // field order must match the record's as well.
  static_assert(sizeof(Place) == sizeof(DealCardRecord) - offsetof(DealCardRecord, state));
  static constexpr auto kCardHalves = [] {
    std::array<DealCardRecord, kVemoCardCount> records{};
    for (int card = 0; card < kVemoCardCount; ++card) {
      records[card] =
          DealCardRecord{card, VemoIndexOf(card), VemoSuitOf(card), VemoValueOf(card), 0, 0, 0, 0};
    }
    return records;
  }();
  // Position 0 goes to chair 0, 99 to chair 3, 100 to bottom slot 0 and 107 to bottom slot 7.
  static constexpr auto kPlaces = [] {
    std::array<Place, kVemoCardCount> places{};
    for (int j = 0; j < kVemoCardCount; ++j) {
      const int bottom = j - kVemoChairs * kVemoHandCards;
      places[j] = bottom < 0 ? Place{CARD_STATE_HAND, j % kVemoChairs, 0, 0}
                             : Place{CARD_STATE_BOTTOM, -1, bottom, 0};
    }
    return places;
  }();
  // The sets hold deck positions, not card ids, so they are the same for every shuffle: chair 1
  // has 1, 5, 9 and so on up to 97.
  static constexpr auto kDealtSets = [] {
    std::array<DeckSet, kVemoChairs> sets{};
    for (int j = 0; j < kVemoChairs * kVemoHandCards; ++j) sets[j % kVemoChairs].Add(j);
    return sets;
  }();
  DealState& deal = table_->deal;
  ClearHandSets();
  if (!initialHands_) initialHands_ = std::make_unique<int32_t[]>(kVemoChairs * kVemoMaxHand);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    handSets_[chair] = kDealtSets[chair];
    int32_t* initial = &initialHands_[chair * kVemoMaxHand];
    // Slots 25 to 32 have no dealt card; the first 25 are filled in the round loop below.
    std::fill(initial + kVemoHandCards, initial + kVemoMaxHand, -1);
  }
  for (int j = 0; j < kVemoCardCount; ++j) {
    const CardId card = deck[j];
    DealCardRecord& rec = deal.cards[j];
    std::memcpy(&rec, &kCardHalves[card], offsetof(DealCardRecord, state));
    std::memcpy(&rec.state, &kPlaces[j], sizeof(Place));
    recordOf_[card] = j;
  }
  for (int round = 0; round < kVemoHandCards; ++round) {
    for (int chair = 0; chair < kVemoChairs; ++chair) {
      // Round 2, chair 3 gives position 11, stored as the third card in that chair's initial hand.
      const int j = round * kVemoChairs + chair;
      const CardId card = deck[j];
      CountHeld(chair, card, +1);
      initialHands_[chair * kVemoMaxHand + round] = card;
    }
  }
  // The hands were empty: their counts are the held counts.
  static_assert(sizeof heldCounts_ == kVemoChairs * sizeof hands_[0]);
  std::memcpy(hands_, heldCounts_, sizeof heldCounts_);
  for (int k = 0; k < kVemoBottomCards; ++k) bottom_[k] = deck[kVemoChairs * kVemoHandCards + k];
  std::fill(bottom_ + kVemoBottomCards, bottom_ + kBottomSlots, -1);
  // A play checked against the previous hands is recognised as stale by this number.
  ++handMoves_;
  deal.dealtCount = kVemoChairs * kVemoHandCards;
}

// The waits come first because the banker's opening turn at the end uses auctionWait, and the
// banker must be known before the tribute plan is built.
int CVemoRules::StartDeal() {
  const StepTime step(*this);
  std::fill(std::begin(agreementWords_), std::end(agreementWords_), 0);
  ApplyRoomWaits();

  banker_ = ChooseBanker();
  if (gameNumber_ == 1) openDeal_ = 1;
  tributePending_ = 0;
  if (tributeCount_ > 0) {
    // The plan is built even for an open deal; only the tribute phase is dropped then.
    BuildTributePlan(tributeCount_, banker_);
    tributePending_ = openDeal_ ? 0 : 1;
  }

  DealState& deal = table_->deal;
  deal.ledSuit = -1;
  std::memset(hands_, 0, sizeof hands_);
  CardId deck[kVemoCardCount];  // card ids by their keys, highest first
  ShuffleInto(deck);
  DealHands(deck);
  SetCurrentChairTimed(banker_, table_->head.auctionWait + 2);
  return 1;
}

// ---- Phases and waits -------------------------------------------------------------------------

int CVemoRules::SetStartStatus() {
  return SetStatusBits(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
}

// Only the first pending step gets its bit: with return and bury both pending, the return comes
// first. The flags themselves are not cleared here.
void CVemoRules::EndCalling() {
  ClearStatusBits(TABLE_STATUS_CALL_TRUMP);
  if (returnPending_) {
    SetStatusBits(TABLE_STATUS_RETURN_CARDS);
  } else if (tributePending_) {
    SetStatusBits(TABLE_STATUS_TRIBUTE);
  } else if (buryPending_) {
    SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
  } else {
    SetStatusBits(TABLE_STATUS_PLAY);
  }
}

// With four chairs the trick is open at 0 to 3 plays and closed at 4.
int CVemoRules::UpdatePlayStatus() {
  SetStatusBits(TABLE_STATUS_PLAY);
  if (table_->deal.trickPlayCount < chairs_) {
    SetStatusBits(TABLE_STATUS_TRICK_OPEN);
  } else {
    ClearStatusBits(TABLE_STATUS_TRICK_OPEN);
  }
  return status_;
}

// Fixed answers, independent of the room's waits. If several bits are set the earliest test wins;
// tribute, return and play all get the last value.
int CVemoRules::GetPhaseWait(int status) {
  if (status & TABLE_STATUS_BIDDING) return 10;
  if (status & TABLE_STATUS_CALL_TRUMP) return 20;
  if (status & TABLE_STATUS_BURY_BOTTOM) return 30;
  return 25;
}

int CVemoRules::FirstThrowTime() { return table_->head.firstThrowTime; }

void CVemoRules::StartPhaseTimer() {
  const StartBlock& head = table_->head;
  if (returnPending_) {
    SetCurrentChairTimed(table_->deal.latestCaller, head.returnWait + 2);
  } else if (tributePending_) {
    // The turn goes to the chair just before the banker: with four chairs, banker 2 gives (2 + 3)
    // % 4 = 1.
    SetCurrentChairTimed((banker_ + 3) % chairs_, head.tributeWait + 2);
  } else if (buryPending_) {
    SetCurrentChairTimed(banker_, head.bottomWait + 2);
  } else {
    SetCurrentChairTimed(banker_, FirstThrowTime());
  }
}

int CVemoRules::ChooseBanker() { return gameNumber_ == 1 ? DrawBelow(Random(), chairs_) : banker_; }

// The result must be the head of a ResultBlock, as the cast reads past the base type. A missing
// result or an invalid chair keeps the present banker.
int CVemoRules::ChooseNextBanker(const TableResult* result, int) {
  if (!result) return banker_;
  const int next = reinterpret_cast<const ResultBlock*>(result)->nextBanker;
  return ValidChair(next) ? next : banker_;
}

int CVemoRules::ChooseNextBankerChair(const TableResult* result, int ignored, int catchersWon) {
  const bool wrapped = result && reinterpret_cast<const ResultBlock*>(result)->wrap != 0;
  if (wrapped && (options_ & RULE_OPT_RANDOM_BANKER)) return DrawBelow(Random(), chairs_);
  return CTrickRules::ChooseNextBankerChair(result, ignored, catchersWon);
}

int CVemoRules::InitLevels() {
  if (gameNumber_ == 1) {
    const int level = GetInitialLevel();
    for (int chair = 0; chair < kVemoChairs; ++chair) levels_[chair] = level;
  }
  return 1;
}

// While freeToLeave_ is 0 no game can start here, and IsGameOver answers yes for any nonzero game
// number.
int CVemoRules::CanStartGame() { return CTrickRules::CanStartGame() && freeToLeave_; }

int CVemoRules::IsGameOver(int ignored, int games) {
  return CTrickRules::IsGameOver(ignored, games) || (!freeToLeave_ && gameNumber_ != 0);
}

// Getting the same chair back means no other chair was found late. During a deal only the current
// chair can be late: with 25 seconds, 25000 ms passes and 25001 does not. Between deals the first
// chair that is not ready is named, or chair 0 when all are.
int CVemoRules::GetTimedOutChair(int chair, int seconds) {
  const uint32_t now = Now();
  if (status_ & TABLE_STATUS_RUNNING) {
    // Negative seconds become 0 before the cast, which would otherwise turn them into a huge
    // limit.
    const uint32_t limit = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
    return chair != currentChair_ && Since(turnTick_, now) > limit ? currentChair_ : chair;
  }
  if (Since(statusTick_, now) < static_cast<uint32_t>(kIdleLimitMs)) return chair;
  for (int c = 0; c < chairs_; ++c) {
    if (!(chairFlags_[c] & CHAIR_FLAG_READY)) return c;
  }
  return 0;
}

// Between deals another chair agrees by its agreement word or by its mark in this chair's row; one
// chair with neither gives 0.
int CVemoRules::AllOthersAgreed(int chair) {
  if (status_ & TABLE_STATUS_RUNNING) return CTrickRules::AllOthersAgreed(chair);
  if (!ValidChair(chair)) return 0;
  for (int c = 0; c < chairs_; ++c) {
    if (c != chair && !agreementWords_[c] && !agreement_[chair][c]) return 0;
  }
  return 1;
}

int CVemoRules::CheckDeck() {
  int seen[kVemoCardCount] = {};
  for (const DealCardRecord& rec : table_->deal.cards) {
    // The validity test must come first, as it keeps a bad id from indexing seen. With 108
    // records, no bad id and no repeat, every card is present.
    if (!IsVemoCard(rec.cardId) || seen[rec.cardId]++) return 0;
  }
  return 1;
}

// The ranges are split on purpose of the result: 19840333, 19840334 and 19840342 answer no.
int CVemoRules::IsInputEventCode(int code) {
  return (code >= 19840324 && code <= 19840332) || (code >= 19840335 && code <= 19840341) ||
         (code >= 19840343 && code <= 19840351);
}
