// This game's rules object: the third layer over the trick-taking layer. It fixes the game's
// parameters (four chairs, two packs, 25 cards each, 8 bottom cards, levels two to ace with the
// jack skipped), deals, keeps the live deal in its own table-state block, times each phase and
// overrides the trick layer wherever this game differs: card encoding, trump order with jacks
// and level cards as fixed trumps, the 5-10-K set, following and throws, tricks, bottom
// scoring, level steps, tribute and the result block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "rules/room_settings.h"
#include "rules/rules_support.h"
#include "rules/trick_rules.h"
#include "rules/vemo/deck_set.h"
#include "rules/vemo/vemo_blocks.h"
#include "rules/vemo/vemo_cards.h"
#include "rules/vemo/vemo_settings.h"

// Rule-option bits that this layer reads with its own meaning.
inline constexpr int32_t RULE_OPT_TRUMP_510K_TOP_FOLLOW = 0x100000;  // follow a trump 5-10-K high
inline constexpr int32_t RULE_OPT_HEART_510K = 0x200000;             // the heart 5-10-K counts
inline constexpr int32_t RULE_OPT_FORCE_LOWEST_PART = 0x800000;      // failed throw: lowest part

// The client's rules objects: follow the lead's pattern, random banker after a wrap.
inline constexpr int32_t kClientRuleOptions = RULE_OPT_FOLLOW_PATTERN | RULE_OPT_RANDOM_BANKER;
// The game server decides throws, with 5-10-K sets taken into account.
inline constexpr int32_t kServerRuleOptions = kClientRuleOptions | RULE_OPT_THROW | RULE_OPT_510K;

// The 31 construction parameters of this game's rules objects.
TrickRulesParams VemoRulesParams(int32_t options = kClientRuleOptions);

class CVemoRules : public CTrickRules {
 public:
  explicit CVemoRules(int32_t options = kClientRuleOptions, int roomId = -1, int tableId = -1);
  ~CVemoRules() override;

  // ---- Object (reset, settings, start of a deal, phases) ----
  void Reset(int full) override;
  int ResetGame() override;
  std::string GetIniPath() override;
  int StartDeal() override;
  void CreateTableState() override;
  int SetStartStatus() override;
  void EndCalling() override;
  int UpdatePlayStatus() override;
  int GetPhaseWait(int status) override;
  // Sets the turn for the phase that follows the calls.
  void StartPhaseTimer();
  int ChooseBanker() override;
  int ChooseNextBanker(const TableResult* result, int extra) override;
  // The trick layer's choice; the random chair after a wrap comes from Random().
  int ChooseNextBankerChair(const TableResult* result, int ignored, int catchersWon) override;
  int InitLevels() override;
  int GetInitialTrump() override { return kNoTrump; }
  int GetTrumpFor(const TableResult* /*result*/, int /*extra*/) override { return kNoTrump; }
  int CanStartGame() override;
  int IsGameOver(int ignored, int games) override;
  int GetTimedOutChair(int chair, int seconds) override;
  int AllOthersAgreed(int chair) override;
  int CheckDeck() override;
  int IsInputEventCode(int code) override;

  TableStateBlock* GetTableState();
  DealState* GetDealState();
  ChairState* GetChairState(int chair);  // none for a chair outside 0..3
  const VemoRoomSettings& GetRoomSettings() const { return settings_; }
  const int32_t* GetInitialHands() const { return initialHands_.get(); }  // 4 x 33, or none
  int GetOperateTime() const { return operateTime_; }
  int IsOpenDeal() const { return openDeal_; }
  int IsFreeToLeave() const { return freeToLeave_; }
  int GetTributeCount() const { return tributeCount_; }
  void SetTributeCount(int count) { tributeCount_ = count; }
  int IsReturnPending() const { return returnPending_; }
  int IsTributePending() const { return tributePending_; }
  int IsBuryPending() const { return buryPending_; }
  // The plan of the deal (4 rows); the exchange fills each row's cards.
  TributePlanEntry* GetTributePlan() { return table_->deal.tributePlan; }
  // The exchanged cards (64 slots, -1 padded), sent in the table state.
  int32_t* GetReservedCards() { return table_->deal.reservedCards; }
  void SetAgreementWord(int chair, int32_t value);  // chairs 0..3

