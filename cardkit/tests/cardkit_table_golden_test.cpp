// Card sprites and player boards drawn with the built skins on an 800 x 600 table, four chairs
// and three, against their goldens. To regenerate them after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/cardkit_table_golden_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/layout_properties.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

// The window is the table: the sprites and boards measure this instead of a main window's.
CardTable WholeWindow(int chairs, const CCardSprite& s) {
  CardTable t;
  t.width = 800, t.height = 600;
  t.largeWidth = s.largeWidth, t.largeHeight = s.largeHeight;
  t.smallWidth = s.smallWidth, t.smallHeight = s.smallHeight;
  t.sizeClass = s.sizeClass;
  t.chairs = chairs;
  t.boardWidth = 120;
  return t;
}

class WindowSprite : public CCardSprite {
 public:
  int chairs = 4;

 protected:
  CardTable Table() override { return WholeWindow(chairs, *this); }
};

class WindowBoard : public CPlayerBoard {
 public:
  int chairs = 4;

 protected:
  BoardTable Table() override {
    BoardTable t = CPlayerBoard::Table();
    t.left = t.top = 0, t.width = 800, t.height = 600;
    t.chairs = chairs;
    return t;
  }
};

class ChairsApp : public TestApp {
 public:
  int GetChairCount() override { return chairs; }
  int chairs = 4;
};

class TableGoldenTest : public WidgetTest {
 protected:
  TableGoldenTest() {
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/" + package);
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    facade_->SetIntValue(PROP_CARD_HEIGHT, 96);
    facade_->SetIntValue(PROP_SMALL_BOARD_HEIGHT, 40);
    facade_->SetIntValue(PROP_SMALL_CARD_HEIGHT, 68);
    const char* names[] = {"牌友甲", "牌友乙", "牌友丙", "牌友丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
  }

  // Each seat's hand and trick, and its board; the own chair is the banker with the turn.
  void Deal(int chairs) {
    app_.chairs = chairs;
    const int own = 13, other = 12, trick = 3;
    int card = 0;
    for (int seat = 0; seat < chairs; ++seat) {
      for (int i = 0; i < (seat == 0 ? own : other); ++i) {
        // Own cards a spread of suits and ranks; the others' backs.
        Add(chairs, CARD_STATE_HAND, seat, seat == 0 ? (i * 5 + 3) % 54 : card, i,
            seat == 0 ? own : other, seat == 0);
        ++card;
      }
      for (int i = 0; i < trick; ++i) {
        Add(chairs, CARD_STATE_PLAYED, seat, 13 * seat + 4 + i, i, trick, true);
      }
      auto* board = Make<WindowBoard>();
      board->chairs = chairs;
      board->CreateBoard(seat);
      board->ShowPlayer(seat);
      board->PlaceBoard();
      if (seat == 0) {
        board->ShowBanker(1);
        board->SetTurnMark(1);
      }
    }
  }
  void Add(int chairs, int state, int seat, int card, int index, int count, bool face_up) {
    auto* s = Make<WindowSprite>();
    s->chairs = chairs;
    s->Reset();
    s->UpdateSizeClass();
    s->state = state, s->seat = seat, s->chair = seat, s->card = card;
    s->index = index, s->rowCount = count, s->faceUp = face_up ? 1 : 0;
    s->raised = seat == 0 && index == 4 ? 1 : 0;
    s->RedrawCard();
  }

  void ExpectGolden(int chairs) {
    facade_->ClearScreen(0x206040);
    Deal(chairs);
    facade_->InvalidateAll();
    Run();
    const std::filesystem::path golden = std::filesystem::path(VEMO_SOURCE_DIR) /
                                         "cardkit/tests/golden" /
                                         ("card_table_" + std::to_string(chairs) + "_chairs.pam");
    EXPECT_TRUE(MatchesGolden(Composed({0, 0, kWidth, kHeight}), golden));
  }

  ChairsApp app_;
};

TEST_F(TableGoldenTest, FourChairs) { ExpectGolden(4); }
TEST_F(TableGoldenTest, ThreeChairs) { ExpectGolden(3); }

}  // namespace
