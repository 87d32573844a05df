/*
 * Plays one chair of a deal by fetching the table state, deriving a single move from it and
 * sending that move. Act joins the steps: AskState copies the server's block, Choose turns its
 * status bits and the client's chair into a Move, and ThrowLead may replace a lead. Nothing about
 * the deal is remembered between calls, so a test moves it along by calling Act for the chairs
 * again and again. A Move with code 0 means there is nothing to send.
 */
#include "standin/server/tests/support/deal_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rules/vemo/vemo_rules.h"

namespace server_test {

// The reply must have exactly the size of the block before its bytes are copied over it; a missing
// reply, another code or another size gives nullopt.
std::optional<TableStateBlock> AskState(TestClient& client) {
  const Answer answer = client.Ask(kTableState, client.Head(32));
  if (!answer.ok || answer.code != 10 || answer.data.size() != sizeof(TableStateBlock)) {
    return std::nullopt;
  }
  TableStateBlock state;
  std::memcpy(&state, answer.data.data(), sizeof state);
  return state;
}

namespace {

std::vector<CardId> Hand(const TableStateBlock& state) {
  std::vector<CardId> hand;
  for (const CardId card : state.head.hand) {
    if (card >= 0) hand.push_back(card);
  }
  return hand;
}

// The first `count` hand cards not in the exchanged list.
std::vector<CardId> Unexchanged(const TableStateBlock& state, int count) {
  std::vector<CardId> cards;
  for (const CardId card : Hand(state)) {
    // Tested before a card is added, so a count of 0 gives an empty list. A hand that runs out
    // gives fewer cards than asked.
    if (static_cast<int>(cards.size()) == count) break;
    if (std::find(std::begin(state.deal.reservedCards), std::end(state.deal.reservedCards), card) ==
        std::end(state.deal.reservedCards)) {
      cards.push_back(card);
    }
  }
  return cards;
}

}  // namespace

// The count stands at offset 108 and the cards follow from 112, so the third card is at 120.
Body DealPlayer::PlayBody(const CardId* cards, int count) const {
  Body body = client_.Head(kPlayRecordHeadSize + 4u * count);
  body.Word(108, count);
  for (int i = 0; i < count; ++i) body.Word(112 + 4u * i, cards[i]);
  return body;
}

std::optional<Move> DealPlayer::ThrowLead(const TableStateBlock& state) const {
  const int trump = state.head.trumpSuit, level = state.head.level;
  CVemoRules rules(kServerRuleOptions);
  rules.SetTrump(trump, level);
  const std::vector<CardId> hand = Hand(state);
  for (int suit = 0; suit < 4; ++suit) {
    if (suit == trump) continue;
    std::vector<CardId> side;
    for (const CardId card : hand) {
      // Cards of the level and jacks are left out even when their printed suit matches.
      const int v = VemoValueOf(card);
      if (VemoSuitOf(card) == suit && v != level && !rules.IsJack(v)) side.push_back(card);
    }
    std::sort(side.begin(), side.end(),
              [](CardId a, CardId b) { return VemoValueOf(a) > VemoValueOf(b); });
    if (side.size() >= 3 && VemoValueOf(side[0]) != VemoValueOf(side[1])) {
      // With the values sorted downwards, 12, 9 and 5 give the cards of 12 and 5. The rules must
      // class the two as PLAY_MIXED, or the next suit is tried.
      CardId cards[2] = {side[0], side[side.size() - 1]};
      if (VemoValueOf(cards[0]) == VemoValueOf(cards[1])) continue;
      if (rules.GetPlayType(cards, 2, trump, level) != PLAY_MIXED) continue;
      return Move{kPlayCards, PlayBody(cards, 2)};
    }
  }
  return std::nullopt;
}

Move DealPlayer::Choose(const TableStateBlock& state) const {
  const Who& who = client_.who();
  const int own = who.chair;
  const StartBlock& head = state.head;
  const DealState& deal = state.deal;
  const int32_t status = head.status;
  if (!(status & 0x1)) return {};
  if ((status & 0x20) && head.currentChair == own) {
    return {kCallTrump, client_.Head(68).Word(24, 1)};
  }
  if ((status & 0x2000) && deal.latestCaller == own) return {};  // the server's time-out returns
  const TributePlanEntry& entry = deal.tributePlan[own];
  const bool tribute = (status & 0x10000000) && entry.gives;
  const bool back = (status & 0x20000000) && entry.receives;
  if ((tribute || back) && entry.cardCount > 0) {
    // A card above 0 in the entry shows that this chair has already handed over, so a further call
    // sends nothing. Entries of 0 or below count as empty.
    bool handedOver = false;
    for (const CardId card : entry.cards) handedOver |= card >= 0 && card != 0;
    if (handedOver) return {};
    // Four cards at most, because they fill offsets 16 to 28 and the count follows at 32.
    const std::vector<CardId> cards = Unexchanged(state, std::min(entry.cardCount, 4));
    Body body = client_.Head(52);
    for (size_t i = 0; i < cards.size(); ++i) body.Word(16 + 4 * i, cards[i]);
    body.Word(32, static_cast<int32_t>(cards.size()));
    return {tribute ? kTribute : kReturnTribute, body};
  }
  if ((status & 0x40) && head.banker == own) {
    Body body = client_.Head(64).Word(16, kVemoBottomCards);
    for (int k = 0; k < kVemoBottomCards; ++k) body.Word(32 + 4u * k, head.bottom[k]);
    return {kBury, body};
  }
  if ((status & 0x100) && head.currentChair == own) {
    const std::vector<CardId> hand = Hand(state);
    if (hand.empty()) return {};
    // A count of 0 means nobody has played to the trick, and a full count means the trick is
    // complete, so in both cases this chair leads.
    if (deal.trickPlayCount == 0 || deal.trickPlayCount >= kVemoChairs) {
      return {kPlayCards, PlayBody(hand.data(), 1)};
    }
    CVemoRules rules(kServerRuleOptions);
    rules.SetTrump(head.trumpSuit, head.level);
    CardId held[kVemoMaxHand], out[kVemoMaxHand];
    // The rest of the array is filled with -1, since the rules are given its full length and not
    // the size of the hand.
    std::fill(std::begin(held), std::end(held), -1);
    std::copy(hand.begin(), hand.end(), held);
    const PlayGroup& lead = deal.plays[0];
    rules.SelectFollowCards(held, kVemoMaxHand, out, deal.ledSuit, lead.cardCount, lead.cards,
                            head.trumpSuit, head.level);
    // PlayBody sends the first n entries, so this relies on the chosen cards standing at the front
    // of out.
    const int n = CountNonNegative(out, kVemoMaxHand);
    return {kPlayCards, PlayBody(out, n)};
  }
  return {};
}

uint32_t DealPlayer::Act(bool tryThrows) {
  const std::optional<TableStateBlock> state = AskState(client_);
  if (!state) return 0;
  Move move = Choose(*state);
  if (tryThrows && move.code == kPlayCards && state->deal.trickPlayCount == 0) {
    if (std::optional<Move> lead = ThrowLead(*state)) move = *lead;
  }
  if (move.code == 0) return 0;
  // Runs after a throw may have replaced the lead, so the hook sees the move that is really sent.
  if (beforeMove) beforeMove(*state, move);
  last_ = client_.Ask(move.code, move.body);
  // A missing reply becomes 1, which keeps it apart from the 0 for nothing sent.
  return last_.ok ? last_.code : 1;
}

}  // namespace server_test
