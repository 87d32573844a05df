#include "rules/vemo/deal_driver.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kMaxCallTurns = 16;
constexpr int kMaxPlays = 4 * kVemoCardCount;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

const char* SuitName(int suit) {
  static const char* const kNames[] = {"方块", "梅花", "红桃", "黑桃"};
  return suit >= 0 && suit < 4 ? kNames[suit] : "无主";
}

std::string CardList(const CardId* cards, int n) {
  std::string text;
  for (int i = 0; i < n && i < kMaxPlayCards; ++i) text += Format(i ? " %d" : "%d", cards[i]);
  return text;
}

std::string LevelName(int level) {
  static const char* const kNames[] = {"2", "3", "4", "5", "6", "7", "8",
                                       "9", "10", "J", "Q", "K", "A"};
  return level >= 1 && level <= 13 ? kNames[level - 1] : "?";
}

}  // namespace

CVemoDealDriver::CVemoDealDriver(uint64_t seed, int32_t options) : m_rules(options) {
  m_rules.SetShuffleSeed(seed);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = 1001 + chair;
    player->chair = chair;
    player->score = 1000;
    m_rules.AddPlayer(player);
  }
}

bool CVemoDealDriver::Fail(const std::string& what) {
  m_error = Format("game %d: ", m_rules.GetGameNumber()) + what;
  return false;
}

void CVemoDealDriver::Moved(const char* move) {
  if (m_observer) m_observer(m_rules, move);
}

void CVemoDealDriver::GiveCards(int from, int to, const CardId* cards, int n) {
  int32_t* exchanged = m_rules.GetReservedCards();
  for (int i = 0; i < n; ++i) {
    if (!m_rules.MoveCard(from, to, cards[i])) continue;
    m_rules.SetCardState(cards[i], to, CARD_STATE_HAND);
    for (int k = 0; k < 64; ++k) {
      if (exchanged[k] == -1) {
        exchanged[k] = cards[i];
        break;
      }
    }
  }
}

// ---- Calls ------------------------------------------------------------------------------------

bool CVemoDealDriver::ChooseCall(int chair, CallRecord& call) {
  call = CallRecord{};
  call.userId = 1001 + chair;
  call.chair = chair;
  const DealState& deal = *m_rules.GetDealState();
  const int latest = deal.latestCaller;
  const int standing = latest >= 0 && latest < kVemoChairs ? deal.calls[latest].cardCount : 0;
  if (chair == latest) return false;

  CardId jokers[4], levels[4][2];
  int jokerCount = 0, levelCount[4] = {};
  const int level = m_rules.GetCurrentLevel();
  for (const DealCardRecord& rec : deal.cards) {
    const bool own = rec.owner == chair &&
                     (rec.state == CARD_STATE_HAND || rec.state == CARD_STATE_PLAYED);
    if (!own) continue;
    if (rec.suit == SUIT_JOKER && jokerCount < 4) {
      jokers[jokerCount++] = rec.cardId;
    } else if (rec.suit >= 0 && rec.suit < 4 && rec.value == level && levelCount[rec.suit] < 2) {
      levels[rec.suit][levelCount[rec.suit]++] = rec.cardId;
    }
  }
  // The strongest call this hand can show: a joker of the suit's colour with its level cards.
  int bestSuit = -1, bestCount = 0;
  CardId joker = -1;
  for (int suit = 0; suit < 4; ++suit) {
    for (int j = 0; j < jokerCount; ++j) {
      if (VemoValueOf(jokers[j]) != VemoCallJokerValue(suit) || levelCount[suit] == 0) continue;
      if (1 + levelCount[suit] > bestCount) {
        bestCount = 1 + levelCount[suit];
        bestSuit = suit;
        joker = jokers[j];
      }
      break;
    }
  }
  FillMinusOne(call.cards, 4);
  if (jokerCount >= 3 && jokerCount > standing && jokerCount > bestCount) {
    std::copy(jokers, jokers + jokerCount, call.cards);
    call.cardCount = jokerCount;
    return true;
  }
  if (bestSuit < 0 || bestCount <= standing) return false;
  call.cards[0] = joker;
  for (int i = 0; i < levelCount[bestSuit]; ++i) call.cards[1 + i] = levels[bestSuit][i];
  call.cardCount = bestCount;
  return true;
}

