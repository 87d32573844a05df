// Card values, points, trumps and the rank order of a deal: jokers, then the jacks, then the
// level cards, then the trump suit, then the side suits.
#include <algorithm>
#include <cstring>
#include <utility>

#include "rules/vemo/vemo_rules.h"

namespace {

// Raw key of a card under a trump and a level; the jack test comes before the level test.
int RawRankKey(CardId card, int trump, int level) {
  const int suit = VemoSuitOf(card), value = VemoValueOf(card);
  // The tiers lie 1000 apart, so a card's value can never lift it into the next tier. The parity
  // of the id splits the jokers into the keys 5000 and 5001.
  if (suit == SUIT_JOKER) return 5000 + card % 2;
  if (value == VALUE_JACK) return suit == trump ? 4001 : 4000;
  if (value == level) return suit == trump ? 3001 : 3000;
  // Side suits share their keys: a card of value 9 gets 1009 in each side suit and 2009 in the
  // trump suit. Side cards of equal value therefore end up with the same rank, and callers that
  // need one suit must check it themselves.
  return (suit == trump ? 2000 : 1000) + value;
}

}  // namespace

// ---- Cards ------------------------------------------------------------------------------------

int CVemoRules::GetCardSuit(CardId card) { return VemoSuitOf(card); }
int CVemoRules::GetCardValue(CardId card) { return VemoValueOf(card); }
int CVemoRules::IsJoker(CardId card) { return IsVemoCard(card) && VemoSuitOf(card) == SUIT_JOKER; }
int CVemoRules::IsHeartFive(int suit, int value) {
  return suit == SUIT_HEARTS && value == VALUE_FIVE;
}
int CVemoRules::IsJokerSuit(int suit) { return suit == SUIT_JOKER; }
int CVemoRules::IsJack(int value) { return value == VALUE_JACK; }
int CVemoRules::IsLevelCard(int suit, int value, int level) {
  return suit != SUIT_JOKER && value == level;
}

// Without a trump no card is fixed, not even a joker, so tests built on this one treat jokers,
// jacks and level cards as ordinary cards in such a deal.
int CVemoRules::IsFixedTrump(int suit, int value, int, int trump, int level) {
  if (trump == kNoTrump) return 0;
  return IsJokerSuit(suit) || IsJack(value) || IsLevelCard(suit, value, level);
}

int CVemoRules::GetTrumpRank(int suit, int value, int, int level) {
  // The level test comes first here, while RawRankKey tests the jack first. The order stays the
  // same: when the level is the jack, every jack lands in tier 0 and tier 1 is empty, still above
  // the trump suit and below the jokers.
  if (IsLevelCard(suit, value, level)) return 0;
  if (IsJack(value) && suit != SUIT_JOKER) return 1;
  if (IsJokerSuit(suit)) return 2;
  // Negative means no fixed trump; CompareTrumpCards relies on that sign to refuse such a card.
  return -1;
}

bool CVemoRules::IsPlainCard(CardId card, int level) const {
  if (!IsVemoCard(card)) return false;
  const int suit = VemoSuitOf(card), value = VemoValueOf(card);
  return suit != SUIT_JOKER && value != VALUE_FIVE && value != VALUE_TEN && value != VALUE_JACK &&
         value != VALUE_KING && value != level;
}

// ---- Rank tables ------------------------------------------------------------------------------

void CVemoRules::SetTrump(int trump, int level) {
  // Stored before either path, because GetNextOrderIndex and ApplyTrumpOrder read these two
  // members rather than the pair the tables were built for.
  trump_ = trump;
  level_ = level;
  // A trump or level outside the range of the kept tables is built afresh on each call and never
  // stored, which keeps the index below within bounds.
  if (trump < kNoTrump || trump >= SUIT_JOKER || level < 0 || level >= kKeptLevels) {
    BuildRankTables(trump, level);
    return;
  }
  // The + 1 shifts the index so that kNoTrump, the lowest trump let through, has a slot too. An
  // entry is keyed by trump and level alone, so it must not depend on anything else that can
  // change while it is kept.
  std::unique_ptr<RankTables>& kept = keptTables_[trump + 1][level];
  if (!kept) {
    BuildRankTables(trump, level);
    // The first request for a pair pays for the build and saves a copy. A table added to
    // BuildRankTables has to be added both here and to the restoring copies below, or a later
    // switch back would leave it describing another trump.
    kept = std::make_unique<RankTables>();
    std::memcpy(kept->rankById, rankById_, sizeof rankById_);
    std::memcpy(kept->rankByIndex, rankByIndex_, sizeof rankByIndex_);
    std::memcpy(kept->indexInfo, indexInfo_, sizeof indexInfo_);
    std::memcpy(kept->suitIndexes, suitIndexes_, sizeof suitIndexes_);
    std::memcpy(kept->suitIndexCount, suitIndexCount_, sizeof suitIndexCount_);
    return;
  }
  std::memcpy(rankById_, kept->rankById, sizeof rankById_);
  std::memcpy(rankByIndex_, kept->rankByIndex, sizeof rankByIndex_);
  std::memcpy(indexInfo_, kept->indexInfo, sizeof indexInfo_);
  std::memcpy(suitIndexes_, kept->suitIndexes, sizeof suitIndexes_);
  std::memcpy(suitIndexCount_, kept->suitIndexCount, sizeof suitIndexCount_);
  // BuildRankTables sets this pair itself; on the restoring path it has to be set by hand, since
  // the quick paths trust the tables only when the pair matches their arguments.
  infoTrump_ = trump;
  infoLevel_ = level;
}

