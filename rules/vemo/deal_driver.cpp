/*
 * Plays whole deals by asking an automatic player for each choice, passing it through the rules
 * object and then telling the observer. PlayDeal starts the deal and runs the calls, returned
 * cards, tribute, bury and tricks in that order, entering the middle three only when their status
 * bit is set by then. The steps share one rules object, so each reads the state the step before it
 * left. A refusal stores a message through Fail and ends PlayDeal with false. The result of a
 * finished deal is kept, because the next start continues from it.
 */
#include "rules/vemo/deal_driver.h"

#include "rules/vemo/deal_steps.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Limits the call loop so that calling which never ends comes back as an error; 16 turns are four
// for each chair on average.
constexpr int kMaxCallTurns = 16;
// If each play uses up at least one card, a deal needs no more than kVemoCardCount plays, so only
// play that fails to end reaches this limit.
constexpr int kMaxPlays = 4 * kVemoCardCount;

// The attribute lets the compiler check the values, from parameter 2 on, against the format in
// parameter 1.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer text is cut to 1023 bytes and a terminator.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A suit outside 0..3 gets the no-trump label instead of an index past the table.
const char* SuitName(int suit) {
  static const char* const kNames[] = {"方块", "梅花", "红桃", "黑桃"};
  return suit >= 0 && suit < 4 ? kNames[suit] : "无主";
}

// Reads at most kMaxPlayCards entries whatever n says. Cards 3 and 17 give "3 17", and a count of
// zero gives empty text.
std::string CardList(const CardId* cards, int n) {
  std::string text;
  for (int i = 0; i < n && i < kMaxPlayCards; ++i) text += Format(i ? " %d" : "%d", cards[i]);
  return text;
}

// Levels count from 1, so level 9 reads kNames[8], which is "10". A level outside 1..13, such as
// the 0 of a fresh summary, gives "?".
const char* LevelName(int level) {
  static const char* const kNames[] = {"2", "3",  "4", "5", "6", "7", "8",
                                       "9", "10", "J", "Q", "K", "A"};
  return level >= 1 && level <= 13 ? kNames[level - 1] : "?";
}

}  // namespace

void SeatPlayers(CVemoRules& rules, int firstUserId, int score) {
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = firstUserId + chair;
    player->chair = chair;
    player->score = score;
    rules.AddPlayer(player);
  }
}

CVemoDealDriver::CVemoDealDriver(uint64_t seed, int32_t options) : rules_(options) {
  // The seed is set before a deal can start, so two drivers with the same seed can be compared
  // deal by deal.
  rules_.SetShuffleSeed(seed);
  SeatPlayers(rules_, 1001, 1000);
}

// Returns false in every case, so a step can store its message and leave in one statement. The
// text in what is appended, not used as a format, so a percent sign in it stays as it is.
bool CVemoDealDriver::Fail(const std::string& what) {
  error_ = Format("game %d: ", rules_.GetGameNumber()) + what;
  return false;
}

// The observer runs inside the deal and gets the live rules object, so a change it makes there
// would carry into the next move.
void CVemoDealDriver::Moved(const char* move) {
  if (observer_) observer_(rules_, move);
}

// ---- Calls ------------------------------------------------------------------------------------

bool CVemoDealDriver::PlayCalls() {
  for (int turn = 0; turn < kMaxCallTurns; ++turn) {
    // The status is read again before each turn; if the call phase is already over, nobody is
    // asked and nothing is settled here.
    if (!(rules_.GetStatus() & TABLE_STATUS_CALL_TRUMP)) return true;
    const int chair = rules_.GetCurrentChair();
    CVemoAutoPlayer player = PlayerAt(chair);
    const std::optional<CallRecord> decided = player.DecideCall();
    if (!decided) return Fail(Format("chair %d has no call", chair));
    // A refused call has already been replaced by a pass here, so an empty answer means that the
    // pass was refused as well.
    std::optional<CallRecord> call = VemoCheckedCall(rules_, *decided);
    if (!call) return Fail(Format("pass of chair %d refused", chair));
    const bool ended = VemoApplyCall(rules_, *call);
    Moved("call");
    if (ended) {
      // The trump is settled before PlayDeal reads it and before any later phase is tested.
      VemoSettleCalls(rules_);
      Moved("settle");
      return true;
    }
  }
  return Fail("calling did not end");
}

// ---- Returned cards and tribute ---------------------------------------------------------------

