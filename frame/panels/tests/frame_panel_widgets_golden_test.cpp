// The side panels' popup menu and scroll bars composed once each, compared byte for byte with
// stored images. To regenerate the goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_panel_widgets_golden_test
// and look at them (scripts/pam_to_png.py --scale 3 FILE) before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/panel_scroll_bar.h"
#include "platform/tests/support/cjk_font.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "frame/panels/tests/golden" / (name + ".pam");
}

uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 |
         uint32_t(std::clamp(g, 0, 255)) << 8 | uint32_t(std::clamp(b, 0, 255));
}

class PanelWidgetsGolden : public WidgetTest {
 protected:
  void SetUp() override {
    if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
    paint_->Clear(0x506048);
    AddListener();
  }
  void Present(CEntity* object) {
    object->Show();
    object->Redraw();
  }
  void Settle() {
    Run(600);
    facade_->InvalidateAll();
    Run();
  }
};

TEST_F(PanelWidgetsGolden, PlayerMenu) {
  // A round icon, larger than an item's icon strip allows.
  AddImage("menu_icon", 30, 30, 1, [](int, int x, int y) {
    const int dx = x - 15, dy = y - 15;
    return dx * dx + dy * dy <= 196 ? Rgb(220, 120 + 4 * y, 40) : 0u;
  });
  auto* menu = Make<CPanelMenu>();
  menu->Create(130, 26, 12, 0xFF00FF);
  menu->SetPosition(90, 90);
  const char* captions[] = {"查看资料", "呼叫玩家", "允许旁观看牌", "禁止旁观看牌", "复制玩家名"};
  for (int i = 0; i < 5; ++i) {
    menu->AddItem(captions[i], {sink_->GetId(), i + 1, 0, 0}, 0x000000, 0, i == 0);
    if (i == 0 || i == 3) menu->AddSeparator();
  }
  menu->GetItem(0)->SetIcon(Image("menu_icon"));
  menu->GetItem(0)->DrawState(CTextButton::kNormal);
  menu->EnableCommand(sink_->GetId(), 4, 0);
  Present(menu);
  Run();
  MoveTo(90, static_cast<int>(menu->GetItem(1)->GetY()));
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 180, 170}), Golden("panel_menu")));
}

TEST_F(PanelWidgetsGolden, ScrollBars) {
  // Arrows pointing up, down, left and right: a triangle whose tip lies at the named side.
  const char* arrows[] = {"arrow_up", "arrow_down", "arrow_left", "arrow_right"};
  for (int side = 0; side < 4; ++side) {
    AddImage(arrows[side], 14, 14, 4, [side](int f, int x, int y) {
      const bool rim = x == 0 || y == 0 || x == 13 || y == 13;
      const int along = side < 2 ? y : x, across = side < 2 ? x : y;
      const int tip = side % 2 == 0 ? along - 3 : 10 - along;
      const bool tri = tip >= 0 && tip <= 5 && std::abs(across - 6.5) <= tip + 0.5;
      return rim ? Rgb(60, 70, 90) : tri ? Rgb(30, 30, 50) : Rgb(200 + 10 * f, 205, 215);
    });
  }
  auto* down = Make<CPanelScrollBar>();
  down->Create(sink_->GetId(), 14, 100, 1, 0);
  down->SetPosition(20, 80);
  down->CreateUpButton(Image("arrow_up"));
  down->CreateDownButton(Image("arrow_down"));
  down->SetRange(30, 40, 120, -1.0);
  Present(down);
  auto* across = Make<CPanelScrollBar>();
  across->Create(sink_->GetId(), 100, 14, 0, 0);
  across->SetPosition(100, 40);
  across->CreateLeftButton(Image("arrow_left"));
  across->CreateRightButton(Image("arrow_right"));
  across->SetRange(0, 100, 100, -1.0);
  Present(across);
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 170, 150}), Golden("panel_scroll_bars")));
}

}  // namespace
