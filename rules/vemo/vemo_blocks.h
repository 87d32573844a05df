// The fixed-layout blocks that carry a deal between the game server and the clients: the
// 412-byte start block (the head of the table state), the 8108-byte table state and the
// 1124-byte result. All fields are little-endian 32-bit ints; -1 means no card or none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/card_model.h"
#include "rules/table_records.h"
#include "rules/table_rules.h"
#include "rules/trick_records.h"
#include "rules/vemo/vemo_cards.h"

inline constexpr int kMaxPlayCards = kPlayGroupCards;
inline constexpr int kPointCardSlots = 24;

// The play request and notification record (at most 368 bytes on the wire).
struct PlayRecord {
  int32_t userId;       // 0
  int32_t roomId;       // 4
  int32_t table;        // 8
  int32_t chair;        // 12
  int32_t word16;       // 16
  int32_t trickDone;    // 20: 1 when this play completed a trick
  int32_t position;     // 24: position in the trick, 0 = lead
  int32_t nextChair;    // 28
  int32_t points;       // 32: points collected by the trick's winner
  int32_t winner;       // 36
  int32_t leadWord;     // 40: 0 for every play after the lead
  int32_t words44[13];  // 44..95, carried
  PlayGroup play;       // 96: what the trick keeps of the play
};
static_assert(sizeof(PlayRecord) == 368);
static_assert(offsetof(PlayRecord, play) == 96);
static_assert(offsetof(PlayRecord, play.cardCount) == 108);
static_assert(offsetof(PlayRecord, play.cards) == 112);
inline constexpr size_t kPlayRecordHeadSize = offsetof(PlayRecord, play.cards);

// The banker's bury request: the 8 buried card ids from byte 32.
struct BuryRecord {
  int32_t userId;
  int32_t roomId;
  int32_t table;
  int32_t chair;      // 12
  int32_t cardCount;  // 16
  int32_t zero20[3];
  int32_t cards[kVemoBottomCards];  // 32
};
static_assert(sizeof(BuryRecord) == 64);
static_assert(offsetof(BuryRecord, chair) == 12);
static_assert(offsetof(BuryRecord, cards) == 32);

// Cards returned after a counter-call.
struct ReturnCardsRecord {
  int32_t userId;
  int32_t roomId;
  int32_t table;
  int32_t chair;
  int32_t cards[4];   // 16
  int32_t target;     // 32: the chair the cards go to
  int32_t cardCount;  // 36
  int32_t zero40[5];
};
static_assert(sizeof(ReturnCardsRecord) == 60);
static_assert(offsetof(ReturnCardsRecord, cards) == 16);
static_assert(offsetof(ReturnCardsRecord, target) == 32);
static_assert(offsetof(ReturnCardsRecord, cardCount) == 36);

// A trump call: the request and the per-chair call records of the table state.
struct CallRecord {
  int32_t userId;       // 0
  int32_t roomId;       // 4
  int32_t table;        // 8
  int32_t chair;        // 12
  int32_t nextChair;    // 16
  int32_t callingOver;  // 20
  int32_t pass;         // 24
  int32_t trumpSuit;    // 28: the trump after this call
  int32_t cards[4];     // 32
  int32_t cardCount;    // 48: 0 = a pass
  int32_t kind;         // 52: 1 call, 2 counter-call
  int32_t words56[3];   // 56..67, carried
};
static_assert(sizeof(CallRecord) == 68);
static_assert(offsetof(CallRecord, cards) == 32);
static_assert(offsetof(CallRecord, cardCount) == 48);
static_assert(offsetof(CallRecord, kind) == 52);

// A chair's row of the tribute plan.
struct TributePlanEntry {
  int32_t gives;     // pays tribute
  int32_t receives;  // receives tribute
  int32_t partner;   // the chair it exchanges with
  int32_t cardCount;
  int32_t zero16;
  int32_t cards[4];  // 20: the cards it handed over, filled by the server's exchange
};
static_assert(sizeof(TributePlanEntry) == 36);
static_assert(offsetof(TributePlanEntry, cards) == 20);