void CVemoRules::BuildRankTables(int trump, int level) {
  std::pair<int32_t, CardId> keyed[kVemoCardCount];  // (raw key, card)
  int n = 0;
  // Rank 0 stands for a card without a place in the order. Cards skipped below keep it, and the
  // adjacency tests reject it.
  std::memset(rankById_, 0, sizeof rankById_);
  std::memset(rankByIndex_, 0, sizeof rankByIndex_);
  for (CardId card = 0; card < kVemoCardCount; ++card) {
    if (!IsLeftOutOfOrder(card)) keyed[n++] = {RawRankKey(card, trump, level), card};
  }
  // Dense ranks: equal keys share one rank, each larger key takes the next.
  std::sort(keyed, keyed + n);
  // Ranks start at 1. Sorted keys 1002, 1002, 1003, 2002 give the ranks 1, 1, 2, 3, so gaps
  // between tiers vanish and a jack or level card moved to its own tier leaves no hole in its
  // suit.
  int rank = 0;
  for (int k = 0; k < n; ++k) {
    if (k == 0 || keyed[k].first != keyed[k - 1].first) ++rank;
    rankById_[keyed[k].second] = rank;
    rankByIndex_[VemoIndexOf(keyed[k].second)] = rank;
  }

  BuildIndexInfo(trump, level);
}

// Fills, for each index, whether it is a trump, its effective suit and a key that orders trumps
// among themselves; then lists the card indexes of each effective suit for the counting and
// tractor searches.
void CVemoRules::BuildIndexInfo(int trump, int level) {
  for (int i = 0; i < kVemoIndexCount; ++i) {
    const int suit = IndexSuit(i), value = IndexValue(i);
    IndexInfo& info = indexInfo_[i];
    info.trump = IsTrump(suit, value, trump, level) != 0;
    // The trick layer is called by name because this class's GetIndexSuit answers from indexInfo_,
    // the very table being filled, whenever the trump and level match the last build.
    info.suit = static_cast<int8_t>(CTrickRules::GetIndexSuit(i, trump, level));
    if (!info.trump) {
      info.key = static_cast<int16_t>(value);
    } else if (IsFixedTrump(suit, value, 0, trump, level)) {
      const int tier = GetTrumpRank(suit, value, trump, level);
      // The tier weighs ten, so the trump suit's bonus of 1 never crosses it: a level card gets
      // 3000 or 3001 and a jack 3010 or 3011, while jokers get 3020 plus their value. Two jacks
      // outside the trump suit share 3010 and so tie.
      info.key = static_cast<int16_t>(3000 + 10 * tier + (tier == 2 ? value : suit == trump));
    } else {
      info.key = static_cast<int16_t>(2000 + value);
    }
  }
  std::fill(std::begin(suitIndexCount_), std::end(suitIndexCount_), 0);
  for (int i = 1; i < kVemoIndexCount; ++i) {
    const int suit = indexInfo_[i].suit;
    // Indexes that stand for no card are left out, so users of the lists need no check of their
    // own. Each list runs in rising index order, not by strength.
    if (VemoCardOf(i) < 0 || suit < 0 || suit > SUIT_JOKER) continue;
    suitIndexes_[suit][suitIndexCount_[suit]++] = static_cast<int8_t>(i);
  }
  // Set last, once both the index table and the suit lists belong to this trump and level.
  infoTrump_ = trump;
  infoLevel_ = level;
}

