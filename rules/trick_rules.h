// The trick-taking layer of the rules: card model and deal state, trumps and card ranking,
// tractors, play types, following, throws and ruffs, hint candidates, bidding and trump
// calling, and banker, teams, levels and result units. The game's rules class derives from
// it and overrides the hooks whose defaults here are fixed answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/card_model.h"
#include "rules/group_lists.h"
#include "rules/table_rules.h"
#include "rules/trick_records.h"

// The game layer's records (defined there).
struct PlayRecord;
struct BuryRecord;

// Rule-option bits of the trick layer.
inline constexpr int32_t RULE_OPT_JOKER_CALL = 0x1;
inline constexpr int32_t RULE_OPT_COUNTER_CALL = 0x2;
inline constexpr int32_t RULE_OPT_COUNTER_OWN = 0x4;
inline constexpr int32_t RULE_OPT_ADD_CALL = 0x8;
inline constexpr int32_t RULE_OPT_NO_RECALL = 0x10;
inline constexpr int32_t RULE_OPT_FOLLOW_PATTERN = 0x20;
inline constexpr int32_t RULE_OPT_THROW = 0x40;
inline constexpr int32_t RULE_OPT_THROW_ANY_SINGLE = 0x80;  // any beating single fails a throw
inline constexpr int32_t RULE_OPT_FORCE_ONE_CARD = 0x100;
inline constexpr int32_t RULE_OPT_FORCE_LARGEST = 0x200;
inline constexpr int32_t RULE_OPT_FORCE_WEAKEST = 0x400;
inline constexpr int32_t RULE_OPT_THROW_UNCHECKED = 0x800;
inline constexpr int32_t RULE_OPT_LEVEL_PLAIN = 0x1000;  // with the fixed flag
inline constexpr int32_t RULE_OPT_NO_TRUMP_LINKS = 0x2000;
inline constexpr int32_t RULE_OPT_ACE_LOW_LINK = 0x4000;
inline constexpr int32_t RULE_OPT_NO_STRADDLE = 0x8000;
inline constexpr int32_t RULE_OPT_RANDOM_BANKER = 0x10000;
inline constexpr int32_t RULE_OPT_510K = 0x20000;
inline constexpr int32_t RULE_OPT_CALL_TRUMP = 0x40000;  // the banker plays alone
inline constexpr int32_t RULE_OPT_BID_ONCE_EACH = 0x100000;
inline constexpr int32_t RULE_OPT_LOWEST_BID_WINS = 0x200000;

inline constexpr int kMinTractorEntries = 16;

// Construction parameters, in call order (the numbers are the parameter positions).
struct TrickRulesParams {
  int32_t roomId = -1;                                   // 1
  int32_t tableId = -1;                                  // 2
  int32_t levelFactor = 1;                               // 3
  int32_t chairs = 8;                                    // 4
  int32_t options = 0;                                   // 5
  int32_t tableWord = 0;                                 // 6
  int32_t ignored7 = 3;                                  // 7
  int32_t cardCount = 324;                               // 8
  int32_t decks = 6;                                     // 9: maximum copies of a face
  int32_t maxHand = 64;                                  // 10
  int32_t bottomCount = 0;                               // 11
  int32_t indexLength = 64;                              // 12
  int32_t rowWidth = 0;                                  // 13
  int32_t rankLength = 0;                                // 14
  std::array<int32_t, kMinTractorEntries> minTractor{};  // 15: all 0 = none given
  int32_t leadTime = 30;                                 // 16
  int32_t kept17 = 4;
  int32_t kept18 = 2;
  int32_t highestBid = 400;  // 19
  int32_t lowestBid = 0;     // 20
  int32_t defaultBid = 100;  // 21
  int32_t kept22 = 30;
  int32_t callWait = 5;                    // 23
  int32_t buryWait = 30;                   // 24
  int32_t pointsPerStep = 40;              // 25
  int32_t catchScore = 80;                 // 26
  int32_t lowestLevel = 1;                 // 27
  int32_t highestLevel = 13;               // 28
  CardSuitFn suitFn = ReturnZero;          // 29
  CardValueFn valueFn = DefaultCardValue;  // 30
  CardOrderFn orderFn = DefaultCardOrder;  // 31