// The head of every table state, and the whole start block.
struct StartBlock {
  char gameId[32];                   // 0
  int32_t gameNumber;                // 32
  int32_t depositMultiplier;         // 36
  int32_t baseScore;                 // 40
  int32_t allDepositPlay;            // 44
  int32_t allBit4000;                // 48
  int32_t banker;                    // 52
  int32_t currentChair;              // 56
  int32_t status;                    // 60
  int32_t firstThrowTime;            // 64
  int32_t const90;                   // 68
  int32_t const3;                    // 72
  int32_t handCount;                 // 76: start block 27
  int32_t trumpSuit;                 // 80
  int32_t level;                     // 84
  int32_t openDeal;                  // 88
  int32_t targetLevel;               // 92
  int32_t ruleOptions;               // 96
  int32_t auctionWait;               // 100
  int32_t returnWait;                // 104
  int32_t tributeWait;               // 108
  int32_t callWait;                  // 112
  int32_t bottomWait;                // 116
  int32_t zero120;                   // 120
  int32_t highestBid;                // 124
  int32_t lowestBid;                 // 128
  int32_t bottom[kVemoBottomCards];  // 132
  int32_t holderArea[16];            // 164: the client's holder keeps the bottom notification here
  int32_t hand[kVemoMaxHand];        // 228
  int32_t levels[8];                 // 360
  int32_t openCard;                  // 392
  int32_t turnSeconds;               // 396
  int32_t zero400[3];                // 400
};
static_assert(sizeof(StartBlock) == 412);
static_assert(offsetof(StartBlock, gameNumber) == 32);
static_assert(offsetof(StartBlock, status) == 60);
static_assert(offsetof(StartBlock, firstThrowTime) == 64);
static_assert(offsetof(StartBlock, handCount) == 76);
static_assert(offsetof(StartBlock, trumpSuit) == 80);
static_assert(offsetof(StartBlock, ruleOptions) == 96);
static_assert(offsetof(StartBlock, auctionWait) == 100);
static_assert(offsetof(StartBlock, bottomWait) == 116);
static_assert(offsetof(StartBlock, highestBid) == 124);
static_assert(offsetof(StartBlock, bottom) == 132);
static_assert(offsetof(StartBlock, hand) == 228);
static_assert(offsetof(StartBlock, levels) == 360);
static_assert(offsetof(StartBlock, openCard) == 392);
static_assert(offsetof(StartBlock, turnSeconds) == 396);

// The live deal (bytes 412..7515 of the table state).
struct DealState {
  int32_t trickChairs[8];                     // 412
  PlayGroup plays[8];                         // 444
  int32_t ledSuit;                            // 2620
  int32_t dealtCount;                         // 2624
  int32_t chairFlags[8];                      // 2628
  int32_t trickPlayCount;                     // 2660
  int32_t trickPoints;                        // 2664
  int32_t trickWinner;                        // 2668
  DealCardRecord cards[kVemoCardCount];       // 2672
  TributePlanEntry tributePlan[kVemoChairs];  // 6128
  int32_t reservedCards[64];                  // 6272
  CallRecord calls[4];                        // 6528
  int32_t latestCaller;                       // 6800
  int32_t trickPointCards[kPointCardSlots];   // 6804
  int32_t trickPointCount;                    // 6900
  int32_t caughtPointCards[kPointCardSlots];  // 6904
  int32_t caughtPointCount;                   // 7000
  int32_t scoreHistory[4][30];                // 7004
  int32_t scoreTotals[4];                     // 7484
  int32_t zero7500[4];                        // 7500
};
static_assert(sizeof(DealState) == 7104);

// A chair's record (bytes 7516 + 144 * chair).
struct ChairState {
  int32_t ten;          // 10 after every reset
  int32_t operateTime;  // seconds
  int32_t thinkTime;    // seconds used in this deal
  int32_t handCount;
  int32_t autoPlays;  // plays made on auto-play or off line
  int32_t pointCardCount;
  int32_t points;
  int32_t pointCards[kPointCardSlots];
  int32_t chairWord;  // the viewed chair's own word, in its own record only
  int32_t zero[4];
};
static_assert(sizeof(ChairState) == 144);
static_assert(offsetof(ChairState, pointCardCount) == 20);
static_assert(offsetof(ChairState, points) == 24);
static_assert(offsetof(ChairState, pointCards) == 28);
static_assert(offsetof(ChairState, chairWord) == 124);