bool CVemoDealDriver::ReturnCards() {
  const int giver = rules_.GetDealState()->latestCaller;
  // At most three steps, one for each chair other than the giver. VemoReturnCards clears the call
  // it answers, so the next question finds the next earlier caller, and no answer means that none
  // is left.
  for (int step = 1; step < kVemoChairs; ++step) {
    const std::optional<ReturnCardsRecord> returned = PlayerAt(giver).DecideReturnCards();
    if (!returned) break;
    VemoReturnCards(rules_, *returned);
    Moved("return");
  }
  VemoEndReturns(rules_);
  return true;
}

bool CVemoDealDriver::ExchangeTribute(DealSummary& summary) {
  // Two places are enough, since VemoExchangeOrder looks at two chairs for either direction.
  int chairs[2];
  const int givers = VemoExchangeOrder(rules_, true, chairs);
  for (int i = 0; i < givers; ++i) {
    const std::optional<VemoTributeCards> tribute = PlayerAt(chairs[i]).DecideTribute();
    if (!tribute) continue;
    VemoHandOver(rules_, *tribute);
    summary.tributeCards += tribute->cardCount;
    Moved("tribute");
  }
  // Waits until the givers are done, because DecideReturnTribute answers only in its own phase and
  // the receivers then choose from hands that hold the tribute.
  VemoBeginReturnTribute(rules_);
  const int receivers = VemoExchangeOrder(rules_, false, chairs);
  for (int i = 0; i < receivers; ++i) {
    const std::optional<VemoTributeCards> returned = PlayerAt(chairs[i]).DecideReturnTribute();
    if (!returned) continue;
    VemoHandOver(rules_, *returned);
    Moved("return tribute");
  }
  VemoEnterBuryPhase(rules_);
  return true;
}

bool CVemoDealDriver::Bury() {
  std::optional<BuryRecord> bury = PlayerAt(rules_.GetBanker()).DecideBury();
  // The missing record is tested first, so the empty optional is never dereferenced.
  if (!bury || !rules_.FinishBury(&*bury)) return Fail("bury refused");
  Moved("bury");
  return true;
}

// ---- Tricks -----------------------------------------------------------------------------------

bool CVemoDealDriver::PlayTricks(DealSummary& summary) {
  // Set by the lead and kept across the follows, because a ruff can be judged only once the trick
  // is full.
  bool throwLead = false;
  for (int plays = 0; plays < kMaxPlays; ++plays) {
    DealState& deal = *rules_.GetDealState();
    const int chair = rules_.GetCurrentChair();
    // Read before the play is recorded, since deal refers to the live state.
    const bool leading = deal.trickPlayCount == 0;
    std::optional<VemoPlayChoice> choice = PlayerAt(chair).DecidePlay();
    if (!choice) return Fail(Format("chair %d has no play", chair));
    PlayRecord& request = choice->request;
    CardId out[kMaxPlayCards];
    const int checked = rules_.CheckPlay(&request, out);
    if (checked == 0) {
      CardId hand[kVemoMaxHand];
      const int held = rules_.GetHandCards(chair, hand);
      return Fail(
          Format("play of chair %d refused: [%s] to the lead [%s], hand [%s], trump %d, "
                 "level %d",
                 chair, CardList(request.play.cards, request.play.cardCount).c_str(),
                 leading ? "" : CardList(deal.plays[0].cards, deal.plays[0].cardCount).c_str(),
                 CardList(hand, held).c_str(), rules_.GetTrump(), rules_.GetCurrentLevel()));
    }
    // The throw failed: out holds the cards that must be played instead, with negative values in
    // the unused places. For example, 12, 40, -1 and so on gives a count of 2. The request is
    // rewritten before it is recorded.
    if (checked == -1) {
      std::copy(out, out + kMaxPlayCards, request.play.cards);
      request.play.cardCount = CountNonNegative(out, kMaxPlayCards);
    }
    if (rules_.RecordPlay(&request) != 0) return Fail(Format("record of chair %d failed", chair));
    if (leading) {
      // An accepted lead is recorded as requested, with the type the rules gave it.
      throwLead = checked == 1 && deal.plays[0].type == PLAY_MIXED;
      if (checked == -1) ++summary.throwsFailed;
      if (throwLead) {
        ++summary.throwsAccepted;
        summary.tractorLeads += choice->kind == VemoLeadKind::kTractor;
        summary.fiveTenKingLeads += choice->kind == VemoLeadKind::k510K;
      }
    }
    Moved("play");
    // Taken before AdvanceTurn, which moves the table on from this play.
    const bool complete = rules_.GetDealState()->trickPlayCount >= kVemoChairs;
    if (complete && throwLead && rules_.GetTrickWinner() != 0) ++summary.ruffedThrows;
    const int done = rules_.AdvanceTurn(&request);
    if (complete) {
      summary.trickPoints += request.points;
      Moved("trick");
    }
    if (done) {
      summary.tricks = rules_.GetTrickCount();
      // At the end of the deal the points standing in the deal state are added to the sum.
      summary.trickPoints += rules_.GetDealState()->trickPoints;
      return true;
    }
  }
  return Fail("the deal did not end");
}