bool CVemoDealDriver::PlayCalls() {
  for (int turn = 0; turn < kMaxCallTurns; ++turn) {
    if (!(m_rules.GetStatus() & TABLE_STATUS_CALL_TRUMP)) return true;
    const int chair = m_rules.GetCurrentChair();
    CallRecord call;
    if (!ChooseCall(chair, call) || !m_rules.CheckCallRecord(&call)) {
      call = CallRecord{};
      call.userId = 1001 + chair;
      call.chair = chair;
      call.pass = 1;
      FillMinusOne(call.cards, 4);
      if (!m_rules.CheckCallRecord(&call)) return Fail(Format("pass of chair %d refused", chair));
    }
    int ended = 0;
    m_rules.ApplyCall(&call, &ended);
    Moved("call");
    if (ended) {
      m_rules.SettleTrump();
      if (m_rules.GetTrump() == kNoTrump) m_rules.DealOutBottom();
      Moved("settle");
      return true;
    }
  }
  return Fail("calling did not end");
}

// ---- Returned cards and tribute ---------------------------------------------------------------

void CVemoDealDriver::ChooseReturn(int giver, const CallRecord& call, ReturnCardsRecord& out) {
  out = ReturnCardsRecord{};
  out.chair = giver;
  out.target = call.chair;
  FillMinusOne(out.cards, 4);
  const int n = std::clamp<int>(call.cardCount, 0, 4);
  out.cardCount = n;
  CardId hand[kVemoMaxHand];
  const int held = m_rules.GetHandCards(giver, hand);
  const int trump = m_rules.GetTrump(), level = m_rules.GetCurrentLevel();
  const int callSuit = CVemoRules::GetCallSuit(call.cards, n);

  // The giver's plain cards of one suit, lowest first.
  auto lowestOf = [&](int suit, CardId* into, int want) {
    CardId sorted[kVemoMaxHand];
    m_rules.SortByOrder(hand, kVemoMaxHand, sorted);
    int got = 0;
    for (int i = held - 1; i >= 0 && got < want; --i) {
      if (m_rules.IsPlainCard(sorted[i], level) && VemoSuitOf(sorted[i]) == suit) {
        into[got++] = sorted[i];
      }
    }
    return got;
  };
  int k = 0, j = 0;
  for (int i = 0; i < n; ++i) {
    if (VemoSuitOf(call.cards[i]) == SUIT_JOKER) {
      ++j;
    } else if (VemoSuitOf(call.cards[i]) == callSuit) {
      ++k;
    }
  }
  int got = 0;
  if (trump == callSuit) {
    got = lowestOf(trump, out.cards, n);
  } else {
    CardId ofSuit[kVemoMaxHand];
    const int h = lowestOf(callSuit, ofSuit, kVemoMaxHand);
    const int fromSuit = std::min(h, k);
    std::copy(ofSuit, ofSuit + fromSuit, out.cards);
    got = fromSuit + lowestOf(trump, out.cards + fromSuit, n - fromSuit);
  }
  if (got == n &&
      m_rules.CheckReturnCardsChoice(&out, &call, hand, held, trump, level)) {
    return;
  }
  FillMinusOne(out.cards, 4);
  m_rules.PickReturnCards(n, hand, held, trump, level, out.cards);
}

bool CVemoDealDriver::ReturnCards() {
  DealState& deal = *m_rules.GetDealState();
  const int giver = deal.latestCaller;
  int target = giver;
  for (int step = 1; step < kVemoChairs; ++step) {
    target = m_rules.GetNextChair(target);
    CallRecord& call = deal.calls[target];
    if (call.cardCount <= 0) continue;
    ReturnCardsRecord returned;
    ChooseReturn(giver, call, returned);
    const int n = std::clamp<int>(returned.cardCount, 0, 4);
    CardId shown[4];
    std::copy(call.cards, call.cards + 4, shown);
    GiveCards(giver, target, returned.cards, n);
    GiveCards(target, giver, shown, std::clamp<int>(call.cardCount, 0, 4));
    call = CallRecord{};
    Moved("return");
  }
  m_rules.ClearStatusBits(TABLE_STATUS_RETURN_CARDS);
  if (m_rules.IsTributePending()) {
    m_rules.SetStatusBits(TABLE_STATUS_TRIBUTE);
    const int first = (m_rules.GetBanker() + 3) % kVemoChairs;
    m_rules.SetCurrentChairTimed(first, m_rules.GetTableState()->head.tributeWait + 2);
  } else {
    EnterBuryPhase();
  }
  return true;
}

void CVemoDealDriver::EnterBuryPhase() {
  m_rules.ClearStatusBits(TABLE_STATUS_RETURN_CARDS | TABLE_STATUS_TRIBUTE |
                          TABLE_STATUS_RETURN_TRIBUTE);
  m_rules.SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
  m_rules.SetCurrentChairTimed(m_rules.GetBanker(),
                               m_rules.GetTableState()->head.bottomWait + 2);
}

