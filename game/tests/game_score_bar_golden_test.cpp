// The score bar with the built skins on a table 999 wide (the 71 x 96 faces): point cards in
// every suit's row and the points rolled up behind the 闲 label, against its golden. To
// regenerate it after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/game_score_bar_golden_test
// and look at it (scripts/pam_to_png.py FILE) before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/side/vemo_score_bar.h"
#include "platform/text/gbk.h"

#ifndef VEMO_SKIN_DIR
#error "the build names the built skins in VEMO_SKIN_DIR"
#endif

namespace {

constexpr int kBarWidth = 248, kBarHeight = 127;
constexpr int kTable = 999;

class Bar : public CVemoScoreBar {
 public:
  int GetWindowWidth() override { return kTable + kBarWidth; }
};

class ScoreBarGoldenTest : public WidgetTest {
 protected:
  ScoreBarGoldenTest() {
    const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/common.lmr");
    EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0);
  }
};

TEST_F(ScoreBarGoldenTest, PointCardsOfEverySuitAndTheirTotal) {
  facade_->ClearScreen(0x303030);
  Bar* bar = Make<Bar>();
  bar->SetSize(kBarWidth, kBarHeight);
  bar->SetPosition(kWidth / 2.0, kHeight / 2.0);
  bar->Refresh();
  // Spades 5 10 K K, hearts 10, clubs 5 5, diamonds K: 65 points.
  const int five = 3, ten = 8, king = 11;  // the id of a suit's first card + these
  const int cards[] = {3 * 26 + five, 3 * 26 + ten,  3 * 26 + king, 3 * 26 + king,
                       2 * 26 + ten,  1 * 26 + five, 1 * 26 + five, 0 * 26 + king};
  bar->SetCards(cards, 8);
  EXPECT_EQ(bar->GetPointsTotal(), 65);
  Run(2000);  // the digits roll up
  const RECT area{static_cast<int32_t>(bar->GetLeft()), static_cast<int32_t>(bar->GetTop()),
                  static_cast<int32_t>(bar->GetRight()), static_cast<int32_t>(bar->GetBottom())};
  const std::filesystem::path golden =
      std::filesystem::path(VEMO_SOURCE_DIR) / "game/tests/golden/score_bar_999.pam";
  EXPECT_TRUE(MatchesGolden(Composed(area), golden));
}

}  // namespace
