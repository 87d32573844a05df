// One composed scene per widget family, compared byte for byte with stored images. To
// regenerate the goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/engine_widgets_golden_test
// and look at them (scripts/pam_to_png.py --scale 3 FILE) before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/check_button.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/popup_menu.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/core/ui/skin_panel.h"
#include "engine/core/ui/slider.h"
#include "engine/core/ui/text_button.h"
#include "engine/core/ui/tooltip.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/tests/support/cjk_font.h"

namespace {

// Built from the source directory, so the images are found whatever the working directory is.
std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "engine/core/ui/tests/golden" / (name + ".pam");
}

// Packs an opaque colour with red above green above blue. Clamping keeps a channel that a gradient
// pushes out of range from spilling into its neighbour: Rgb(-10, 300, 0) gives 0xFF00FF00.
uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 |
         uint32_t(std::clamp(g, 0, 255)) << 8 | uint32_t(std::clamp(b, 0, 255));
}

// Inside a w x h box with corners cut by 2 pixels.
bool InBox(int x, int y, int w, int h) {
  // Adds the distances to the nearest side in x and in y. At a corner (0,0), (1,0) and (0,1) add
  // up to less than 2 and fall outside, while (1,1) and (2,0) are inside.
  return std::min(x, w - 1 - x) + std::min(y, h - 1 - y) >= 2;
}

class WidgetsGolden : public WidgetTest {
 protected:
  void SetUp() override {
    // Captions are part of the compared pixels, so without the font the images could not match.
    // Skipping here also keeps the test body from running.
    if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
    // A fixed background, since it shows through wherever a widget leaves pixels clear.
    paint_->Clear(0x302820);
    AddListener();
  }
  // Shows the object and lets the frames compose it.
  void Present(CEntity* object) {
    object->Show();
    object->Redraw();
  }
  // Runs until the fades are done, then composes the whole window once more.
  void Settle() {
    Run(600);
    facade_->InvalidateAll();
    Run();
  }
};

TEST_F(WidgetsGolden, Buttons) {
  // Frame 3 is grey and the others get bluer towards the top, with a border two pixels wide that
  // is 40 darker. In the middle of frame 0 at row 10 the colour is Rgb(70, 130, 170).
  AddImage("btn_golden", 72, 28, 4, [](int f, int x, int y) {
    if (!InBox(x, y, 72, 28)) return 0u;
    const int base[] = {70, 110, 40, 90};
    const int edge = std::min({x, y, 71 - x, 27 - y}) < 2 ? 40 : 0;
    return f == 3 ? Rgb(120 - edge, 120 - edge, 120 - edge)
                  : Rgb(base[f] - edge, base[f] + 60 - edge, 200 - y * 3 - edge);
  });
  // Both frames have a one-pixel rim; frame 1 adds a green square from 4 to 11 in x and y.
  AddImage("chk_golden", 16, 16, 2, [](int f, int x, int y) {
    const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
    const bool tick = f == 1 && x > 3 && x < 12 && y > 3 && y < 12;
    return rim ? Rgb(20, 20, 20) : tick ? Rgb(30, 160, 60) : Rgb(240, 240, 240);
  });
  auto* normal = Make<CImageButton>();
  normal->Create(Image("btn_golden"), nullptr, 0, 0);
  normal->SetPosition(40, 20);
  Present(normal);
  normal->DrawCaption("开始", 0xFFFFFF, 14);
  auto* hover = Make<CImageButton>();
  hover->Create(Image("btn_golden"), nullptr, 0, 0);
  hover->SetPosition(120, 20);
  Present(hover);
  auto* disabled = Make<CImageButton>();
  disabled->Create(Image("btn_golden"), nullptr, 0, 0);
  disabled->SetPosition(200, 20);
  Present(disabled);
  disabled->Enable(0);
  auto* text = Make<CTextButton>();
  text->Create("确定", 80, 30, 18, 0xFF0080, 0x000000, nullptr);
  text->SetPosition(50, 60);
  Present(text);
  auto* pressed = Make<CTextButton>();
  pressed->Create("取消", 80, 30, 18, 0xFF0080, 0x000000, nullptr);
  pressed->SetPosition(140, 60);
  Present(pressed);
  // Drawn directly instead of by a press, because the one pointer is needed for the hover button.
  // The pointer never crosses this button, so no enter or leave draws over the state.
  pressed->DrawState(CTextButton::kPressed);
  auto* check = Make<CCheckButton>();
  check->Create(Image("chk_golden"), 1);
  check->SetPosition(210, 60);
  Present(check);
  // The buttons are composed before the pointer moves, so that it finds them. The middle button
  // spans x 84 to 156, between neighbours that end at 76 and start at 164, so 120 can hit no
  // other.
  Run();
  MoveTo(120, 20);
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 240, 80}), Golden("buttons")));
}