bool CVemoDealDriver::ExchangeTribute(DealSummary& summary) {
  TributePlanEntry* plan = m_rules.GetTributePlan();
  const int banker = m_rules.GetBanker();
  const int trump = m_rules.GetTrump(), level = m_rules.GetCurrentLevel();
  const int32_t* exchanged = m_rules.GetReservedCards();
  auto handOf = [&](int chair, CardId* hand, bool mayGiveOnly) {
    CardId all[kVemoMaxHand];
    const int n = m_rules.GetHandCards(chair, all);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      if (mayGiveOnly && IsValueInArray(exchanged, 64, all[i])) continue;
      hand[kept++] = all[i];
    }
    return kept;
  };
  const int giveOrder[2] = {(banker + 3) % kVemoChairs, (banker + 1) % kVemoChairs};
  for (const int giver : giveOrder) {
    TributePlanEntry& entry = plan[giver];
    if (!entry.gives || entry.cardCount <= 0) continue;
    CardId hand[kVemoMaxHand], picked[4];
    const int n = handOf(giver, hand, true);
    const int got = m_rules.PickTributeCards(entry.cardCount, hand, n, trump, level, picked);
    std::copy(picked, picked + 4, entry.cards);
    GiveCards(giver, entry.partner, picked, got);
    summary.tributeCards += got;
    Moved("tribute");
  }
  m_rules.ClearStatusBits(TABLE_STATUS_TRIBUTE);
  m_rules.SetStatusBits(TABLE_STATUS_RETURN_TRIBUTE);
  const int returnOrder[2] = {banker, (banker + 2) % kVemoChairs};
  for (const int receiver : returnOrder) {
    TributePlanEntry& entry = plan[receiver];
    if (!entry.receives || entry.cardCount <= 0) continue;
    CardId hand[kVemoMaxHand], picked[4];
    const int n = handOf(receiver, hand, true);
    const int got = m_rules.PickReturnCards(entry.cardCount, hand, n, trump, level, picked);
    std::copy(picked, picked + 4, entry.cards);
    GiveCards(receiver, entry.partner, picked, got);
    Moved("return tribute");
  }
  EnterBuryPhase();
  return true;
}

bool CVemoDealDriver::Bury() {
  const int banker = m_rules.GetBanker();
  CardId held[kVemoCardCount];
  int n = 0;
  for (const DealCardRecord& rec : m_rules.GetDealState()->cards) {
    const bool mine = rec.state == CARD_STATE_HAND && rec.owner == banker;
    if ((mine || rec.state == CARD_STATE_BOTTOM) && n < kVemoCardCount) held[n++] = rec.cardId;
  }
  int32_t keys[kVemoCardCount];
  for (int i = 0; i < n; ++i) keys[i] = m_rules.GetCardRank(held[i]);
  SortByKeyAsc(held, keys, n);
  BuryRecord bury{};
  bury.userId = 1001 + banker;
  bury.chair = banker;
  bury.cardCount = kVemoBottomCards;
  std::copy(held, held + kVemoBottomCards, bury.cards);
  if (!m_rules.FinishBury(&bury)) return Fail("bury refused");
  Moved("bury");
  return true;
}

// ---- Tricks -----------------------------------------------------------------------------------