  // Shuffles with a generator of this seed from now on (a seeded deal is reproducible);
  // without one the keys come from the process-wide random source.
  void SetShuffleSeed(uint64_t seed);
  void ClearShuffleSeed();

  // ---- Card values, points and trump order ----
  int GetCardSuit(CardId card) override;
  int GetCardValue(CardId card) override;
  int IsJoker(CardId card) override;
  virtual int IsHeartFive(int suit, int value);
  virtual int IsJokerSuit(int suit);
  virtual int IsJack(int value);
  virtual int IsLevelCard(int suit, int value, int level);
  int IsFixedTrump(int suit, int value, int fixedFlag, int trump, int level) override;
  virtual int GetTrumpRank(int suit, int value, int trump, int level);
  virtual void SetTrump(int trump, int level);
  virtual void ApplyTrumpOrder();
  virtual void SetLevel(int level);
  int GetLevel() override;
  // A card for which this answers nonzero is left out of the rank tables.
  virtual int IsLeftOutOfOrder(CardId /*card*/) { return 0; }
  int GetCardRank(CardId card) const;  // by-id rank, 0 outside 0..107
  virtual int GetIndexOrder(int suit, int value);
  virtual int GetNextOrderIndex(int index);
  int CompareTrumpCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag, int trump,
                        int level) override;
  int CompareSideCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag, int trump,
                       int level) override;
  // The trick layer's answers, from tables built by SetTrump for its trump and level.
  int CompareIndexes(int a, int b, int tieFlag, int fixedFlag, int trump, int level) override;
  int GetIndexSuit(int index, int trump, int level) override;
  int GetCardEffectiveSuit(CardId card, int trump, int level) override;
  int CountSuitCards(const int32_t* counts, int suit, int trump, int level) override;
  int CountSuitCardsInList(const CardId* cards, int n, int suit, int trump, int level) override;
  int IsNextTrumpIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump,
                       int level) override;
  int IsNextSideIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump, int level) override;
  int IsNextLevelIndex(int sa, int va, int sb, int vb, int trump, int level) override;
  int GetNextSideIndex(int index, int trump, int level) override;
  virtual int GetSingleSuit(const CardId* cards, int count);
  virtual int GetSingleSuitOfIndexes(const int32_t* indexes, int count);
  int GetCountsSuit(const int32_t* counts, int trump, int level) override;
  int CountGroupsOfSuit(const int32_t* counts, int n, int suit, int trump, int level);
  int SumSuitCounts(const int32_t* counts, int suit);
  int CountSuitCards(const CardId* cards, int count, int suit);
  // The non-negative ids of a 27-slot list by rank, highest first; the first count to out.
  virtual int SortByOrder(const CardId* list, int count, CardId* out);
  virtual CardId GetLowestHandCard(int chair);

  // ---- Groups, tractors and 5-10-K sets ----
  int GetPlayType(const CardId* cards, int n, int trump, int level) override;
  int Is510K(const int32_t* counts) override;
  virtual int CountGroupsForType(const int32_t* counts, int type);
  virtual int GetGroupSizeForType(const int32_t* counts, int type);
  virtual int Find510K(int32_t* counts, int suit, int n, int32_t* out, int remove, int trump,
                       int level);
  // out: 64 slots; count: entries of cards.
  virtual int Extract510K(CardId* cards, int suit, int n, CardId* out, int remove, int trump,
                          int level, int count);
  virtual int Count510KCards(const CardId* list, int suit, int trump, int level);
  virtual int Take510Ks(CardId* list, int suit, CardId* out, int trump, int level);
  virtual int TakeTriples(CardId* list, int suit, CardId* out, int trump, int level);
  int FindTractorIn(int minGroups, int size, int32_t* counts, int suit, int32_t* out, int take,
                    int* length, int trump, int level) override;
  int FindTractorInEx(int minGroups, int size, int32_t* counts, int suit, int32_t* out, int take,
                      int* length, int trump, int level) override;
  virtual int FindTractorGroups(const int32_t* counts, int32_t* out, int minimum);
  // out: count slots.
  virtual int FindTractorCards(const CardId* cards, int count, CardId* out, int minimum);
  virtual int Find510KGroups(const int32_t* counts, int32_t* out);
  virtual int Find510KCards(const CardId* cards, int count, CardId* out);
  int ComparePlays(const int32_t* countsA, int typeA, const int32_t* countsB, int typeB, int trump,
                   int level) override;
  int CompareTractors(const int32_t* countsA, const int32_t* countsB, int trump,
                      int level) override;
  // This game answers no hint candidate from these two.
  int SelectBeatingHint(const PlayGroup* /*tablePlay*/, HintList* /*list*/) override { return 0; }
  int SelectBestHint(HintList* /*list*/) override { return 0; }

  // ---- Following, ruffs and throws ----
  // 1 accepted (out: the cards to record), 0 refused, -1 a failed throw (out: the forced cards).
  int CheckPlay(const PlayRecord* request, CardId* out) override;
  // Whether a lead across the parts of one suit stands against the other hands: 1, or 0 with
  // the cards the thrower must play instead in forced (64 slots, -1 padded; none: refused).
  int JudgeThrow(const CardId* cards, int thrower, CardId* forced);
  // The same from the throw's counts and their suit (GetCountsSuit).
  int JudgeThrowCounts(const int32_t* counts, int suit, int thrower, CardId* forced);
  int SelectFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit, int needed,
                        const CardId* leadCards, int trump, int level) override;
  int SelectFollowCardsEx(const CardId* hand, int handLength, CardId* out, int ledSuit, int needed,
                          const CardId* leadCards, int trump, int level,
                          int preferPattern) override;
  // SelectFollowCards on the chair's hand cards in deck order (as GetHandCards lists them; out:
  // 33 slots), read from the chair's hand set and held counts.
  int SelectChairFollowCards(int chair, CardId* out, int ledSuit, int needed,
                             const CardId* leadCards, int trump, int level);
  // Takes the weakest groups of a run in rank order (the trick layer takes them in index order,
  // which splits a run of trumps that crosses the fixed trumps).
  int TakeGroupOfSize(GroupLists& lists, int fromIndex, int size, int32_t* out, int suit, int trump,
                      int level) override;
  // A lead without groups of its suit asks no pattern: the answer is 1 without taking the hand
  // apart (as the trick layer's comparison would answer).
  int CheckFollowPattern(const CardId* leadCards, int n, int ledSuit, const int32_t* handCounts,
                         int32_t* playCounts, int fill, int trump, int level) override;
  int FindGroupIn(int size, int32_t* counts, int suit, int32_t* out, int take, int trump,
                  int level) override;
  int FindGroupIndex(int size, int32_t* counts, int suit, int take, int trump, int level) override;
  int CheckThrowParts(const int32_t* throwCounts, int thrower, const CardCounts* hands, int force,
                      CardId* out, int trump, int level) override;
  virtual int CheckMixedThrow(const int32_t* throwCounts, int suit, int thrower,
                              const CardCounts* hands, int force, CardId* out, int trump,
                              int level);
  int MatchRuff(int n, const CardId* leadCards, int leadType, const CardId* playCards,
                int playCount, int32_t* outCounts, int* outType, int trump, int level) override;
  virtual int MatchRuff510K(int n, const CardId* leadCards, int leadType, const CardId* playCards,
                            int playCount, int32_t* outCounts, int* outType, int trump, int level);
  // out: count slots.
  virtual int CollectTrumpCards(const CardId* list, int count, CardId* out, int trump, int level);
  virtual int CollectSuitCards(const CardId* list, int count, CardId* out, int n, int suit,
                               int trump, int level);
  virtual int CheckTrumpCover(const CardId* held, int heldCount, const CardId* played,
                              int playedCount, int trump, int level);
  // lead: 64 slots, hand: 33 slots, out: 33 slots.
  virtual int SelectTrumpFollowFor510K(const CardId* lead, int ledSuit, int n, int trump, int level,
                                       const CardId* hand, CardId* out, int* outCount);
  virtual int CheckFollow510K(const CardId* lead, int leadCount, int ledSuit, const CardId* hand,
                              int handCount, const CardId* play, int playCount, int trump,
                              int level);

  // ---- Deal, tricks and the bottom ----
  virtual CardId DealOneCard(int chair);
  virtual int MoveCard(int fromChair, int toChair, CardId card);
  virtual int SetCardState(CardId card, int owner, int state);
  virtual void MarkTrickCardsDone();
  virtual void MarkPlayedCardsOut();
  virtual void MarkDoneCardsOut();
  DealCardRecord* FindCardRecord(CardId card) override;
  // Rebuilds what the rules keep beside the card records (each card's record and each chair's
  // hand set) after the records were written directly instead of through the card moves.
  void SyncCardRecords();
  // The counts by card index of a chair's state-1 cards, as the rules keep them beside the
  // hand sets; none for a chair outside 0..3.
  const int32_t* GetHeldCounts(int chair) const {
    return chair >= 0 && chair < kVemoChairs ? heldCounts_[chair] : nullptr;
  }
  CardId GetFirstHandCard(int chair) override;
  int GetHandCards(int chair, CardId* out) override;
  int OwnsCards(int chair, const CardId* cards, int n) override;
  int TakeCardsByCounts(const int32_t* counts, CardId* out, int chair) override;
  void AddTrickPoints(CardId card) override;
  int CollectTrickPoints(int chair) override;
  virtual int AddThinkTime(int chair);
  int GetCatchersPoints() override;
  int GetLastWinnerCards(CardId* out) override;
  int GetBottomMultiplier(const CardId* cards) override;
  virtual int GetNextActiveChair();
  // Records a play accepted by CheckPlay, or the forced part of a failed throw: 0, or -1 with
  // nothing changed when its card list is not a valid list of the chair's hand cards.
  int RecordPlay(PlayRecord* request) override;
  int GetTrickWinner() override;
  int AdvanceTurn(PlayRecord* request) override;
  void GiveBottomToBanker() override;
  void BuryBottom(const BuryRecord* request) override;
  // 1, or 0 with nothing changed when the bury is not eight distinct cards of the banker's.
  int FinishBury(const BuryRecord* request) override;
  int CheckBury(const BuryRecord* request);
  // A deal without trump goes straight to play: the 8 bottom cards are dealt out, one to each
  // chair in turn from chair 0, as the clients show it. Answers the cards dealt.
  int DealOutBottom();

  // ---- Calls, scoring, levels and tribute ----
  static int GetCallSuit(const CardId* cards, int count);
  // The server's check of a call request before ApplyCall: 1 accepted, 0 refused.
  int CheckCallRecord(const CallRecord* call);
  virtual int ApplyCall(CallRecord* call, int* ended);
  virtual int SettleTrump();
  int GetCallCount() const { return callCount_; }
  int GetTrickCount() const { return trickCount_; }  // tricks completed in this deal
  int GetLevelSteps(const TableResult* result, int ignored, int* catchersWon) override;
  int RaiseLevel(int chair, int steps, int* wraps) override;
  int AdvanceLevels(TableResult* result, int extra, int* catchersWon, int* wraps) override;
  int ComputeScores(TableResult* result, int a, int b, int32_t* units) override;
  int ScaleResultScores(TableResult* result, int a, int32_t* scoreChanges,
                        int32_t* depositChanges) override;
  int SetResultBaseScore(TableResult* result, int a, int b) override;
  int ApplyResultToPlayers(const TableResult* result, int a) override;
  // The result block; 0 (nothing written) for a buffer smaller than the block. When the
  // table layer voids the settlement (CheckNonPositiveSum), the answer is -1 and a log line
  // says so; the block keeps its layout.
  int BuildResult(void* out, size_t size, int a, int b) override;
  int GetResultSize() override { return static_cast<int>(kResultBlockSize); }
  // Fills the plan for the deal about to start from the tribute count and the banker.
  void BuildTributePlan(int count, int banker);
  int CheckReturnCardsChoice(const ReturnCardsRecord* returned, const CallRecord* call,
                             const CardId* hand, int handCount, int trump, int level);
  // Both answer the number of cards chosen into out (4 slots; at most min(n, 4, cards held)).
  int PickTributeCards(int n, const CardId* hand, int count, int trump, int level, CardId* out);
  int PickReturnCards(int n, const CardId* hand, int count, int trump, int level, CardId* out);
  int CountPlainSuits(const CardId* hand, int count, int trump, int level);
  int IsPlainCardFor(CardId card, int needed, int suit, int level, int plainSuits);
  // Five, ten, jack, king, level card or joker: never given as a plain card.
  bool IsPlainCard(CardId card, int level) const;

  // ---- Blocks ----
  int GetTableStateSize() override { return static_cast<int>(kTableStateSize); }
  int GetStartBlockSize() override { return static_cast<int>(kStartBlockSize); }
  void FillCommonHead(void* block, size_t size) override;
  // Both answer the bytes written, 0 for a buffer smaller than the block.
  int BuildStartBlock(void* out, size_t size, int chair, int noHand) override;
  int BuildTableState(void* out, size_t size, int chair, int lookOn) override;

 protected:
  static constexpr int kSortListSlots = 27;

  int FirstThrowTime();  // head int 16 of the own block
  bool IsBankerTeam(int chair) { return IsSameTeam(chair, banker_) != 0; }
  IRandomSource& Random();  // the seeded source when set, else the process-wide one
  void ReadRoomSettings();
  void ClearSeriesState();
  void ClearDealSetup();
  void ApplyRoomWaits();
  void ShuffleInto(CardId* deck);  // the 108 card ids in their shuffled order
  // The records of the deck in that order, 25 cards to each chair, the 8 left the bottom.
  void DealHands(const CardId* deck);
  const DealCardRecord* FindRecord(CardId card) const;
  // A throw of singles and pairs of one suit with no run of pairs (two packs): its answer and
  // forced part, as CheckThrowPartsOnce gives them, each chair's strongest single and pair of the
  // suit found once.
  bool IsThrowOfGroups(const int32_t* counts, int suit);
  int JudgeThrowOfGroups(const int32_t* counts, int suit, int thrower, CardId* forced);
  // The one place a card record changes state or owner; keeps the hand sets.
  void PlaceCard(DealCardRecord& rec, int state, int owner) {
    const int position = static_cast<int>(&rec - table_->deal.cards);
    if (rec.state == CARD_STATE_HAND && rec.owner >= 0 && rec.owner < kVemoChairs) {
      handSets_[rec.owner].Remove(position);
      CountHeld(rec.owner, rec.cardId, -1);
    }
    if (DeckSet* set = StateSet(rec.state)) set->Remove(position);
    rec.state = state;
    rec.owner = owner;
    if (state == CARD_STATE_HAND && owner >= 0 && owner < kVemoChairs) {
      handSets_[owner].Add(position);
      CountHeld(owner, rec.cardId, +1);
    }
    if (DeckSet* set = StateSet(state)) set->Add(position);
    ++handMoves_;
  }
  // A chair 0..3's held count of a card's index, and the index masks that follow it.
  void CountHeld(int chair, CardId card, int delta) {
    if (!IsVemoCard(card)) return;
    const int index = VemoIndexOf(card);
    const int n = heldCounts_[chair][index] += delta;
    // Without branches: whether a count reaches one or two is a coin toss in a shuffled deal.
    const uint64_t bit = uint64_t{1} << index;
    heldFaces_[chair] = (heldFaces_[chair] & ~bit) | (uint64_t{n >= 1} << index);
    heldPairs_[chair] = (heldPairs_[chair] & ~bit) | (uint64_t{n >= 2} << index);
  }
  void ClearHandSets() {
    ++handMoves_;
    for (DeckSet& set : handSets_) set.Clear();
    std::memset(heldCounts_, 0, sizeof heldCounts_);
    std::memset(heldFaces_, 0, sizeof heldFaces_);
    std::memset(heldPairs_, 0, sizeof heldPairs_);
    playedSet_.Clear();
    lastTrickSet_.Clear();
  }
  // The records in state 2 (played or shown) and in state 3 (the last trick); none for another
  // state.
  DeckSet* StateSet(int state) {
    if (state == CARD_STATE_PLAYED) return &playedSet_;
    return state == CARD_STATE_LAST_TRICK ? &lastTrickSet_ : nullptr;
  }
  // The hand set of a chair 0..3, none for another chair (whose cards a scan finds).
  const DeckSet* HandSet(int chair) const {
    return chair >= 0 && chair < kVemoChairs ? &handSets_[chair] : nullptr;
  }
  void AdjustCount(int chair, CardId card, int delta);
  void ChangeStates(int32_t from, int32_t to);
  void ReturnShownCards(int chair);  // -1: every chair
  bool BankerSeesBottom() const;
  bool IsNextPlain(int sa, int va, int sb, int vb, int next, int level);
  // The rank tables and index information of a trump and level, built from the card rules.
  void BuildRankTables(int trump, int level);
  void BuildIndexInfo(int trump, int level);
  bool IsTributeCandidate(CardId card, int trump, int level) const;
  // Inserts a card index into sorted (n entries, weakest first by CompareIndexes).
  void InsertByStrength(int* sorted, int& n, int index, int trump, int level);
  int Largest510K(const int32_t* counts, int suit, int trump, int level);
  int ChooseHighestForTrump510K(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                int needed, const CardId* leadCards, int trump, int level);
  // A play's card list: 1..64 distinct ids, none after the count, all in the chair's hand.
  bool IsValidCardList(int chair, const PlayGroup& play) const;
  // What CheckPlay found for the last play it did not refuse: its answer and cards out, and
  // the play's counts, type and suit, which RecordPlay takes over while the hands, the trick,
  // the trump and the level are those of the check.
  struct CheckedPlay {
    uint64_t handMoves = ~uint64_t{0};
    int chair = -1;
    int trickPlays = -1;
    int trump = 0;
    int level = 0;
    int32_t options = 0;
    int answer = 0;
    int type = 0;
    int suit = -1;
    int countsSuit = -1;  // GetCountsSuit of a mixed lead's counts
    int face = 0;         // the one card index of a play of one face, else 0
    uint64_t faces = 0;   // the play's index masks, as heldFaces_ and heldPairs_
    uint64_t pairs = 0;
    int cardCount = 0;
    CardId cards[kMaxPlayCards] = {};  // the checked list's ids up to the count
    CardId out[kMaxPlayCards] = {};
    CardCounts counts = {};
    CardCounts hands[kVemoChairs] = {};  // for a throw, whose answer depends on every hand
  };
  // The current trick's lead as the follow check reads it, kept while the lead, the led suit,
  // the trump and the level are those it was made from.
  struct TrickLead {
    PlayGroup play = {};
    int suit = -2;
    int trump = -2;
    int level = -1;
    int32_t options = 0;
    CardCounts counts = {};
    uint64_t suitIndexes = 0;  // bit i: index i is of the led suit
    bool grouped = false;      // holds two cards of one face of the led suit
    bool onePair = false;      // is just such a pair
  };
  int CheckValidPlay(int chair, const PlayGroup& play, CardId* out);
  const TrickLead& LeadOfTrick();
  // The trick layer's CheckFollow for a classified play of the chair, on the counts the rules
  // keep, answering the common cases without taking the hands apart.
  int CheckFollowOfTrick(int chair, const PlayGroup& play);
  // The counts, type and suit of a valid play, into checked_.
  void ClassifyPlay(int chair, const PlayGroup& play);
  bool IsClassified(int chair, const PlayGroup& play) const;
  // The trick winner's position from the counts of each play (and, when known, each play's
  // face, see CheckedPlay), as GetTrickWinner answers.
  int TrickWinnerFrom(const CardCounts* counts, const int* faces);
  int CompareRuffs(const int32_t* best, int bestType, const int32_t* next, int nextType);

  std::unique_ptr<int32_t[]> initialHands_;  // 4 x 33 card ids
  std::unique_ptr<TableStateBlock> table_;
  int operateTime_ = 25;
  int32_t rankById_[kVemoCardCount] = {};
  int32_t rankByIndex_[kVemoCardCount] = {};  // the first 64 used
  int32_t recordOf_[kVemoCardCount];          // record position of each card id
  DeckSet handSets_[kVemoChairs];             // records in state hand, by owner
  CardCounts heldCounts_[kVemoChairs];        // the same cards counted by card index
  // Bit i: the chair holds a card (faces), two cards (pairs) of index i. With two packs no
  // index holds more, so a suit's cards are the bits of both masks in its indexes.
  uint64_t heldFaces_[kVemoChairs] = {};
  uint64_t heldPairs_[kVemoChairs] = {};
  DeckSet playedSet_, lastTrickSet_;  // records in state 2 and in state 3
  // Each card index under the trump and level of the last SetTrump: trump or not, effective
  // suit, and a key that orders the trumps as CompareIndexes does.
  struct IndexInfo {
    bool trump;
    int8_t suit;
    int16_t key;
  };
  IndexInfo indexInfo_[kVemoIndexCount] = {};
  // The card indexes of each effective suit 0..4 under the same trump and level.
  int8_t suitIndexes_[SUIT_JOKER + 1][kVemoIndexCount] = {};
  int8_t suitIndexCount_[SUIT_JOKER + 1] = {};
  int infoTrump_ = -2;
  int infoLevel_ = -1;
  // The tables above as BuildRankTables makes them, kept per trump and level once built (the
  // card rules they are read from answer the same for the same trump and level).
  struct RankTables {
    int32_t rankById[kVemoCardCount];
    int32_t rankByIndex[kVemoCardCount];
    IndexInfo indexInfo[kVemoIndexCount];
    int8_t suitIndexes[SUIT_JOKER + 1][kVemoIndexCount];
    int8_t suitIndexCount[SUIT_JOKER + 1];
  };
  static constexpr int kKeptLevels = 16;                                 // levels 0..15 are kept
  std::unique_ptr<RankTables> keptTables_[SUIT_JOKER + 1][kKeptLevels];  // by trump + 1
  int32_t returnPending_ = 0;
  int32_t tributeCount_ = 0;
  int32_t tributePending_ = 0;
  int32_t buryPending_ = 0;
  int32_t openDeal_ = 1;
  int32_t freeToLeave_ = 0;
  int32_t agreementWords_[kVemoChairs] = {};
  int32_t callCount_ = 0;
  int32_t lastTrickWinner_ = -1;     // chair that won the last completed trick
  int32_t lastTrickWinnerPos_ = -1;  // its position in that trick
  int32_t trickCount_ = 0;
  uint64_t handMoves_ = 0;  // bumped whenever the hand sets change
  CheckedPlay checked_;
  TrickLead trickLead_;
  CardCounts trickCounts_[kVemoChairs] = {};  // each recorded play of the trick, counted
  int trickFaces_[kVemoChairs] = {};          // and its face
  VemoRoomSettings settings_;
  // The read of the settings file that settings_ was parsed from.
  RoomSettings settingsFile_;
  std::string settingsPath_;
  int settingsRoom_ = -1;
  bool settingsRead_ = false;
  std::optional<SeededRandomSource> shuffleSource_;
};