  // The card-table kit's generic parameters (the defaults above).
  static TrickRulesParams Kit() { return TrickRulesParams{}; }
};

class CTrickRules : public CTableRules {
 public:
  explicit CTrickRules(const TrickRulesParams& params);
  ~CTrickRules() override;

  // ---- Object: reset, start, records (replacing the table base) ----
  void Reset(int full) override;
  int ResetGame() override;
  int StartGame(int* failedChair, const StartGameArgs& args) override;
  int ContinueGame(const TableResult* result, int extra) override;
  int GetTableInfoSize() override;
  int BuildTableInfo(void* out, size_t size) override;
  int BuildTableState(void* out, size_t size, int chair, int lookOn) override;
  int BuildStartBlock(void* out, size_t size, int chair, int noHand) override;
  int GetResultSize() override;
  int BuildResult(void* out, size_t size, int a, int b) override;
  int GetResultFlagA(const TableResult* result) override;
  int GetResultFlagB(const TableResult* result) override;
  int CanStartGame() override;
  int IsSameTeam(int a, int b) override;
  int SetStartStatus() override;
  int ComputeScores(TableResult* result, int a, int b, int32_t* units) override;
  int IsNextBankerOnBankerTeam(const TableResult* result, int a, int chair) override;
  int IsGameOver(int ignored, int games) override;
  int GetTimedOutChair(int chair, int seconds) override;

  // At the first game, the lead times from the per-room settings (rules/room_settings.h).
  virtual void ReadThrowTimes();
  virtual std::string GetIniPath();  // GBK path of the per-room settings; "" here

  // ---- Cards and counts ----
  virtual CardId GetFirstHandCard(int /*chair*/) { return -1; }
  // out (n entries) is filled with -1, then gets every card of cards whose index has a count.
  virtual int PickCardsByCounts(const int32_t* counts, const CardId* cards, int n, CardId* out);
  // out: 64 entries.
  virtual int TakeCardsByCounts(const int32_t* counts, CardId* out, int chair);
  // records: card-count entries, may be absent.
  virtual CardId TakeCard(DealCardRecord* records, int chair, int index);
  virtual int CountCards(const int32_t* counts);
  virtual int SumRankCounts(const int32_t* ranks);
  virtual int GetCardIndex(CardId card);
  virtual int GetFirstIndex(const int32_t* counts);
  virtual int GetFirstRank(const int32_t* ranks);
  virtual int ShuffleDeck();
  virtual int ApplyShuffle(const std::vector<int32_t>& order);
  virtual int GetCardsPerChair();
  virtual int CheckDeck() { return 1; }
  virtual int GetHalfDeck();
  virtual int GetBankerFor(int ignored, int ignored2);
  virtual int IsCurrentOutsideBankerTeam();
  virtual void FillCommonHead(void* /*block*/, size_t /*size*/) {}

  // ---- Phases ----
  virtual void EnterCalling();
  virtual void EndCalling();
  virtual void EndBuryBottom();
  virtual int UpdatePlayStatus();
  virtual int GetWaitFor(int /*phase*/) { return 30; }
  virtual int GetPhaseWait(int /*status*/) { return 30; }
  virtual int GetActingChair();

  // ---- Play types ----
  virtual int GetPlayType(const CardId* cards, int n, int trump, int level);
  virtual int IsJoker(CardId card);
  virtual int Is510K(const int32_t* counts);

