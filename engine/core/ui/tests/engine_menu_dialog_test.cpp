// The popup menu's layout, items and focus, and the dialog box's answers, countdown and drag.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/dialog_box.h"
#include "engine/core/ui/popup_menu.h"
#include "engine/core/ui/text_button.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

class MenuTest : public WidgetTest {
 protected:
  MenuTest() {
    AddListener();
    menu_ = Make<CPopupMenu>();
    // Items of 100 x 20; the menu adds a border of 2 on each side, which the layout test counts
    // on.
    menu_->Create(100, 20, 12, 0xFFFFFF);
    menu_->SetPosition(200, 200);
  }
  // The type is what tells the items apart in the sink, and two items may share one.
  CPopupMenuItem* Add(const char* text, int type) {
    return menu_->AddItem(text, {sink_->GetId(), type, 0, 0}, 0x000000);
  }
  CPopupMenu* menu_ = nullptr;
};

// Three items of 20 and two borders of 2 make 64, and 100 with two borders makes 104. The item
// centres lie 12, 32 and 52 below the menu's top. An index past the end gives null.
TEST_F(MenuTest, ItemsStackOnABorderedCanvas) {
  Add("一", 1);
  Add("二", 2);
  Add("三", 3);
  EXPECT_EQ(menu_->GetWidth(), 104);
  EXPECT_EQ(menu_->GetHeight(), 64);
  const double top = menu_->GetTop();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu_->GetItem(i)->GetY(), top + 10 + 2 + 20 * i) << i;
    EXPECT_EQ(menu_->GetItem(i)->GetX(), menu_->GetLeft() + 50 + 2) << i;
  }
  EXPECT_EQ(menu_->GetItem(3), nullptr);
  EXPECT_EQ(menu_->GetCanvas()->GetPixel(0, 0), 0x000000u);
}

TEST_F(MenuTest, AnItemSendsItsMessageAndTheMenuHidesWhenItLosesFocus) {
  Add("一", 1);
  Add("二", 2);
  menu_->Show();
  menu_->Redraw();
  // The menu hides on losing the focus, so it must hold it first.
  facade_->SetFocus(menu_->GetId());
  Run();
  const int y = static_cast<int>(menu_->GetItem(1)->GetY());
  MoveTo(200, y);
  Click(200, y);
  EXPECT_EQ(sink_->TakeTypes(), "2");
  // Choosing an item does not close the menu by itself; the click elsewhere below does, and it
  // hides the items along with the menu.
  EXPECT_TRUE(menu_->IsShown());
  MoveTo(600, 500);
  Click(600, 500);
  Run();
  EXPECT_FALSE(menu_->IsShown());
  EXPECT_FALSE(menu_->GetItem(0)->IsShown());
}

TEST_F(MenuTest, FindingDisablingAndAnEmptyMenu) {
  menu_->Show();
  menu_->Layout();
  EXPECT_FALSE(menu_->IsShown()) << "an empty menu is hidden, not drawn";
  // Two items share a text and two share a message type, in different pairs. That shows that
  // FindItem goes by the text and returns the first match, while EnableItemsByMessage goes by the
  // receiver and type and changes each match.
  CPopupMenuItem* first = Add("同", 1);
  Add("同", 2);
  Add("别", 1);
  EXPECT_EQ(menu_->FindItem("同"), first);
  EXPECT_EQ(menu_->FindItem("无"), nullptr);
  menu_->EnableItemsByMessage(sink_->GetId(), 1, 0);
  EXPECT_FALSE(menu_->GetItem(0)->IsInputEnabled());
  EXPECT_TRUE(menu_->GetItem(1)->IsInputEnabled());
  EXPECT_FALSE(menu_->GetItem(2)->IsInputEnabled());
}

TEST_F(MenuTest, ItemsGoWithTheirMenu) {
  // The id is kept instead of the pointer, which may not be used once the menu has been destroyed
  // together with its items.
  const int item = Add("一", 1)->GetId();
  facade_->DestroyObject(menu_, 0);
  EXPECT_EQ(objects_->FindObject(item), nullptr);
}