// SetLevel only stores the level, so the rank tables keep describing the old one until this is
// called.
void CVemoRules::ApplyTrumpOrder() { SetTrump(trump_, level_); }
void CVemoRules::SetLevel(int level) { level_ = level; }
int CVemoRules::GetLevel() { return level_; }

int CVemoRules::GetCardRank(CardId card) const { return IsVemoCard(card) ? rankById_[card] : 0; }

// Returns 0 for a suit and value that form no index of the table, the same answer as for a card
// without a rank.
int CVemoRules::GetIndexOrder(int suit, int value) {
  const int index = suit * kVemoRowWidth + value;
  return index > 0 && index < kVemoIndexCount ? rankByIndex_[index] : 0;
}

// Finds the card one rank up. With a trump named and level nine, the eight of a side suit leads to
// its ten, since all nines have moved to the level tier. The result is -1 for a card without rank
// or without a successor.
int CVemoRules::GetNextOrderIndex(int index) {
  if (!IsCardIndex(index) || rankByIndex_[index] == 0) return -1;
  const int suit = IndexSuit(index), value = IndexValue(index);
  const bool trump = IsTrump(suit, value, trump_, level_);
  const int wanted = rankByIndex_[index] + 1;
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (!IsCardIndex(i) || rankByIndex_[i] != wanted) continue;
    // Side suits share ranks, so a side card must also match in suit; a trump may step to another
    // suit, as from a level card outside the trump suit to the one in it. When several indexes
    // qualify, the lowest is returned.
    if (trump || IndexSuit(i) == suit) return i;
  }
  return -1;
}

// ---- Comparison and adjacency -----------------------------------------------------------------

int CVemoRules::CompareTrumpCards(int sa, int va, int sb, int vb, int tieFlag, int, int trump,
                                  int level) {
  const int ra = GetTrumpRank(sa, va, trump, level);
  const int rb = GetTrumpRank(sb, vb, trump, level);
  // -2 lies outside the usual -1, 0 and 1, and says that at least one of the cards is no fixed
  // trump.
  if (ra < 0 || rb < 0) return -2;
  if (ra != rb) return ra > rb ? 1 : -1;
  // With tieFlag set, equal cards count as a win for the first one.
  const int tie = tieFlag ? 1 : 0;
  if (ra == 2) return va == vb ? tie : (va > vb ? 1 : -1);
  const bool ta = sa == trump, tb = sb == trump;
  // Inside a jack or level tier only the trump suit stands out: its card beats the others, and two
  // from other suits tie.
  if (ta == tb) return tie;
  return ta ? 1 : -1;
}

// Jokers that are no trumps (a deal without trump) form a fifth suit whose two faces tie.
int CVemoRules::CompareSideCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag,
                                 int trump, int level) {
  if (sa == SUIT_JOKER && sb == SUIT_JOKER) return 0;
  return CTrickRules::CompareSideCards(sa, va, sb, vb, tieFlag, fixedFlag, trump, level);
}

int CVemoRules::CompareIndexes(int a, int b, int tieFlag, int fixedFlag, int trump, int level) {
  // The table answers only for the trump and level it was built for; other arguments take the
  // slower general path.
  if (trump != infoTrump_ || level != infoLevel_ || a < 0 || b < 0 || a >= kVemoIndexCount ||
      b >= kVemoIndexCount) {
    return CTrickRules::CompareIndexes(a, b, tieFlag, fixedFlag, trump, level);
  }
  // The same face gives 0 even with tieFlag set. Only different faces of equal strength turn into
  // 1, so callers must be ready for both answers.
  if (a == b) return 0;
  const IndexInfo& x = indexInfo_[a];
  const IndexInfo& y = indexInfo_[b];
  if (x.trump != y.trump) return x.trump ? 1 : -1;
  if (!x.trump) {
    return CompareSideCards(IndexSuit(a), IndexValue(a), IndexSuit(b), IndexValue(b), tieFlag,
                            fixedFlag, trump, level);
  }
  if (x.key != y.key) return x.key > y.key ? 1 : -1;
  return tieFlag ? 1 : 0;
}

int CVemoRules::GetIndexSuit(int index, int trump, int level) {
  if (trump == infoTrump_ && level == infoLevel_ && index >= 0 && index < kVemoIndexCount) {
    return indexInfo_[index].suit;
  }
  return CTrickRules::GetIndexSuit(index, trump, level);
}