  // ---- Hints ----
  virtual int FindHighestGroup(const int32_t* counts, int length, int n);
  virtual int FindGroupAbove(const int32_t* counts, int length, int n, int bound);
  virtual int CollectHints(int ignored, const CardId* cards, int n, HintList* list, int mask);
  virtual int SelectBeatingHint(const PlayGroup* tablePlay, HintList* list);
  virtual int SelectBestHint(HintList* list);
  // Appends (after out's first -1, within outLength) n cards of from with that index (and
  // suit, unless -1), setting them to -1 in from; the appended cards are sorted ascending.
  // Returns how many were moved.
  virtual int MoveCardsByIndex(CardId* out, int outLength, CardId* from, int fromLength, int index,
                               int n, int suit);
  virtual int AddSingleHint(const CardId* cards, int n, int v, HintList* list);
  virtual int HintSingle(const CardId* cards, int n, PlayGroup* candidate);
  virtual int AddPairHint(const CardId* cards, int n, int v, HintList* list);
  virtual int HintPair(const CardId* cards, int n, const int32_t* counts, int length,
                       PlayGroup* candidate);
  virtual int Add510KHint(const CardId* cards, int n, int v, HintList* list);
  virtual int Hint510K(const CardId* cards, int n, const int32_t* counts, int length,
                       PlayGroup* candidate);
  virtual int AddTripleHint(const CardId* cards, int n, int v, HintList* list);
  virtual int HintTriple(const CardId* cards, int n, const int32_t* counts, int length,
                         PlayGroup* candidate);
  virtual int AddPairTractorHint(const CardId* cards, int n, int v, HintList* list);
  virtual int HintPairTractor(const CardId* cards, int n, const int32_t* counts, int length,
                              PlayGroup* candidate, int pairs);
  virtual int AddTripleTractorHint(const CardId* cards, int n, int v, HintList* list);
  virtual int HintTripleTractor(const CardId* cards, int n, const int32_t* counts, int length,
                                PlayGroup* candidate, int triples);
  virtual int AddThrowHint(const CardId* cards, int n, int v, HintList* list);

  // ---- Plays and tricks (hooks of the game layer) ----
  virtual int CheckPlay(const PlayRecord* /*request*/, CardId* /*out*/) { return 1; }
  virtual int RecordPlay(PlayRecord* request);
  virtual int GetTrickWinner() { return -1; }
  virtual int AdvanceTurn(PlayRecord* /*request*/) { return 1; }
  virtual int GetPlaySuit(const CardId* cards, int n, int trump, int level);
  virtual int GetCardSuit(CardId card);
  virtual int GetCardValue(CardId card);
  virtual int GetCardScore(CardId card);
  virtual void AddTrickPoints(CardId /*card*/) {}
  virtual int CollectTrickPoints(int /*chair*/) { return 0; }
  virtual int GetHandCards(int /*chair*/, CardId* /*out*/) { return 0; }  // out: 33 slots
  virtual int OwnsCards(int chair, const CardId* cards, int n);
  virtual DealCardRecord* FindCardRecord(CardId /*card*/) { return nullptr; }
  virtual int GetCountsSuit(const int32_t* counts, int trump, int level);
  virtual int CountCardsAtIndex(const CardId* cards, int n, int index);
  virtual int GetAnswerTypes(int type);
  virtual int GetLastWinnerCards(CardId* /*out*/) { return 0; }  // out: 64 slots
  virtual int GetLevel() { return 0; }
  virtual int CountValidCards(const CardId* cards, int n);