int CVemoDealDriver::ChooseLead(int chair, int trick, CardId* out, LeadKind* kind) {
  FillMinusOne(out, kMaxPlayCards);
  CardId hand[kVemoMaxHand];
  const int held = m_rules.GetHandCards(chair, hand);
  const int trump = m_rules.GetTrump(), level = m_rules.GetCurrentLevel();
  CardCounts counts = {};
  for (int i = 0; i < held; ++i) ++counts[VemoIndexOf(hand[i])];

  auto takeMarked = [&](const int32_t* marks) {
    return CopyMarkedCards(hand, held, marks, out, kMaxPlayCards);
  };
  const int policy = (trick + chair + m_rules.GetGameNumber()) % 5;
  for (int attempt = 0; attempt < 4; ++attempt) {
    *kind = static_cast<LeadKind>((policy + attempt) % 5);
    switch (*kind) {
      case LeadKind::kTractor:
        // The jokers are a suit of their own only in a deal without trump.
        for (int suit = 0; suit <= SUIT_JOKER; ++suit) {
          if (suit == SUIT_JOKER && trump != kNoTrump) continue;
          CardCounts copy, run;
          std::memcpy(copy, counts, sizeof copy);
          int length = 0;
          if (m_rules.FindTractorIn(2, 2, copy, suit, run, 0, &length, trump, level)) {
            return takeMarked(run);
          }
        }
        break;
      case LeadKind::k510K:
        for (int suit = 0; suit < 4; ++suit) {
          for (int n = kVemoPacks; n >= 1; --n) {
            CardCounts copy, marks;
            std::memcpy(copy, counts, sizeof copy);
            if (!m_rules.Find510K(copy, suit, n, marks, 0, trump, level)) continue;
            CardId list[kVemoMaxHand];
            std::copy(hand, hand + kVemoMaxHand, list);
            return m_rules.Extract510K(list, suit, n, out, 0, trump, level, kVemoMaxHand);
          }
        }
        break;
      case LeadKind::kThrow: {  // the two strongest cards of a side suit
        for (int suit = 0; suit < 4; ++suit) {
          if (suit == trump) continue;
          int top[2] = {-1, -1};
          for (int i = 0; i < held; ++i) {
            if (m_rules.GetCardEffectiveSuit(hand[i], trump, level) != suit) continue;
            const int index = VemoIndexOf(hand[i]);
            if (index == top[0] || index == top[1]) continue;
            for (int t = 0; t < 2; ++t) {
              if (top[t] < 0 || m_rules.CompareIndexes(index, top[t], 0, 0, trump, level) > 0) {
                if (t == 0) top[1] = top[0];
                top[t] = index;
                break;
              }
            }
          }
          if (top[1] < 0) continue;
          CardCounts marks = {};
          marks[top[0]] = marks[top[1]] = 1;
          return takeMarked(marks);
        }
        break;
      }
      case LeadKind::kPair: {
        int best = -1;
        for (int i = 1; i < kVemoIndexCount; ++i) {
          if (counts[i] >= 2 &&
              (best < 0 || m_rules.CompareIndexes(i, best, 0, 0, trump, level) < 0)) {
            best = i;
          }
        }
        if (best < 0) break;
        CardCounts marks = {};
        marks[best] = 2;
        return takeMarked(marks);
      }
      default:
        break;
    }
  }
  *kind = LeadKind::kSingle;
  out[0] = m_rules.GetLowestHandCard(chair);
  return out[0] >= 0 ? 1 : 0;
}

bool CVemoDealDriver::PlayTricks(DealSummary& summary) {
  int trick = 0;
  bool throwLead = false;
  LeadKind kind = LeadKind::kSingle;
  for (int plays = 0; plays < kMaxPlays; ++plays) {
    DealState& deal = *m_rules.GetDealState();
    const int chair = m_rules.GetCurrentChair();
    const bool leading = deal.trickPlayCount == 0;
    PlayRecord request{};
    request.userId = 1001 + chair;
    request.chair = chair;
    FillMinusOne(request.play.cards, kMaxPlayCards);
    if (leading) {
      request.play.cardCount = ChooseLead(chair, trick, request.play.cards, &kind);
    } else {
      CardId hand[kVemoMaxHand], chosen[kVemoMaxHand];
      m_rules.GetHandCards(chair, hand);
      const PlayGroup& lead = deal.plays[0];
      m_rules.SelectFollowCards(hand, kVemoMaxHand, chosen, deal.ledSuit, lead.cardCount,
                                lead.cards, m_rules.GetTrump(), m_rules.GetCurrentLevel());
      const int n = CountNonNegative(chosen, kVemoMaxHand);
      std::copy(chosen, chosen + n, request.play.cards);
      request.play.cardCount = n;
    }

    CardId out[kMaxPlayCards];
    int checked = m_rules.CheckPlay(&request, out);
    if (leading && checked == 0) {
      // The rules refuse this lead (a throw on a client's options): lead the lowest card.
      FillMinusOne(request.play.cards, kMaxPlayCards);
      request.play.cards[0] = m_rules.GetLowestHandCard(chair);
      request.play.cardCount = 1;
      checked = m_rules.CheckPlay(&request, out);
    }
    if (checked == 0) {
      CardId hand[kVemoMaxHand];
      const int held = m_rules.GetHandCards(chair, hand);
      return Fail(Format("play of chair %d refused: [%s] to the lead [%s], hand [%s], trump %d, "
                         "level %d",
                         chair, CardList(request.play.cards, request.play.cardCount).c_str(),
                         leading ? "" : CardList(deal.plays[0].cards, deal.plays[0].cardCount).c_str(),
                         CardList(hand, held).c_str(), m_rules.GetTrump(),
                         m_rules.GetCurrentLevel()));
    }
    if (leading) {
      const int type = m_rules.GetPlayType(request.play.cards, kMaxPlayCards, m_rules.GetTrump(),
                                           m_rules.GetCurrentLevel());
      throwLead = checked == 1 && type == PLAY_MIXED;
      if (checked == -1) ++summary.throwsFailed;
      if (throwLead) {
        ++summary.throwsAccepted;
        summary.tractorLeads += kind == LeadKind::kTractor;
        summary.fiveTenKingLeads += kind == LeadKind::k510K;
      }
    }
    if (checked == -1) {
      std::copy(out, out + kMaxPlayCards, request.play.cards);
      request.play.cardCount = CountNonNegative(out, kMaxPlayCards);
    }
    if (m_rules.RecordPlay(&request) != 0) return Fail(Format("record of chair %d failed", chair));
    Moved("play");
    const bool complete = m_rules.GetDealState()->trickPlayCount >= kVemoChairs;
    if (complete && throwLead && m_rules.GetTrickWinner() != 0) ++summary.ruffedThrows;
    const int done = m_rules.AdvanceTurn(&request);
    if (complete) {
      ++trick;
      summary.trickPoints += request.points;
      Moved("trick");
    }
    if (done) {
      summary.tricks = trick;
      summary.trickPoints += m_rules.GetDealState()->trickPoints;
      return true;
    }
  }
  return Fail("the deal did not end");
}

