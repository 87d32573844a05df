#include "rules/vemo/vemo_cards.h"

int VemoCardSuit(int card, int) { return VemoSuitOf(card); }
int VemoCardValue(int card, int) { return VemoValueOf(card); }
int VemoCardOrder(int card, int, int) { return VemoDisplayOrder(card); }