  // ---- Banker, teams, levels ----
  virtual int GetPartnerChair(int chair);
  virtual int AssignTeams();
  virtual int ChooseNextBankerChair(const TableResult* result, int ignored, int catchersWon);
  virtual int GetBottomMultiplier(const CardId* /*cards*/) { return 1; }
  virtual int AdvanceLevels(TableResult* result, int extra, int* catchersWon, int* wraps);
  virtual int GetLevelSteps(const TableResult* result, int ignored, int* catchersWon);
  virtual int RaiseLevel(int chair, int steps, int* wraps);
  virtual int IsLevelStop(int /*level*/) { return 0; }
  virtual int FilterNewLevel(int /*oldLevel*/, int newLevel) { return newLevel; }
  virtual int GetInitialTrump() { return 3; }
  virtual int GetInitialLevel();
  virtual int InitLevels();
  virtual int GetTrumpFor(const TableResult* /*result*/, int /*extra*/) { return 3; }
  virtual int GetLevelFor(const TableResult* result, int extra);
  virtual CardId MakeCardId(int suit, int value);
  virtual int SumCardScores(int ignored, const CardId* cards, int ignored2);  // 64 entries
  virtual int SumBottomScores(const CardId* cards);
  virtual int GetHandCount(int chair);
  virtual int GetCatchersPoints() { return 0; }

  // ---- Bidding and trump calling ----
  virtual int PlaceBid(const BidRecord* bid, int* done);
  virtual int StartCalling();
  virtual int CheckCall(const TrumpCallRequest* request);
  virtual int SettleCalls();
  virtual int CompareSuits(int a, int b);
  virtual int GetCallWinner();
  virtual int FinishBury(const BuryRecord* request);
  virtual int OnCallRequest(const TrumpCallRequest* request);
  virtual int ApplyCallStatus(const TrumpCallRequest* request);
  virtual int AdvanceAfterCall(const TrumpCallRequest* request);
  virtual void GiveBottomToBanker() {}
  virtual void BuryBottom(const BuryRecord* /*request*/) {}

