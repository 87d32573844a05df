// The comparison, follow and hint paths run on every click: they must not touch the heap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "rules/tests/support/trick_test_rules.h"

namespace {

// Counting is switched on only around the measured call, so allocations by the test framework and
// the setup are ignored. Both variables are plain and assume a single thread.
bool g_counting = false;
int g_allocations = 0;

}  // namespace

// Replaces the global operator new for the whole program it is linked into. A request for 0 bytes
// becomes 1, because malloc(0) may return null while operator new must not.
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms must be replaced too, since the memory now comes from malloc and has to go
// back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace rulestest;

// Counts the heap allocations made while f runs.
template <typename F>
int AllocationsDuring(F f) {
  g_allocations = 0;
  g_counting = true;
  f();
  g_counting = false;
  return g_allocations;
}

TEST(RulesNoHeap, FollowComparisonAndHints) {
  TestTrickRules r(kGameOptions);
  std::vector<CardId> hand;
  // 7 and 108 share no factor, so the 33 ids are all different.
  for (int i = 0; i < 33; ++i) hand.push_back((i * 7) % 108);
  const CardId lead[] = {Card(2, 8), Card(2, 8, 1), Card(2, 9), Card(2, 9, 1)};
  const CardId play[] = {hand[0], hand[1], hand[2], hand[3]};
  CardId out[33];
  HintList list{};
  PlayGroup table{};
  table.type = PLAY_PAIR;
  int32_t a[64] = {}, b[64] = {}, ruff[64];
  a[Ix(2, 8)] = 2;
  b[Ix(3, 8)] = 2;
  int type = 0;
  // Everything that allocates, such as the hand vector, is built before this point.
  const int allocations = AllocationsDuring([&] {
    r.CheckFollow(hand.data(), 33, play, 4, 2, 4, lead, 3, 7);
    r.SelectFollowCards(hand.data(), 33, out, 2, 4, lead, 3, 7);
    r.GetPlayType(hand.data(), 33, 3, 7);
    r.ComparePlays(a, PLAY_PAIR, b, PLAY_PAIR, 3, 7);
    r.MatchRuff(4, lead, PLAY_PAIR_TRACTOR, play, 4, ruff, &type, 3, 7);
    r.CollectHints(0, hand.data(), 33, &list, HINT_MASK_ONE_PLAY | HINT_THROW);
    r.SelectBeatingHint(&table, &list);
    HintList pair{};
    r.CollectHints(0, lead, 2, &pair, HINT_MASK_ONE_PLAY);
    r.SelectBestHint(&pair);
  });
  EXPECT_EQ(allocations, 0);
  // The counter itself sees an allocating call.
  std::vector<int32_t> order;
  EXPECT_GT(AllocationsDuring([&] { MakeRandomOrder(order, 10, 0); }), 0);
  EXPECT_EQ(order.size(), 10u);
}

}  // namespace
