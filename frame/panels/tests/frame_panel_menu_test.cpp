// The side panels' popup menu: its layout, separators, icons, fonts and colours, disabled items
// and hiding on focus loss, under scripted input.
#include "frame/panels/panel_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/text/text_style.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

// Each test fills a popup menu, acts on it directly or through scripted mouse input, then reads
// back geometry, canvas pixels, fonts and the message types that reached the sink. The fixture
// makes the menu with items 120 wide and 30 high. Add ties an item to the sink under a type
// number, and ShowMenu must come before any test that uses the mouse. The two colours here are the
// item fills at rest and under the pointer.
constexpr uint32_t kNormal = 0xF0F0F0;
constexpr uint32_t kHover = 0xCBDADC;

class PanelMenuTest : public WidgetTest {
 protected:
  PanelMenuTest() {
    AddListener();
    // The listener is added first because Add reads sink_->GetId().
    menu_ = Make<CPanelMenu>();
    menu_->Create(120, 30, 12, 0xFF00FF);
    menu_->SetPosition(300, 250);
  }
  // The type is what the sink reports after a click. Two items may share one, and then they are
  // enabled and disabled together.
  CPanelMenuItem* Add(const char* caption, int type, int bold = 0) {
    return menu_->AddItem(caption, {sink_->GetId(), type, 0, 0}, 0x000000, 0, bold);
  }
  void ShowMenu() {
    menu_->Show();
    menu_->Redraw();
    // The menu needs the focus here so that a click elsewhere can take it away, which is what
    // hides it.
    facade_->SetFocus(menu_->GetId());
    Run();
  }
  static uint32_t Pixel(const CPanelMenuItem* item, int x, int y) {
    return item->GetCanvas()->GetPixel(x, y);
  }
  static TextStyle Font(const CPanelMenuItem* item) {
    TextStyle style;
    item->GetCanvas()->GetFontBlock(&style);
    return style;
  }
  CPanelMenu* menu_ = nullptr;
};

// Scaled images may lose a step of each channel to rounding.
bool Near(uint32_t got, uint32_t want) {
  // Compares the three low bytes one at a time, so a carry between channels cannot hide or fake a
  // difference.
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
    if (a - b > 1 || b - a > 1) return false;
  }
  return true;
}

TEST_F(PanelMenuTest, EightItemsStackInsideTheMarginAndTheBorder) {
  for (int i = 0; i < 8; ++i) Add("项", i + 1);
  // Two pixels of border on each side: 240 + 4 high and 120 + 4 wide.
  EXPECT_EQ(menu_->GetHeight(), 8 * 30 + 2 * 2);
  EXPECT_EQ(menu_->GetWidth(), 120 + 2 * 2);
  const double left = menu_->GetLeft(), top = menu_->GetTop();
  for (int i = 0; i < 8; ++i) {
    // GetX and GetY give an item's centre, hence the halves 60 and 15. The first centre is 17
    // below the menu's top, the eighth 227.
    EXPECT_EQ(menu_->GetItem(i)->GetX(), left + 60 + 2) << i;
    EXPECT_EQ(menu_->GetItem(i)->GetY(), top + 15 + 2 + 30 * i) << i;
  }
  EXPECT_EQ(menu_->GetItem(8), nullptr);
  EXPECT_EQ(menu_->GetItem(-1), nullptr);
  EXPECT_EQ(menu_->GetCanvas()->GetPixel(0, 0), 0x000000u);
  menu_->SetBorderColor(0x3366CC);
  EXPECT_EQ(menu_->GetCanvas()->GetPixel(0, 0), 0x3366CCu);
  Add("九", 9);
  EXPECT_EQ(menu_->GetCanvas()->GetPixel(0, 0), 0x3366CCu) << "kept through a new layout";
}

TEST_F(PanelMenuTest, SeparatorsAreTwoLinesUnderTheLastItemInsideTheInset) {
  // A separator belongs to the item above it, so an empty menu has nothing to mark and answers 0.
  EXPECT_EQ(menu_->AddSeparator(), 0) << "an empty menu";
  CPanelMenuItem* first = Add("一", 1);
  EXPECT_EQ(menu_->AddSeparator(), 1);
  CPanelMenuItem* second = Add("二", 2);
  EXPECT_TRUE(first->HasSeparator());
  EXPECT_FALSE(second->HasSeparator());
  menu_->SetItemSeparatorColors(0x102030, 0x405060);
  menu_->SetItemSeparatorInset(6);
  struct Case {
    int x, y;
    // With an inset of 6 the lines cover columns 6 to 114 of 120, on the item's last two rows, 28
    // and 29. The points just outside must keep the normal fill.
    uint32_t colour;
  } const cases[] = {
      {6, 28, 0x102030},   {60, 28, 0x102030}, {114, 28, 0x102030}, {6, 29, 0x405060},
      {114, 29, 0x405060}, {5, 28, kNormal},   {115, 29, kNormal},  {60, 27, kNormal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pixel(first, c.x, c.y), c.colour) << c.x << "," << c.y;
  }
  EXPECT_EQ(Pixel(second, 60, 28), kNormal) << "no line";
}