  // ---- Throws, patterns, following ----
  virtual int GetThrowType(const CardId* cards, int n, int trump, int level);
  // pool: poolLength cards the throw is measured against.
  virtual int CheckThrow(const CardId* pool, int poolLength, const CardId* throwCards, int n,
                         int trump, int level);
  virtual int GetTractorType(int size);
  virtual int GetGroupType(int size);
  virtual int IsSingleGroup(const int32_t* counts, int size);
  virtual int Is510KAny(const int32_t* counts);
  virtual int IsTractor(const int32_t* counts, int minGroups, int size, int trump, int level);
  virtual int IsTractorExact(const int32_t* counts, int minGroups, int size, int trump, int level);
  virtual int IsChairTimedOut2(int chair);
  virtual int CheckFollow(const CardId* hand, int handLength, const CardId* play, int playCount,
                          int ledSuit, int leadCount, const CardId* leadCards, int trump,
                          int level);
  // CheckFollow from the hand's counts and its number of cards of the led suit.
  int CheckFollowCounts(const int32_t* handCounts, int held, const CardId* play, int playCount,
                        int ledSuit, int leadCount, const CardId* leadCards, int trump, int level);
  // out: handLength slots.
  virtual int SelectFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                int needed, const CardId* leadCards, int trump, int level);
  virtual int SelectFollowCardsEx(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                  int needed, const CardId* leadCards, int trump, int level,
                                  int preferPattern);
  // hands: 8 card-count arrays; out: 64 slots.
  virtual int CheckThrowParts(const int32_t* throwCounts, int thrower, const CardCounts* hands,
                              int force, CardId* out, int trump, int level);
  virtual int CheckThrowList(const CardId* throwCards, int thrower, const CardCounts* hands,
                             int force, CardId* out, int trump, int level);

  // ---- Suits and trumps ----
  virtual int CountSuitCards(const int32_t* counts, int suit, int trump, int level);
  virtual int CountSuitCardsInList(const CardId* cards, int n, int suit, int trump, int level);
  virtual int GetIndexSuit(int index, int trump, int level);
  virtual int GetCardEffectiveSuit(CardId card, int trump, int level);
  virtual int CountSuitsInList(const CardId* cards, int n, int trump, int level);
  virtual int IsFixedTrump(int suit, int value, int fixedFlag, int trump, int level);
  virtual int IsTrump(int suit, int value, int trump, int level);

  // ---- Groups and tractors ----
  virtual int FindTractorIn(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                            int take, int* length, int trump, int level);
  virtual int FindTractorInEx(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                              int take, int* length, int trump, int level);
  virtual int FindGroupIn(int size, int32_t* counts, int suit, int32_t* out, int take, int trump,
                          int level);
  // The index of the group FindGroupIn finds (taking it from counts with take), -1 for none.
  virtual int FindGroupIndex(int size, int32_t* counts, int suit, int take, int trump, int level);

  // ---- Comparison ----
  virtual int CompareTractors(const int32_t* countsA, const int32_t* countsB, int trump, int level);
  virtual int CompareGroups(const int32_t* countsA, const int32_t* countsB, int trump, int level);
  // CompareGroups of two groups given by their first indexes (-1: none).
  int CompareGroupIndexes(int a, int b, int trump, int level);
  virtual int CompareCards(CardId a, CardId b, int trump, int level);
  virtual int CompareIndexes(int a, int b, int tieFlag, int fixedFlag, int trump, int level);
  virtual int CompareCardIds(CardId a, CardId b, int tieFlag, int fixedFlag, int trump, int level);
  virtual int CompareTrumpCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag,
                                int trump, int level);
  virtual int CompareSameSuit(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag, int trump,
                              int level);
  virtual int CompareSideCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag,
                               int trump, int level);

  // ---- Adjacency ----
  virtual int IsNextIndex(int a, int b, int fixedFlag, int trump, int level);
  virtual int IsNextTrumpIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump, int level);
  virtual int IsNextSideIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump, int level);
  virtual int IsNextLevelIndex(int sa, int va, int sb, int vb, int trump, int level);
  virtual int StraddlesOne(int sa, int va, int sb, int vb, int ignored, int level);
  virtual int IsLevelCardOfOtherSuit(int suit, int value, int fixedFlag, int trump, int level);
  virtual int GetTopIndex(const int32_t* counts, int fixedFlag, int trump, int level);
  virtual int GetLowestNonTrumpIndex(int fixedFlag, int trump, int level);
  virtual int GetNextSideIndex(int index, int trump, int level);
  virtual int GetNextTrumpIndex(int index, int fixedFlag, int trump, int level);
  virtual int GetLowestIndex(const int32_t* counts, int fixedFlag, int trump, int level);
  virtual CardId GetLowestCard(const CardId* cards, int n, int fixedFlag, int trump, int level);

  // ---- Plays against plays ----
  virtual int ComparePlays(const int32_t* countsA, int typeA, const int32_t* countsB, int typeB,
                           int trump, int level);
  virtual int ComparePlayLists(int n, const CardId* cardsA, int typeA, const CardId* cardsB,
                               int typeB, int trump, int level);
  virtual int MatchRuff(int n, const CardId* leadCards, int leadType, const CardId* playCards,
                        int playCount, int32_t* outCounts, int* outType, int trump, int level);
  // The structure step of a ruff: every tractor, then every group of the lead (ledSuit) must be
  // answered by one of the same size in trumps, taken from lead and play as they match. Answers
  // 1 when one is not; else -1, with the first answer's cards (or the play's top single) in
  // outCounts and its type in *outType.
  int MatchRuffStructure(int32_t* lead, int32_t* play, int ledSuit, int32_t* outCounts,
                         int* outType, int trump, int level);
  virtual int CompareDecompositions(const int32_t* lead, int suit, const int32_t* hand,
                                    int32_t* play, int fill, int trump, int level);
  virtual int CheckFollowPattern(const CardId* leadCards, int n, int ledSuit,
                                 const int32_t* handCounts, int32_t* playCounts, int fill,
                                 int trump, int level);

  // ---- Group lists ----
  virtual void DecomposeHand(int32_t* counts, int suit, GroupLists& lists, int trump, int level);
  virtual void FreeGroupLists(GroupLists& lists);
  virtual int HasGroupOfSize(const GroupLists& lists, int fromIndex, int size);
  virtual int TakeGroupOfSize(GroupLists& lists, int fromIndex, int size, int32_t* out, int suit,
                              int trump, int level);
  virtual int TakeGroupOfSizeEx(GroupLists& lists, int fromIndex, int size, const int32_t* counts,
                                int suit, int trump, int level);
  virtual int CountGroupCards(const GroupLists& lists);
  virtual int MergeGroupLists(const GroupLists& lists, int32_t* out);
  virtual int CountGroupsAtLeast(const GroupLists& lists, int n);
  virtual int ListsContain(const GroupLists& lists, const int32_t* counts);
  virtual void RemoveFromLists(GroupLists& lists, const int32_t* counts, int suit, int trump,
                               int level);

  virtual int IsInputEventCode(int code);

  // ---- Accessors ----
  const CardFunctionTable& CardFunctions() const { return cardFns_; }
  int GetTrump() const { return trump_; }
  void SetTrumpSuit(int trump) { trump_ = trump; }
  int GetCurrentLevel() const { return level_; }
  void SetCurrentLevel(int level) { level_ = level; }
  int GetChairLevel(int chair) const;
  void SetChairLevel(int chair, int level);
  int GetTargetLevel() const { return targetLevel_; }
  int GetFirstLeadTime() const { return firstLeadTime_; }
  int GetLaterLeadTime() const { return laterLeadTime_; }
  int GetBidValue() const { return bidValue_; }
  int GetBidCount() const { return bidCount_; }
  const BidEntry& GetBidEntry(int number) const;  // numbered from 1
  int GetPassCount() const { return passCount_; }
  int GetLastCaller() const { return lastCaller_; }
  const CallEntry& GetCallEntry(int chair) const;
  int GetWinningCallSize() const { return winningCallSize_; }
  int32_t* GetHand(int chair);  // the chair's card counts; none for an invalid chair
  CardId* GetBottomCards() { return bottom_; }
  int GetBottomCount() const { return bottomCount_; }
  int GetDecks() const { return decks_; }
  int GetCardCount() const { return cardCount_; }
  int GetRowWidth() const { return rowWidth_; }
  int GetIndexLength() const { return indexLength_; }
  int GetMinTractor(int groupSize) const;

 protected:
  // Counts a card list through this object's card functions and option word.
  int CountList(const CardId* cards, int n, int32_t* counts);
  int IndexSuit(int index) const { return index / rowWidth_; }
  int IndexValue(int index) const { return index % rowWidth_; }
  bool IsCardIndex(int index) const {
    return index > 0 && index < indexLength_ && index % rowWidth_ != 0;
  }
  // Shared steps of CheckThrow and CheckThrowParts: 0 when some part of the throw is beaten
  // by the pool (a copy of throwCounts is consumed); with forced, the last beaten part lands
  // there.
  int ThrowPartsStand(const int32_t* throwCounts, const int32_t* pool, int suit, int trump,
                      int level, int32_t* forced);
  // The same against up to kMaxChairs pools, the throw taken apart once: 0 when some pool
  // beats some part. With forced (one entry per pool), each beating pool's last beaten part
  // lands in its entry and beatenBy (one per pool) marks it; without, the first beaten part
  // ends the check.
  int ThrowPartsStandAll(const int32_t* throwCounts, const CardCounts* pools, int poolCount,
                         int suit, int trump, int level, CardCounts* forced, bool* beatenBy);
  // Each chair's hand as a throw is checked against it (the thrower's without the throw), and
  // whether the chair is checked at all.
  void ExamineHandsForThrow(const int32_t* throwCounts, int thrower, const CardCounts* hands,
                            CardCounts* examined, bool* use) const;
  // This layer's CheckThrowParts without and then with force, in one pass over the throw's
  // parts, for a throw of one suit under rules that answer it in one (ThrowChecksInOnePass):
  // 1 when the throw stands; 0 when it fails, the forced cards in out (64 slots, -1 padded).
  bool ThrowChecksInOnePass() const {
    return !(options_ & (RULE_OPT_THROW_ANY_SINGLE | RULE_OPT_FORCE_ONE_CARD));
  }
  int CheckThrowPartsOnce(const int32_t* throwCounts, int suit, int thrower,
                          const CardCounts* hands, CardId* out, int trump, int level);
  void ClearDealState();
  // The cards of one effective suit in counts: how many, how many of its indexes hold two or
  // more (the last of them), and the most one index holds.
  struct SuitShape {
    int cards = 0;
    int groups = 0;
    int lastGroup = -1;
    int largest = 0;
  };
  SuitShape GetSuitShape(const int32_t* counts, int suit, int trump, int level);
  // Adds counts' cells of the suit to out.
  void AddSuitCells(const int32_t* counts, int suit, int trump, int level, int32_t* out);
  // The indexes (ascending, 1..indexLength_-1) of the suit that counts may hold, n of them:
  // the cells DecomposeHand lends for the counts it decomposes (some may have been taken to
  // zero), else counts' non-zero cells of the suit, found into buffer (64 slots).
  const int* SuitCellsOf(const int32_t* counts, int suit, int trump, int level, int* buffer,
                         int* n);
  int ChooseFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit, int needed,
                        const CardId* leadCards, int trump, int level, bool plain,
                        int preferPattern);

  // Parameters
  int cardCount_;
  int decks_;
  int maxHand_;
  int bottomCount_;
  int indexLength_;
  int rowWidth_;
  int rankLength_;
  int32_t minTractor_[kMinTractorEntries] = {};
  int firstLeadTime_;
  int laterLeadTime_;
  int kept17_;
  int kept18_;
  int highestBid_;
  int lowestBid_;
  int defaultBid_;
  int kept22_;
  int callWait_;
  int buryWait_;
  int pointsPerStep_;
  int catchScore_;
  int lowestLevel_;
  int highestLevel_;
  CardFunctionTable cardFns_;
  // Count-array index of each card id below kIndexedCards, read once from cardFns_.
  static constexpr int kIndexedCards = 256;
  int16_t cardIndex_[kIndexedCards] = {};
  // The suit's cells of the counts DecomposeHand is taking apart, lent to the finders so they
  // look at those cells alone; none outside it.
  struct SuitCells {
    int32_t* counts;
    int suit, trump, level;
    int count;
    int index[kCardCountsLength];
  };
  const SuitCells* lentCells_ = nullptr;
  // DecomposeHand's steps on the lent cells' counts, which hold only those cells.
  void TakeSuitGroups(const SuitCells& cells, GroupLists& lists);
  // The indexes 1..indexLength_-1 of each effective suit 0..4 (GetIndexSuit), ascending, under
  // one trump, level and option word: read once and kept until one of those changes.
  struct SuitIndexes {
    bool valid = false;
    int trump = 0, level = 0, options = 0;
    int count[SUIT_JOKER + 1] = {};
    int8_t index[SUIT_JOKER + 1][kCardCountsLength] = {};
  };
  const SuitIndexes& GetSuitIndexes(int trump, int level);
  SuitIndexes suitIndexes_;

  // State
  int32_t scoreHistory_[kMaxChairs][kScoreHistoryGames] = {};
  int32_t scoreTotals_[kMaxChairs] = {};
  int32_t targetLevel_ = 0;
  int32_t trump_ = 0;
  int32_t level_ = 0;
  int32_t levels_[kMaxChairs] = {};

  // Deal state, cleared by every reset
  CardCounts hands_[kMaxChairs] = {};
  CardId bottom_[kBottomSlots];
  int32_t bidCount_ = 0;
  BidEntry bids_[kBidEntries] = {};
  int32_t bidValue_ = 0;
  int32_t passCount_ = 0;
  int32_t lastCaller_ = -1;
  CallEntry calls_[kMaxChairs] = {};
  int32_t winningCallSize_ = 0;
};