// The trick layer's answer, with this layer's card values and suit table called directly.
int CVemoRules::GetCardEffectiveSuit(CardId card, int trump, int level) {
  return CVemoRules::GetIndexSuit(VemoSuitOf(card) * rowWidth_ + VemoValueOf(card), trump, level);
}

// Adds up by effective suit through the prepared list. The overload taking a card list and no
// trump goes by printed suit instead, so the two can differ for a jack.
int CVemoRules::CountSuitCards(const int32_t* counts, int suit, int trump, int level) {
  if (trump != infoTrump_ || level != infoLevel_) {
    return CTrickRules::CountSuitCards(counts, suit, trump, level);
  }
  if (suit < 0 || suit > SUIT_JOKER) return 0;
  int total = 0;
  for (int k = 0; k < suitIndexCount_[suit]; ++k) total += counts[suitIndexes_[suit][k]];
  return total;
}

int CVemoRules::CountSuitCardsInList(const CardId* cards, int n, int suit, int trump, int level) {
  if (trump != infoTrump_ || level != infoLevel_) {
    return CTrickRules::CountSuitCardsInList(cards, n, suit, trump, level);
  }
  int total = 0;
  for (int i = NextListed(cards, 0, n); i < n; i = NextListed(cards, i + 1, n)) {
    if (cards[i] < 0) continue;
    const int index = VemoIndexOf(cards[i]);
    // Column 0 of a row holds no card value, so such an index is not counted.
    total += index % kVemoRowWidth != 0 && indexInfo_[index].suit == suit;
  }
  return total;
}

// Goes by the ranks of the current tables and ignores the trump and level passed in. A jack
// outside the trump suit and the trump jack are neighbours, for example; two jacks outside it
// share a rank and are not.
int CVemoRules::IsNextTrumpIndex(int sa, int va, int sb, int vb, int, int, int) {
  const int ra = GetIndexOrder(sa, va), rb = GetIndexOrder(sb, vb);
  return ra > 0 && rb == ra + 1;
}

// Plain cards of one suit: the next card up once the trumps are taken out, the two below the
// ace, and the two cards either side of the level.
bool CVemoRules::IsNextPlain(int sa, int va, int sb, int vb, int next, int level) {
  if (sa != sb) return false;
  // Decided before the comparison with next, because next may already skip the level card: at
  // level seven the six and eight would otherwise still link when the option forbids it.
  if (StraddlesOne(sa, va, sb, vb, 0, level)) return !(options_ & RULE_OPT_NO_STRADDLE);
  // Holds in this direction only, with the two as the lower card, which lets a search running
  // downwards go from ace to two.
  if (va == VALUE_TWO && vb == VALUE_ACE) return true;
  return sb * kVemoRowWidth + vb == next;
}

int CVemoRules::IsNextSideIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump,
                                int level) {
  return IsNextPlain(sa, va, sb, vb,
                     GetNextTrumpIndex(sa * kVemoRowWidth + va, fixedFlag, trump, level), level);
}

int CVemoRules::IsNextLevelIndex(int sa, int va, int sb, int vb, int trump, int level) {
  return IsNextPlain(sa, va, sb, vb, GetNextSideIndex(sa * kVemoRowWidth + va, trump, level),
                     level);
}

int CVemoRules::GetNextSideIndex(int index, int trump, int level) {
  if (!IsCardIndex(index)) return -1;
  const int suit = IndexSuit(index);
  const int top = suit == SUIT_JOKER ? VALUE_BIG_JOKER : VALUE_ACE;
  // Steps over trumps, so with a trump named the ten of a side suit leads to the queen. Past the
  // top value there is no successor and the result is -1.
  for (int v = IndexValue(index) + 1; v <= top; ++v) {
    if (!IsTrump(suit, v, trump, level)) return suit * kVemoRowWidth + v;
  }
  return -1;
}

// ---- Suits ------------------------------------------------------------------------------------

int CVemoRules::GetSingleSuit(const CardId* cards, int count) {
  int seen = 0, suit = -1;
  for (int i = 0; i < count; ++i) {
    if (!IsVemoCard(cards[i]) || VemoSuitOf(cards[i]) == SUIT_JOKER) continue;
    ++seen;
    suit = VemoSuitOf(cards[i]);
  }
  // The suit is given only when exactly one card other than a joker is present; two hearts give -1
  // just as a heart and a spade do.
  return seen == 1 ? suit : -1;
}