TEST_F(WidgetsGolden, TooltipAndDigits) {
  // Digits as a 6 x 10 seven-segment strip.
  AddImage("digit_golden", 6, 10, 10, [](int f, int x, int y) {
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int s = kSegments[f];
    // The three horizontal strokes lie in rows 0, 4 and 8 and skip the outer columns, which belong
    // to the vertical strokes. Row 9 stays clear in every digit.
    const bool top = y == 0 && x >= 1 && x <= 4, mid = y == 4 && x >= 1 && x <= 4,
               bottom = y == 8 && x >= 1 && x <= 4;
    const bool upper = y >= 1 && y <= 3, lower = y >= 5 && y <= 7;
    // Each bit of the mask switches one stroke: 1 is the top, 2 and 4 the upper and lower right, 8
    // the bottom, 16 and 32 the lower and upper left, 64 the middle.
    const bool on = (top && (s & 1)) || (upper && x == 5 && (s & 2)) ||
                    (lower && x == 5 && (s & 4)) || (bottom && (s & 8)) ||
                    (lower && x == 0 && (s & 16)) || (upper && x == 0 && (s & 32)) ||
                    (mid && (s & 64));
    return on ? Rgb(255, 210, 60) : 0u;
  });
  CEntity* owner = AddProbe("owner", 40, 60, 30, 30, {});
  auto* tip = Make<CToolTip>();
  tip->AttachTo(owner, "这是一个提示", 120);
  auto* digits = Make<CDigitDisplay>();
  digits->CreateFromStrip("digit_golden", CGlyphText::kAnchorLeft);
  digits->SetSpacing(2);
  // The qualified call sets the position through the base class, passing over any override in the
  // display.
  digits->CEntity::SetPosition(20, 90);
  digits->SetSuffix("0");
  digits->SetValue(1234);
  Present(digits);
  // Puts the pointer on the owner's position, which is what brings up the tip; Settle then gives
  // it time to finish fading in.
  MoveTo(40, 60);
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 160, 100}), Golden("tooltip_digits")));
}

TEST_F(WidgetsGolden, ScrollBar) {
  // The same corner cut as InBox for a shape 16 pixels across, but with the axes named by
  // direction, so the callers pass y as the distance along the bar.
  const auto cut = [](int along, int across, int length) {
    return std::min(along, length - 1 - along) + std::min(across, 15 - across) >= 2;
  };
  // Caps of 4 pixels: the split lies at the middle plus the hot spot.
  AddImage(
      "sb_back", 16, 32, 1,
      [&](int, int x, int y) {
        // Red falls by 3 for each pixel away from column 8, so a shifted or mirrored back shows
        // up. With the hot spot given below, the split is at row 16 + (4 - 16) = 4.
        return cut(y, x, 32) ? Rgb(210 - 3 * std::abs(x - 8), 215, 225) : 0u;
      },
      0, 4 - 16);
  for (const bool up : {true, false}) {
    AddImage(up ? "sb_up" : "sb_down", 16, 16, 4, [&](int f, int x, int y) {
      if (!cut(y, x, 16)) return 0u;
      // Counts rows from the arrow's point: row 4 going down for the up arrow, row 11 going up for
      // the down arrow. The triangle is 2 pixels wide at the point (columns 7 and 8) and 12 wide
      // five rows on (columns 2 to 13).
      const int tip = up ? y - 4 : 11 - y;
      const bool tri = tip >= 0 && tip <= 5 && std::abs(x - 7.5) <= tip + 0.5;
      // Red grows by 10 with the frame number, so a wrong frame changes the picture.
      return tri ? Rgb(40, 40, 60) : Rgb(200 + 10 * f, 200, 190);
    });
  }
  // Three bright lines, in rows 1, 4 and 7.
  AddImage("sb_grip", 8, 8, 1,
           [](int, int, int y) { return y % 3 == 1 ? Rgb(250, 250, 250) : 0u; });
  auto* bar = Make<CScrollBar>();
  bar->Create(sink_->GetId(), 16, 120, 1, 0);
  bar->SetPosition(20, 80);
  bar->SetBackImage(Image("sb_back"));
  bar->SetGripImage(Image("sb_grip"));
  bar->SetUpButtonImage(Image("sb_up"));
  bar->SetDownButtonImage(Image("sb_down"));
  // Position 75 is half of the largest one, 200 - 50 = 150, so the thumb is drawn clear of both
  // ends.
  bar->SetRange(75, 50, 200, -1.0);
  Present(bar);
  // A horizontal bar with no images set, which puts the unskinned drawing into the same picture.
  auto* flat = Make<CScrollBar>();
  flat->Create(sink_->GetId(), 100, 14, 0, 0);
  flat->SetPosition(100, 80);
  flat->SetRange(0, 100, 300, -1.0);
  Present(flat);
  Settle();
  // The bar covers y 20 to 140, and the arrows add 16 pixels at each end, giving 4 to 156, which
  // fits the 160-pixel crop.
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 160, 160}), Golden("scroll_bar")));
}

