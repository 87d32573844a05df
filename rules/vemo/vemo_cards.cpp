/*
 * Copies the cards of a list that per-index marks ask for, and adapts this game's suit, value and
 * order functions to signatures with extra arguments, which are ignored here.
 */
#include "rules/vemo/vemo_cards.h"

#include <cstring>

int CopyMarkedCards(const CardId* list, int count, const int32_t* marks, CardId* out, int outSlots,
                    CardId* clearIn) {
  CardCounts left;
  // The marks are counted down in a copy, so the caller's stay unchanged.
  std::memcpy(left, marks, sizeof left);
  int placed = 0;
  while (placed < outSlots && out[placed] >= 0) ++placed;
  const int before = placed;
  for (int i = 0; i < count && placed < outSlots; ++i) {
    if (!IsVemoCard(list[i])) continue;
    const int index = VemoIndexOf(list[i]);
    if (left[index] <= 0) continue;
    --left[index];
    out[placed++] = list[i];
    if (clearIn) clearIn[i] = -1;
  }
  return placed - before;
}

int VemoCardSuit(int card, int) { return VemoSuitOf(card); }
int VemoCardValue(int card, int) { return VemoValueOf(card); }
int VemoCardOrder(int card, int, int) { return VemoDisplayOrder(card); }