TEST_F(PanelMenuTest, IconsAreScaledToAtMost24AndCentredLeftOfTheCaption) {
  struct Case {
    int height, side;
  } const cases[] = {{30, 24}, {16, 16}, {23, 23}, {24, 24}};
  for (const Case& c : cases) {
    const std::string name = "icon" + std::to_string(c.height);
    // The image colour 0xFF2040C0 reads back as 0xC04020, since the pixel has its red and blue
    // bytes in the other order.
    AddSolidImage(name, c.height, c.height, {0xFF2040C0});
    CPanelMenuItem* item = Add("一", 1);
    item->SetIcon(Image(name));
    EXPECT_EQ(item->GetIconSize(), c.side) << c.height;
    item->DrawState(CTextButton::kNormal);
    // The icon is centred in a strip 40 wide: side 24 starts at (8, 3). Side 23 also starts there,
    // as the halves are cut.
    const int x = (40 - c.side) / 2, y = (30 - c.side) / 2;
    EXPECT_PRED2(Near, Pixel(item, x, y), 0xC04020u) << c.height;
    EXPECT_PRED2(Near, Pixel(item, x + c.side - 1, y + c.side - 1), 0xC04020u) << c.height;
    EXPECT_EQ(Pixel(item, x - 1, y), kNormal) << c.height;
    EXPECT_EQ(Pixel(item, x + c.side, y + c.side), kNormal) << c.height;
  }
  EXPECT_EQ(Add("二", 2)->GetIconSize(), 24) << "no icon";
}

TEST_F(PanelMenuTest, BoldCaptionsAndTheStateFills) {
  CPanelMenuItem* plain = Add("一", 1);
  CPanelMenuItem* bold = Add("二", 2, 1);
  EXPECT_EQ(Font(plain).weight, 400);
  EXPECT_EQ(Font(plain).pitch, 0);
  EXPECT_EQ(Font(bold).weight, 600);
  EXPECT_EQ(Font(bold).pitch, 1);
  EXPECT_EQ(Pixel(bold, 2, 2), kNormal);
  ShowMenu();
  // The pixel (2, 2) lies in the corner, clear of the caption, so it shows the fill alone.
  const int y = static_cast<int>(bold->GetY());
  MoveTo(270, y);
  EXPECT_EQ(Pixel(bold, 2, 2), kHover);
  menu_->SetItemColors(0x111111, 0x222222, 0x0000AA);
  EXPECT_EQ(Pixel(bold, 2, 2), 0x111111u) << "redrawn in the normal state";
  Mouse(plat::WM_LBUTTONDOWN, 270, y, plat::MK_LBUTTON);
  EXPECT_EQ(Pixel(bold, 2, 2), 0x0000AAu) << "the pressed fill";
  Mouse(plat::WM_LBUTTONUP, 270, y);
  EXPECT_EQ(sink_->TakeTypes(), "2");
}

TEST_F(PanelMenuTest, ADisabledItemIsFadedAndIgnoresClicksUntilEnabled) {
  Add("一", 1);
  CPanelMenuItem* item = Add("二", 2, 1);
  Add("三", 2);
  ShowMenu();
  // Types are matched, not items, so the third item, also of type 2, fades too.
  menu_->EnableCommand(sink_->GetId(), 2, 0);
  EXPECT_DOUBLE_EQ(item->GetCanvas()->GetAlpha(), 0.4);
  // A disabled item loses its bold weight, 600 to 400, until it is enabled.
  EXPECT_EQ(Font(item).weight, 400);
  EXPECT_DOUBLE_EQ(menu_->GetItem(2)->GetCanvas()->GetAlpha(), 0.4);
  EXPECT_DOUBLE_EQ(menu_->GetItem(0)->GetCanvas()->GetAlpha(), 1.0);
  const int y = static_cast<int>(item->GetY());
  MoveTo(270, y);
  Click(270, y);
  EXPECT_EQ(sink_->TakeTypes(), "");
  menu_->EnableCommand(sink_->GetId(), 2, 1);
  EXPECT_DOUBLE_EQ(item->GetCanvas()->GetAlpha(), 1.0);
  MoveTo(280, y);
  Click(280, y);
  EXPECT_EQ(sink_->TakeTypes(), "2");
  EXPECT_TRUE(menu_->IsShown());
}

TEST_F(PanelMenuTest, ClickingElsewhereHidesTheMenuAndItsItems) {
  Add("一", 1);
  ShowMenu();
  EXPECT_TRUE(menu_->GetItem(0)->IsShown());
  MoveTo(700, 550);
  Click(700, 550);
  Run();
  EXPECT_FALSE(menu_->IsShown());
  EXPECT_FALSE(menu_->GetItem(0)->IsShown());
  EXPECT_EQ(sink_->TakeTypes(), "");
}

TEST_F(PanelMenuTest, FindingCaptionsAndCentringThem) {
  menu_->Layout();
  EXPECT_FALSE(menu_->IsShown()) << "an empty menu hides";
  CPanelMenuItem* copy = Add("复制玩家名", 1);
  Add("复制", 2);
  CPanelMenuItem* wide = Add("一二三四五六七八九十一二三四五六七八九十", 3);
  // The whole caption must match: the first item merely starts with the same text and is passed
  // over.
  EXPECT_EQ(menu_->FindItem("复制"), menu_->GetItem(1));
  EXPECT_EQ(menu_->FindItem("复制玩"), nullptr);
  EXPECT_EQ(menu_->FindItem(nullptr), nullptr);
  EXPECT_EQ(copy->GetTextOffset(), 40);
  menu_->CenterItemTexts();
  // A Chinese character counts as two halves of the size 12: five take 60, so the offset is 30.
  EXPECT_EQ(copy->GetTextOffset(), (120 - 12 * 10 / 2) / 2);
  EXPECT_EQ(menu_->GetItem(1)->GetTextOffset(), (120 - 12 * 4 / 2) / 2);
  // Twenty characters take 240, which would give (120 - 240) / 2 = -60, so the offset stays at 40.
  EXPECT_EQ(wide->GetTextOffset(), 40) << "an offset not above 0 is not kept";
}

}  // namespace