struct TableStateBlock {
  StartBlock head;
  DealState deal;
  ChairState chairs[kVemoChairs];
  int32_t zero8092[4];
};
static_assert(sizeof(TableStateBlock) == 8108);
static_assert(offsetof(TableStateBlock, deal) == 412);
static_assert(offsetof(TableStateBlock, deal.trickChairs) == 412);
static_assert(offsetof(TableStateBlock, deal.plays) == 444);
static_assert(offsetof(TableStateBlock, deal.ledSuit) == 2620);
static_assert(offsetof(TableStateBlock, deal.dealtCount) == 2624);
static_assert(offsetof(TableStateBlock, deal.chairFlags) == 2628);
static_assert(offsetof(TableStateBlock, deal.trickPlayCount) == 2660);
static_assert(offsetof(TableStateBlock, deal.trickPoints) == 2664);
static_assert(offsetof(TableStateBlock, deal.trickWinner) == 2668);
static_assert(offsetof(TableStateBlock, deal.cards) == 2672);
static_assert(offsetof(TableStateBlock, deal.tributePlan) == 6128);
static_assert(offsetof(TableStateBlock, deal.reservedCards) == 6272);
static_assert(offsetof(TableStateBlock, deal.calls) == 6528);
static_assert(offsetof(TableStateBlock, deal.latestCaller) == 6800);
static_assert(offsetof(TableStateBlock, deal.trickPointCards) == 6804);
static_assert(offsetof(TableStateBlock, deal.trickPointCount) == 6900);
static_assert(offsetof(TableStateBlock, deal.caughtPointCards) == 6904);
static_assert(offsetof(TableStateBlock, deal.caughtPointCount) == 7000);
static_assert(offsetof(TableStateBlock, deal.scoreHistory) == 7004);
static_assert(offsetof(TableStateBlock, deal.scoreTotals) == 7484);
static_assert(offsetof(TableStateBlock, chairs) == 7516);
static_assert(offsetof(TableStateBlock, zero8092) == 8092);

// The result's initial hands: a row per chair of its 25 dealt ids, then -1, -1.
inline constexpr int kVemoResultHandRow = 27;
static_assert(kVemoChairs * kVemoResultHandRow == kVemoCardCount);

// The result of a deal: the table layer's result, then this game's part.
struct ResultBlock {
  TableResult table;                     // 0
  int32_t points[kVemoChairs];           // 432: points won in tricks
  int32_t zero448[4];                    // 448
  int32_t catchersPoints;                // 464: with the bottom score when it was caught
  int32_t bottomCaught;                  // 468
  int32_t bottomMultiplier;              // 472
  int32_t bottomPoints;                  // 476
  int32_t bottomCards[32];               // 480: 8 ids, then 0
  int32_t wrap;                          // 608
  int32_t levels[8];                     // 612
  int32_t nextBanker;                    // 644
  int32_t baseScore;                     // 648
  int32_t lastTrickWinner;               // 652
  int32_t lastTrickPoints;               // 656
  int32_t tributeCount;                  // 660
  int32_t const5;                        // 664
  int32_t freeToLeave;                   // 668
  int32_t wrapped;                       // 672
  int32_t initialHands[kVemoCardCount];  // 676: chair rows of kVemoResultHandRow
  int32_t zero1108[4];                   // 1108
};
static_assert(sizeof(ResultBlock) == 1124);
static_assert(offsetof(ResultBlock, points) == 432);
static_assert(offsetof(ResultBlock, catchersPoints) == 464);
static_assert(offsetof(ResultBlock, bottomCaught) == 468);
static_assert(offsetof(ResultBlock, bottomMultiplier) == 472);
static_assert(offsetof(ResultBlock, bottomPoints) == 476);
static_assert(offsetof(ResultBlock, bottomCards) == 480);
static_assert(offsetof(ResultBlock, wrap) == 608);
static_assert(offsetof(ResultBlock, levels) == 612);
static_assert(offsetof(ResultBlock, nextBanker) == 644);
static_assert(offsetof(ResultBlock, baseScore) == 648);
static_assert(offsetof(ResultBlock, lastTrickWinner) == 652);
static_assert(offsetof(ResultBlock, lastTrickPoints) == 656);
static_assert(offsetof(ResultBlock, tributeCount) == 660);
static_assert(offsetof(ResultBlock, const5) == 664);
static_assert(offsetof(ResultBlock, freeToLeave) == 668);
static_assert(offsetof(ResultBlock, wrapped) == 672);
static_assert(offsetof(ResultBlock, initialHands) == 676);
static_assert(offsetof(ResultBlock, zero1108) == 1108);

inline constexpr size_t kStartBlockSize = sizeof(StartBlock);
inline constexpr size_t kTableStateSize = sizeof(TableStateBlock);
inline constexpr size_t kResultBlockSize = sizeof(ResultBlock);

// Zeroes the block and sets its card slots and defaults; nothing for a null block.
void ResetTableStateBlock(TableStateBlock* block);