int CVemoRules::GetSingleSuitOfIndexes(const int32_t* indexes, int count) {
  int seen = 0, suit = -1;
  for (int i = 0; i < count; ++i) {
    if (indexes[i] <= 0) continue;
    const int s = indexes[i] / kVemoRowWidth;
    if (s < 0 || s >= SUIT_JOKER) continue;
    ++seen;
    suit = s;
  }
  return seen == 1 ? suit : -1;
}

// Names a play after its 5-10-K suit before asking the trick layer. At level five, the five of a
// spade set is a fixed trump, yet the set as a whole still has to count as spades.
int CVemoRules::GetCountsSuit(const int32_t* counts, int trump, int level) {
  if (CountCards(counts) > 2) {
    for (int suit = SUIT_DIAMONDS; suit < SUIT_JOKER; ++suit) {
      // A set of the suit needs its five, ten and king.
      const int32_t* row = counts + suit * kVemoRowWidth;
      if (!row[VALUE_FIVE] || !row[VALUE_TEN] || !row[VALUE_KING]) continue;
      CardCounts rest;
      std::memcpy(rest, counts, sizeof rest);
      bool taken = false;
      // With m complete sets, the pass for n = m takes them all and the other passes find nothing.
      // Surplus cards stay in rest and must belong to the same suit.
      for (int n = decks_; n >= 1; --n) {
        CardCounts found;
        taken |= Find510K(rest, suit, n, found, 1, trump, level) != 0;
      }
      if (!taken) continue;
      if (CountCards(rest) == 0 || CTrickRules::GetCountsSuit(rest, trump, level) == suit) {
        return suit;
      }
    }
  }
  return CTrickRules::GetCountsSuit(counts, trump, level);
}

int CVemoRules::CountGroupsOfSuit(const int32_t* counts, int n, int suit, int trump, int level) {
  int groups = 0;
  for (int i = 1; i < kVemoIndexCount; ++i) {
    // A face counts once however many copies it has: four equal cards with n = 2 make one group.
    // Suit -1 accepts every suit.
    if (!IsCardIndex(i) || counts[i] < n) continue;
    if (suit == -1 || GetIndexSuit(i, trump, level) == suit) ++groups;
  }
  return groups;
}

int CVemoRules::SumSuitCounts(const int32_t* counts, int suit) {
  if (suit < 0 || suit > SUIT_JOKER) return 0;
  int total = 0;
  for (int v = 1; v <= VALUE_ACE; ++v) {
    const int index = suit * kVemoRowWidth + v;
    // The bound keeps the joker row, the last one, from being read past the end of the counts.
    if (index < kVemoIndexCount) total += counts[index];
  }
  return total;
}

int CVemoRules::CountSuitCards(const CardId* cards, int count, int suit) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += IsVemoCard(cards[i]) && VemoSuitOf(cards[i]) == suit;
  return total;
}

// ---- Hand order -------------------------------------------------------------------------------

int CVemoRules::SortByOrder(const CardId* list, int count, CardId* out) {
  int32_t ids[kSortListSlots];
  int32_t keys[kSortListSlots];
  int n = 0;
  // All kSortListSlots entries are read whatever count says, so the list must be that long; count
  // limits only the output.
  for (int i = 0; i < kSortListSlots; ++i) {
    if (!IsVemoCard(list[i])) continue;
    ids[n] = list[i];
    keys[n] = GetCardRank(list[i]);
    ++n;
  }
  SortByKeyDesc(ids, keys, n);
  const int written = std::clamp(count, 0, kSortListSlots);
  // Slots after the last card are set to -1. With count 10 and seven valid cards, seven ids and
  // three -1 are written and 7 is returned.
  for (int i = 0; i < written; ++i) out[i] = i < n ? ids[i] : -1;
  return std::min(written, n);
}

CardId CVemoRules::GetLowestHandCard(int chair) {
  CardId lowest = -1;
  int lowestRank = 0;
  auto consider = [&](const DealCardRecord& rec) {  // a later record wins a tie
    if (!IsVemoCard(rec.cardId)) return;
    const int rank = GetCardRank(rec.cardId);
    // A card left out of the order has rank 0 and therefore comes out lowest. An empty hand leaves
    // -1.
    if (lowest < 0 || rank <= lowestRank) {
      lowest = rec.cardId;
      lowestRank = rank;
    }
  };
  if (const DeckSet* set = HandSet(chair)) {
    set->ForEach([&](int j) { consider(table_->deal.cards[j]); });
    return lowest;
  }
  for (const DealCardRecord& rec : table_->deal.cards) {
    if (rec.state == CARD_STATE_HAND && rec.owner == chair) consider(rec);
  }
  return lowest;
}