TEST_F(WidgetsGolden, PopupMenu) {
  auto* menu = Make<CPopupMenu>();
  menu->Create(100, 22, 12, 0xFFFFFF);
  menu->SetPosition(60, 40);
  for (const char* text : {"查看资料", "加为好友", "屏蔽发言"}) {
    menu->AddItem(text, {sink_->GetId(), 1, 0, 0}, 0x202020);
  }
  // One item is disabled and another gets the pointer below, so a single picture holds the normal,
  // hover and disabled looks.
  menu->GetItem(2)->Enable(0);
  Present(menu);
  Run();
  // The row is asked of the item after the menu has run, so the test does not depend on how the
  // menu spaces its items.
  MoveTo(60, static_cast<int>(menu->GetItem(1)->GetY()));
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 120, 80}), Golden("popup_menu")));
}

TEST_F(WidgetsGolden, MessageBox) {
  const ObjectMessage ok{sink_->GetId(), 1, 0, 0}, cancel{sink_->GetId(), 2, 0, 0};
  facade_->ShowMessageBox("游戏还没有结束，现在退出要扣你分。\n确定退出吗？", &ok, &cancel, 9);
  Settle();
  // The test sets no position; the 220 x 140 crop is centred on (400, 300), where the box is
  // expected to appear.
  EXPECT_TRUE(MatchesGolden(Composed({290, 230, 510, 370}), Golden("message_box")));
}

TEST_F(WidgetsGolden, SkinPanel) {
  // A clear hole of 16 x 6 pixels, a rim of two pixels, and a title band above row 12 whose blue
  // rises by 4 a row. The distinct zones make it visible how the 40 x 40 frame is fitted to the
  // 140 x 60 panel.
  AddImage("panel_frame", 40, 40, 1, [](int, int x, int y) {
    if (x >= 12 && x < 28 && y >= 24 && y < 30) return 0u;  // the window
    if (!InBox(x, y, 40, 40)) return 0u;
    const bool rim = std::min({x, y, 39 - x, 39 - y}) < 2;
    return rim ? Rgb(30, 50, 90) : y < 12 ? Rgb(60, 100, 170 + y * 4) : Rgb(200, 210, 225);
  });
  auto* panel = Make<CSkinPanel>();
  panel->CreateWithKey(Image("panel_frame"), kNoColorKey, 140, 60);
  panel->SetPosition(100, 60);
  panel->SetTitle("设置");
  Present(panel);
  CCanvas* content = panel->GetContentCanvas();
  // The fill colour comes before Clear, and the text colour and font before DrawText, since each
  // drawing call uses the settings in force at that moment. Redraw comes last to have the finished
  // content composed.
  content->SetFillColor(0xE8F0F8);
  content->Clear();
  content->SetTextColor(0x000000, 1.0);
  content->SetFont(12, 400, "宋体");
  content->DrawText(6, 6, "内容区域");
  content->Redraw();
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 200, 130}), Golden("skin_panel")));
}

TEST_F(WidgetsGolden, Slider) {
  AddImage("sl_track", 120, 12, 1,
           [](int, int x, int y) { return InBox(x, y, 120, 12) ? Rgb(60, 60, 70) : 0u; });
  // Red rises by one per column, from 40 to 159, so the picture tells a bar cut off at its value
  // from one squeezed to fit.
  AddImage("sl_bar", 120, 12, 1,
           [](int, int x, int y) { return InBox(x, y, 120, 12) ? Rgb(40 + x, 170, 90) : 0u; });
  AddImage("sl_knob", 10, 16, 2, [](int f, int x, int y) {
    return InBox(x, y, 10, 16) ? Rgb(240 - 30 * f, 240, 240) : 0u;
  });
  auto* slider = Make<CSlider>();
  slider->Create(Image("sl_track"), Image("sl_bar"), 0.85);
  slider->SetPosition(80, 20);
  slider->SetKnob(Image("sl_knob"), sink_->GetId());
  Present(slider);
  slider->SetLabel("85%", 0xFFFFFF, 10);
  slider->SetValue(0.85);
  Settle();
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, 160, 40}), Golden("slider")));
}

}  // namespace