// ---- A whole deal -----------------------------------------------------------------------------

bool CVemoDealDriver::PlayDeal(DealSummary* summary) {
  DealSummary local;
  DealSummary& s = summary ? *summary : local;
  s = DealSummary{};
  m_error.clear();
  if (m_started) m_rules.ContinueGame(&m_lastResult.table, 0);
  StartGameArgs args;
  args.baseScore = 1;
  int failed = -1;
  if (m_rules.StartGame(&failed, args) != START_OK) return Fail("start refused");
  m_started = true;
  s.gameNumber = m_rules.GetGameNumber();
  s.level = m_rules.GetCurrentLevel();
  Moved("deal");

  if (!PlayCalls()) return false;
  s.trump = m_rules.GetTrump();
  if (m_rules.GetStatus() & TABLE_STATUS_RETURN_CARDS) {
    for (const CallRecord& call : m_rules.GetDealState()->calls) s.returnedCalls += call.cardCount > 0;
    if (!ReturnCards()) return false;
  }
  if ((m_rules.GetStatus() & TABLE_STATUS_TRIBUTE) && !ExchangeTribute(s)) return false;
  if ((m_rules.GetStatus() & TABLE_STATUS_BURY_BOTTOM) && !Bury()) return false;
  s.banker = m_rules.GetBanker();
  if (!PlayTricks(s)) return false;

  const CardId* bottom = m_rules.GetBottomCards();
  for (int k = 0; k < kVemoBottomCards; ++k) s.bottomPoints += VemoCardPoints(bottom[k]);
  if (!m_rules.FinishGame(&s.result, sizeof s.result, 0, 0, 0, nullptr)) {
    return Fail("result refused");
  }
  m_lastResult = s.result;
  Moved("result");
  s.text = FormatDealSummary(s);
  return true;
}

std::string FormatDealSummary(const DealSummary& s) {
  const ResultBlock& r = s.result;
  std::string caught = r.bottomCaught ? Format("抠底%d分x%d", r.bottomPoints, r.bottomMultiplier)
                                      : std::string("未抠底");
  std::string units;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    units += Format("%s%+d", chair ? " " : "", r.table.units[chair]);
  }
  std::string levels;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    levels += (chair ? "/" : "") + LevelName(r.levels[chair]);
  }
  return Format(
      "第%d局 庄家%d 打%s 主%s | %d墩 拖拉机%d 510K%d 甩牌成%d败%d 毙%d 还牌%d 进贡%d张 | "
      "抓分%d %s | 输赢[%s] 级[%s]%s 下局庄家%d 进贡%d",
      s.gameNumber, s.banker, LevelName(s.level).c_str(), SuitName(s.trump), s.tricks,
      s.tractorLeads, s.fiveTenKingLeads, s.throwsAccepted, s.throwsFailed, s.ruffedThrows,
      s.returnedCalls, s.tributeCards, r.catchersPoints, caught.c_str(), units.c_str(),
      levels.c_str(), r.wrap ? " 过A" : "", r.nextBanker, r.tributeCount);
}
