// The table's information panel drawn with the built skins, in a silver room and in a score
// room, at the normal and the large layout, and the match box that takes its place, each
// against its golden once faded in; a score gain's "+25" as it starts to rise, whole and
// centred in its canvas. To regenerate them after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/cardkit_info_panel_golden_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/text/gbk.h"

namespace {

class PanelTableData : public TestTableData {
 public:
  int GetGameNumber() override { return 3; }
  int GetMultiplier() override { return 50; }
  int GetBaseScore() override { return 20; }
};

class PanelApp : public kittest::KitTestApp {
 public:
  CTableData* GetGameData() override { return &table; }
  int IsMatchMode() override { return match; }
  PanelTableData table;
  int match = 0;
};

class PanelView : public kittest::ScriptedTableView {
 public:
  CCanvas* InfoPanel() const { return infoPanel_; }
  CCanvas* MatchBox() const { return matchInfoBox_; }
  CCanvas* ScoreGain() const { return scoreGainCanvas_; }
};

class InfoPanelGoldenTest : public WidgetTest {
 protected:
  InfoPanelGoldenTest() {
    for (const char* package : kittest::kKitPackages) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).chair = chair;
    }
    app_.Table().playerCount = 4;
    app_.SetChairNO(0);
    facade_->ClearScreen(0x206040);  // the felt the frame lays under the table
    view_ = Make<PanelView>();
    view_->SetRect({0, 0, kWidth, kHeight});
  }

  // The canvas faded in, composed over the felt, against the golden of the name.
  void ExpectGolden(CCanvas* canvas, const std::string& name) {
    ASSERT_NE(canvas, nullptr) << name;
    for (int step = 0; step < 30; ++step) Run(kStep);
    ASSERT_NEAR(canvas->GetAlpha(), 1.0, 1e-9) << name;
    const RECT r{static_cast<int32_t>(canvas->GetLeft()), static_cast<int32_t>(canvas->GetTop()),
                 static_cast<int32_t>(canvas->GetRight()),
                 static_cast<int32_t>(canvas->GetBottom())};
    const std::filesystem::path golden =
        std::filesystem::path(VEMO_SOURCE_DIR) / "cardkit/tests/golden" / (name + ".pam");
    const PamImage shown = Composed(r);
    EXPECT_TRUE(WritePam(ArtifactDir() / (name + ".pam"), shown));
    EXPECT_TRUE(MatchesGolden(shown, golden)) << name;
  }

  PanelApp app_;
  PanelView* view_ = nullptr;
};

TEST_F(InfoPanelGoldenTest, SilverAndScoreRoomsAtBothLayouts) {
  struct Case {
    int silver, large;
    const char* name;
  };
  for (const Case& c :
       {Case{1, 0, "info_panel_silver"}, Case{0, 0, "info_panel_score"},
        Case{1, 1, "info_panel_silver_large"}, Case{0, 1, "info_panel_score_large"}}) {
    SCOPED_TRACE(c.name);
    app_.Room().roomType = c.silver != 0 ? ROOMTYPE_SILVER : 0;
    app_.SetLargeLayout(c.large);
    view_->DrawInfoPanel();
    ExpectGolden(view_->InfoPanel(), c.name);
  }
}

TEST_F(InfoPanelGoldenTest, MatchBoxOfAFixedRoundKnockout) {
  app_.match = 1;
  app_.SetUserID(1000);
  app_.MatchSeat(0).userId = 1000;
  MatchTableHeader& header = app_.MatchTable();
  std::strncpy(header.replayText1, "定局淘汰", sizeof header.replayText1);
  std::strncpy(header.replayText2, "每轮三局", sizeof header.replayText2);
  view_->DrawMatchInfoBox();
  ExpectGolden(view_->MatchBox(), "match_info_box");
}

TEST_F(InfoPanelGoldenTest, ScoreGainAsItRises) {
  view_->ShowScoreGain(2, 25);
  CCanvas* gain = view_->ScoreGain();
  ASSERT_NE(gain, nullptr);
  Run(kStep);
  const RECT r{static_cast<int32_t>(gain->GetLeft()), static_cast<int32_t>(gain->GetTop()),
               static_cast<int32_t>(gain->GetRight()), static_cast<int32_t>(gain->GetBottom())};
  const PamImage shown = Composed(r);
  EXPECT_TRUE(WritePam(ArtifactDir() / "score_gain.pam", shown));
  EXPECT_TRUE(MatchesGolden(
      shown, std::filesystem::path(VEMO_SOURCE_DIR) / "cardkit/tests/golden/score_gain.pam"));
}

}  // namespace