// OK sends type 1 and cancel type 2. A closed box fades out and then destroys itself, so its end
// is looked up by id and never through box_.
class DialogTest : public WidgetTest {
 protected:
  DialogTest() { AddListener(); }
  CDialogBox* MakeBox(bool ok, bool cancel, int seconds) {
    box_ = Make<CDialogBox>();
    const ObjectMessage ok_msg{sink_->GetId(), 1, 0, 0}, cancel_msg{sink_->GetId(), 2, 0, 0};
    // A null message leaves that button out. A second MakeBox in one test replaces box_ and id_,
    // so Gone then speaks of the newer box alone.
    box_->Create(200, 100, ok ? &ok_msg : nullptr, cancel ? &cancel_msg : nullptr, seconds);
    box_->SetPosition(400, 300);
    box_->Show();
    box_->Redraw();
    id_ = box_->GetId();
    Run();
    return box_;
  }
  bool Gone() const { return objects_->FindObject(id_) == nullptr; }
  CDialogBox* box_ = nullptr;
  int id_ = 0;
};

TEST_F(DialogTest, TheCountdownShowsEachSecondThenCancels) {
  MakeBox(true, true, 3);
  std::string counts = std::to_string(box_->GetCount());
  // Each second counts from the object module's update after the last one.
  constexpr uint32_t kSecond = 1050;
  // With 50 ms to spare in each run the count drops once per run. Zero is shown for a full second
  // too, so a countdown of 3 cancels in the fourth run.
  for (int s = 0; s < 3; ++s) {
    Run(kSecond);
    counts += " " + std::to_string(box_->GetCount());
  }
  EXPECT_EQ(counts, "3 2 1 0");
  EXPECT_EQ(sink_->TakeTypes(), "");
  Run(kSecond);
  EXPECT_TRUE(box_->IsClosing());
  EXPECT_EQ(sink_->TakeTypes(), "2");
  // Closing sends the answer first and destroys the box after the fade, which fits within these
  // 600 ms.
  Run(600);
  EXPECT_TRUE(Gone());
}

TEST_F(DialogTest, OkAnswersOnceAndTheFadingBoxTakesNoMoreClicks) {
  MakeBox(true, true, 1);
  // Stops just short of the first second, so the click falls while the countdown is about to run
  // out. The 1500 ms after it would let a countdown still running send its cancel, type 2.
  Run(990);
  CTextButton* ok = box_->GetOkButton();
  const int x = static_cast<int>(ok->GetX()), y = static_cast<int>(ok->GetY());
  MoveTo(x, y);
  Click(x, y);
  // Lands on the box while it fades; a second answer would make the list "1 1".
  Click(x, y);
  Run(1500);
  EXPECT_EQ(sink_->TakeTypes(), "1");
  EXPECT_TRUE(Gone());
}

TEST_F(DialogTest, LongCountdownsStartAt99AndABoxWithoutButtonsWaitsForItsCreator) {
  EXPECT_EQ(MakeBox(true, false, 250)->GetCount(), 99);
  // No buttons and no seconds: no countdown canvas is made, and the box stays until Close is
  // called.
  MakeBox(false, false, 0);
  EXPECT_EQ(box_->GetCountdownCanvas(), nullptr);
  Run(5000);
  EXPECT_FALSE(Gone());
  box_->Close();
  Run(600);
  EXPECT_TRUE(Gone());
}

// The count goes from 1 to 0 and runs out a second later, within the 2100 ms. With no cancel
// message there is nothing to send, yet the box must still go away.
TEST_F(DialogTest, ACountdownWithoutCancelStillCloses) {
  MakeBox(true, false, 1);
  Run(2100);
  EXPECT_EQ(sink_->TakeTypes(), "");
  Run(600);
  EXPECT_TRUE(Gone());
}

TEST_F(DialogTest, DraggingTheCanvasMovesTheWholeBox) {
  MakeBox(true, false, 5);
  const double ok_x = box_->GetOkButton()->GetX();
  // A point on the box's canvas, which covers 300 to 500 by 250 to 350. The drag moves the pointer
  // by (30, 20), and the box with its parts by the same amount, from (400, 300) to (430, 320).
  MoveTo(350, 270);
  Mouse(plat::WM_LBUTTONDOWN, 350, 270, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 380, 290, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 380, 290);
  EXPECT_EQ(box_->GetX(), 430);
  EXPECT_EQ(box_->GetY(), 320);
  EXPECT_EQ(box_->GetOkButton()->GetX(), ok_x + 30);
  EXPECT_EQ(box_->GetCountdownCanvas()->GetX(), ok_x + 30 + 40 + 5 + 20);
}

}  // namespace
