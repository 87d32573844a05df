// A set of deck positions 0..127 (bit j = card record j): walking it goes in deck order.
#pragma once

#include <bit>
#include <cstdint>

class DeckSet {
 public:
  static constexpr int kPositions = 128;

  constexpr void Add(int j) { words_[j >> 6] |= Bit(j); }
  void Remove(int j) { words_[j >> 6] &= ~Bit(j); }
  bool Has(int j) const { return (words_[j >> 6] & Bit(j)) != 0; }
  bool Empty() const { return (words_[0] | words_[1]) == 0; }
  int Count() const { return std::popcount(words_[0]) + std::popcount(words_[1]); }
  void Clear() { words_[0] = words_[1] = 0; }
  // The lowest position, -1 for an empty set.
  int First() const {
    if (words_[0]) return std::countr_zero(words_[0]);
    return words_[1] ? 64 + std::countr_zero(words_[1]) : -1;
  }
  // Calls visit(j) for every position, lowest first.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int w = 0; w < 2; ++w) {
      for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        visit(w * 64 + std::countr_zero(bits));
      }
    }
  }

 private:
  static constexpr uint64_t Bit(int j) { return uint64_t{1} << (j & 63); }
  uint64_t words_[2] = {};
};
