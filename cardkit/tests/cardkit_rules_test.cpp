// The kit's rules objects take the card functions of the process-wide table and leave it as
// it is.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cardkit/kit_rules.h"
#include "rules/card_model.h"

namespace {

// Card 30 tells the two sets of functions apart: these give suit 30 / 26 = 1 and value 30 % 13 + 1
// = 5, while the defaults give 0 and 31.
int SuitOf(CardId card, int /*options*/) { return card / 26; }
int ValueOf(CardId card, int /*options*/) { return card % 13 + 1; }
// Fills the third argument of InstallCardFunctions; no expectation here depends on it.
int OrderOf(CardId card, int /*level*/, int /*options*/) { return card; }

TEST(KitRulesTest, TheKitsParametersAndTheInstalledCardFunctions) {
  const TrickRulesParams kit = TrickRulesParams::Kit();
  // The fields are compared with the expected list by position, 27 on each side, so a field added
  // here needs its value at the same place below. For example cardCount is 324, which is 6 decks
  // of 54.
  const int32_t numbers[] = {kit.roomId,     kit.tableId,     kit.levelFactor, kit.chairs,
                             kit.options,    kit.tableWord,   kit.ignored7,    kit.cardCount,
                             kit.decks,      kit.maxHand,     kit.bottomCount, kit.indexLength,
                             kit.rowWidth,   kit.rankLength,  kit.leadTime,    kit.kept17,
                             kit.kept18,     kit.highestBid,  kit.lowestBid,   kit.defaultBid,
                             kit.kept22,     kit.callWait,    kit.buryWait,    kit.pointsPerStep,
                             kit.catchScore, kit.lowestLevel, kit.highestLevel};
  EXPECT_EQ(std::vector<int32_t>(std::begin(numbers), std::end(numbers)),
            (std::vector<int32_t>{-1, -1, 1, 8,   0, 0,   3,  324, 6,  64, 0,  64, 0, 0,
                                  30, 4,  2, 400, 0, 100, 30, 5,   30, 40, 80, 1,  13}));
  EXPECT_EQ(kit.minTractor, (std::array<int32_t, kMinTractorEntries>{}));

  // Before the game installs its functions: the defaults.
  const std::unique_ptr<CTrickRules> plain = MakeKitRules();
  EXPECT_EQ(plain->GetCardSuit(30), 0);
  EXPECT_EQ(plain->GetCardValue(30), 31);

  // The table is shared by the whole process, so the order counts: one object is built before this
  // call and one after it.
  InstallCardFunctions(SuitOf, ValueOf, OrderOf);
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  EXPECT_EQ(rules->GetCardSuit(30), 1);
  EXPECT_EQ(rules->GetCardValue(30), 5);
  EXPECT_EQ(g_CardFunctions.suit, &SuitOf) << "read, not written";
  EXPECT_EQ(plain->GetCardSuit(30), 0) << "an object keeps the functions it was built with";
  RestoreDefaultCardFunctions();
  // The table holds the defaults again, yet this object still answers 1, because it took the
  // functions when it was built.
  EXPECT_EQ(rules->GetCardSuit(30), 1);
}

}  // namespace