// ---- A whole deal -----------------------------------------------------------------------------

bool CVemoDealDriver::PlayDeal(DealSummary* summary) {
  DealSummary local;
  // A caller may pass null; the figures then go to a local summary, and the code below needs no
  // test for it.
  DealSummary& s = summary ? *summary : local;
  s = DealSummary{};
  error_.clear();
  // Skipped before the first deal, which has no earlier result to continue from.
  if (started_) rules_.ContinueGame(&lastResult_.table, 0);
  StartGameArgs args;
  args.baseScore = 1;
  int failed = -1;
  if (rules_.StartGame(&failed, args) != START_OK) return Fail("start refused");
  started_ = true;
  s.gameNumber = rules_.GetGameNumber();
  s.level = rules_.GetCurrentLevel();
  Moved("deal");

  if (!PlayCalls()) return false;
  s.trump = rules_.GetTrump();
  if (rules_.GetStatus() & TABLE_STATUS_RETURN_CARDS) {
    // Counted before ReturnCards runs, as that clears the call records it answers.
    for (const CallRecord& call : rules_.GetDealState()->calls)
      s.returnedCalls += call.cardCount > 0;
    if (!ReturnCards()) return false;
  }
  // Tested only after the returns, because VemoEndReturns may have set this bit or gone straight
  // to the bury.
  if ((rules_.GetStatus() & TABLE_STATUS_TRIBUTE) && !ExchangeTribute(s)) return false;
  if ((rules_.GetStatus() & TABLE_STATUS_BURY_BOTTOM) && !Bury()) return false;
  s.banker = rules_.GetBanker();
  if (!PlayTricks(s)) return false;

  const CardId* bottom = rules_.GetBottomCards();
  for (int k = 0; k < kVemoBottomCards; ++k) s.bottomPoints += VemoCardPoints(bottom[k]);
  if (!rules_.FinishGame(&s.result, sizeof s.result, 0, 0, 0, nullptr)) {
    return Fail("result refused");
  }
  lastResult_ = s.result;
  Moved("result");
  // The text comes last, since it reads the result and the counts gathered above.
  s.text = FormatDealSummary(s);
  return true;
}

std::string FormatDealSummary(const DealSummary& s) {
  const ResultBlock& r = s.result;
  // A caught bottom shows points and multiplier, so 20 points doubled ends in "20分x2". The string
  // is a local because its c_str() must stay valid until Format returns.
  std::string caught = r.bottomCaught ? Format("抠底%d分x%d", r.bottomPoints, r.bottomMultiplier)
                                      : std::string("未抠底");
  const int32_t* units = r.table.units;
  static_assert(kVemoChairs == 4, "the line lists four chairs");
  // The values must keep the order of the format. The sign flag shows a gain of 4 as +4 and an
  // even result as +0.
  return Format(
      "第%d局 庄家%d 打%s 主%s | %d墩 拖拉机%d 510K%d 甩牌成%d败%d 毙%d 还牌%d 进贡%d张 | "
      "抓分%d %s | 输赢[%+d %+d %+d %+d] 级[%s/%s/%s/%s]%s 下局庄家%d 进贡%d",
      s.gameNumber, s.banker, LevelName(s.level), SuitName(s.trump), s.tricks, s.tractorLeads,
      s.fiveTenKingLeads, s.throwsAccepted, s.throwsFailed, s.ruffedThrows, s.returnedCalls,
      s.tributeCards, r.catchersPoints, caught.c_str(), units[0], units[1], units[2], units[3],
      LevelName(r.levels[0]), LevelName(r.levels[1]), LevelName(r.levels[2]),
      LevelName(r.levels[3]), r.wrap ? " 过A" : "", r.nextBanker, r.tributeCount);
}
