// The game's card sprites and player boards drawn with the built skins on an 800 x 600 table
// against their goldens: the four boards (plain, banker with the offline mark, banker side
// with points, a portrait mirrored at the top seat), and in each size class a table of every
// drawn state, the deck, and the bottom face down. To regenerate them after a
// deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/game_table_golden_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cardkit/card_states.h"
#include "cardkit/layout_properties.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/tests/support/game_test_app.h"
#include "game/tests/support/vemo_view_fixture.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

using gametest::GameCardView;
using gametest::ViewCardSprite;

class GameTableGoldenTest : public WidgetTest {
 protected:
  GameTableGoldenTest() {
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/" + package);
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    const std::string avatar = std::string(VEMO_SKIN_DIR) + "/Character/2/32x32.png";
    EXPECT_FALSE(resources_->AddFile(plat::Utf8ToGbk(avatar), "Character2Type1") == ResKey{})
        << avatar;
    // A portrait that shows which way it faces: a figure leaning right with a bar on its left.
    AddImage("Character2Type3", 135, 270, 1, [](int, int x, int y) -> uint32_t {
      const double lean = (270 - y) * 0.25;
      const double dx = x - 60 - lean, head = (x - 75.0) * (x - 75.0) + (y - 50.0) * (y - 50.0);
      if (head < 28 * 28) return 0xFFF0C8A0;
      if (y > 80 && dx * dx < 30 * 30) return 0xFF3060C0;
      if (x < 12 && y > 20 && y < 250) return 0xFFE0B030;
      return 0x00000000;
    });
    facade_->SetIntValue(PROP_CARD_HEIGHT, 96);
    facade_->SetIntValue(PROP_SMALL_BOARD_HEIGHT, 40);
    facade_->SetIntValue(PROP_SMALL_CARD_HEIGHT, 68);
    const char* names[] = {"牌友甲", "牌友乙", "牌友丙", "牌友丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).characterId = chair == 0 ? 1 : 2;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
    app_.Table().playerCount = 4;
    app_.SetChairNO(0);
    facade_->ClearScreen(0x206040);
    view_ = Make<GameCardView>();
    view_->SetRect({0, 0, kWidth, kHeight});
  }

  ViewCardSprite* Put(int state, int seat, int card, int index, int count, bool face_up,
                      int size_class) {
    ViewCardSprite* s = view_->Card(next_++);
    s->Reset();
    s->SetSizeClass(size_class);
    s->state = state, s->seat = seat, s->chair = seat, s->card = card;
    s->index = index, s->rowCount = count, s->faceUp = face_up ? 1 : 0;
    s->raised = 0, s->shown = 1;
    return s;
  }
  void Row(int state, int seat, const std::vector<int>& cards, bool face_up, int size_class) {
    for (size_t i = 0; i < cards.size(); ++i) {
      Put(state, seat, cards[i], int(i), int(cards.size()), face_up, size_class)->RedrawCard();
    }
  }

  void ExpectGolden(const std::string& name, const RECT& cut) {
    facade_->InvalidateAll();
    Run();
    const std::filesystem::path golden =
        std::filesystem::path(VEMO_SOURCE_DIR) / "game/tests/golden" / (name + ".pam");
    EXPECT_TRUE(MatchesGolden(Composed(cut), golden));
  }

  gametest::GameTestApp app_;
  GameCardView* view_ = nullptr;
  int next_ = 0;
};

TEST_F(GameTableGoldenTest, Boards) {
  for (int seat = 0; seat < 4; ++seat) {
    view_->Board(seat)->ShowPlayer(seat);
    view_->Board(seat)->PlaceBoard();
  }
  view_->Board(1)->ShowBanker(1);
  view_->Board(1)->ShowOffline(1);
  view_->Board(3)->SetBankerSide(1);
  app_.SetReplayMode(1);
  app_.TableData().GetChairRecord(3).points = 35;
  view_->Board(3)->AddPoints(35);
  view_->Board(0)->ShowReady();
  ExpectGolden("boards", {0, 0, kWidth, kHeight});
}

class GameSpriteGoldenTest : public GameTableGoldenTest,
                             public ::testing::WithParamInterface<int> {};

TEST_P(GameSpriteGoldenTest, EveryDrawnState) {
  const int k = GetParam();
  // The own hand: jokers, trumps and a spread of suits; one raised, one arriving lifted, two
  // marked from the bottom, one hovered and one pressed.
  const std::vector<int> own = {107, 104, 12, 38, 64, 90, 3, 29, 55, 81, 8, 60};
  for (size_t i = 0; i < own.size(); ++i) {
    ViewCardSprite* s = Put(CARD_STATE_HAND, 0, own[i], int(i), int(own.size()), true, k);
    s->raised = i == 2 ? 1 : 0;
    s->lifted = i == 9 ? 1 : 0;
    s->marked = i == 4 || i == 5 ? 1 : 0;
    s->hovered = i == 7 ? 1 : 0;
    s->pressed = i == 11 ? 1 : 0;
    s->RedrawCard();
  }
  Row(CARD_STATE_HAND, 1, std::vector<int>(10, 0), false, k);
  Row(CARD_STATE_HAND, 2, {5, 31, 57, 83, 106}, true, k);
  Row(CARD_STATE_HAND, 3, std::vector<int>(10, 0), false, k);
  Row(CARD_STATE_PLAYED, 1, {24, 50}, true, k);
  Row(CARD_STATE_PLAYED, 3, {0, 0}, false, k);
  Row(CARD_STATE_LAST_TRICK, 2, {11, 37}, false, k);
  Row(CARD_STATE_SCORE_SHOWN, 0, {3, 9}, true, k);
  Row(CARD_STATE_BOTTOM, -1, {1, 3, 8, 11, 40, 66, 95, 105}, true, k);
  ExpectGolden("sprites_class_" + std::to_string(k), {0, 0, kWidth, kHeight});
}

TEST_P(GameSpriteGoldenTest, TheDeck) {
  const int k = GetParam();
  for (int i = 0; i < 108; ++i) Put(CARD_STATE_DECK, -1, i, i, 0, i == 0, k)->RedrawCard();
  ExpectGolden("deck_class_" + std::to_string(k), {200, 150, 600, 450});
}

TEST_P(GameSpriteGoldenTest, TheBottomFaceDown) {
  const int k = GetParam();
  Row(CARD_STATE_BOTTOM, -1, std::vector<int>(8, 3), false, k);
  ExpectGolden("bottom_backs_class_" + std::to_string(k), {300, 200, 500, 400});
}

INSTANTIATE_TEST_SUITE_P(SizeClasses, GameSpriteGoldenTest, ::testing::Values(1, 2, 3));

}  // namespace
