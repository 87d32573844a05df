// The info panel, a wait tip and the settings panel drawn with the built skins, against their
// goldens. To regenerate them after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/game_info_golden_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cardkit/layout_properties.h"
#include "engine/core/canvas/image_sprite.h"
#include "frame/records/seat_records.h"
#include "game/tests/support/table_view_host.h"
#include "game/view/game_set_panel.h"
#include "platform/text/gbk.h"
#include "rules/table_rules.h"

namespace {

using gametest::TableViewHost;

class InfoGoldenTest : public TableViewHost {
 protected:
  InfoGoldenTest() {
    for (const char* package : {"frame.lmr", "common.lmr", "大分辨率对应.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << plat::GbkToUtf8(package);
    }
  }

  // The view on a plain table: whatever it made at its creation is hidden, so that only the
  // pictures under test show.
  CVemoTableView* PlainView() {
    CVemoTableView* view = MakeView();
    const int next = facade_->CreateEntity()->GetId();
    for (int id = 1; id < next; ++id) {
      CEntity* e = facade_->FindObjectById(id);
      if (e == nullptr) continue;
      e->Hide();
      e->Redraw();
    }
    facade_->ClearScreen(0x206040);
    return view;
  }

  void ExpectGolden(const RECT& area, const std::string& name) {
    facade_->InvalidateAll();
    Run(600);
    const std::filesystem::path golden =
        std::filesystem::path(VEMO_SOURCE_DIR) / "game/tests/golden" / (name + ".pam");
    EXPECT_TRUE(MatchesGolden(Composed(area), golden));
  }
};

TEST_F(InfoGoldenTest, InfoPanels) {
  struct Case {
    const char* golden;
    bool silver;
    int multiplier, baseScore, trumpSuit, level, bankerLevel, otherLevel;
  } cases[] = {
      {"info_panel_score_trump", false, 0, 50, 2, 4, 4, 7},
      {"info_panel_silver_no_trump", true, 300, 0, -1, 12, 12, 1},
      {"info_panel_level_nine", true, 1000, 0, 3, 9, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    if (c.silver) {
      app_.Room().roomType |= ROOMTYPE_SILVER;
    } else {
      app_.Room().roomType &= ~ROOMTYPE_SILVER;
    }
    CVemoTableView* view = PlainView();
    TableStateBlock& state = Table().GetTableState();
    state.head.status = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
    state.head.depositMultiplier = c.multiplier;
    state.head.baseScore = c.baseScore;
    state.head.trumpSuit = c.trumpSuit;
    state.head.level = c.level;
    state.head.banker = 2;
    state.head.levels[2] = c.bankerLevel;
    state.head.levels[1] = c.otherLevel;
    view->DrawInfoPanel();
    ExpectGolden({0, 0, 260, 160}, c.golden);
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(InfoGoldenTest, WaitTip) {
  CVemoTableView* view = PlainView();
  facade_->SetIntValue(PROP_SMALL_BOARD_HEIGHT, 40);
  facade_->SetIntValue(PROP_CARD_HEIGHT, 96);
  Table().GetTableState().head.status = TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM;
  Table().GetTableState().head.banker = 0;
  view->ShowWaitTip();
  // Stopped at the first frame once faded in.
  Run(600);
  facade_->StopObjectEvents(view->GetWaitTip()->GetId());
  view->GetWaitTip()->SetFrame(0);
  const int y = (kHeight + kHeight / 2 - 40 - 96) / 2 - 65;
  ExpectGolden({kWidth / 2 - 130, y - 40, kWidth / 2 + 130, y + 40}, "wait_tip_bury");
}

TEST_F(InfoGoldenTest, SettingsPanel) {
  GetGameSetValues().soundEffect = 1;
  CVemoTableView* view = PlainView();
  view->CreateSetPanel();
  view->ToggleSetPanel();
  ExpectGolden({kWidth / 2 - 150, kHeight / 2 - 120, kWidth / 2 + 150, kHeight / 2 + 120},
               "settings_panel");
}

}  // namespace
