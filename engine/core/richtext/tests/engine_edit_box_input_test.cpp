// An edit box driven through the null window backend: window messages in, through the
// input module, to the box.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/richtext/edit_box.h"
#include "engine/tests/support/input_fixture.h"
#include "platform/input/clipboard.h"
#include "platform/window/virtual_keys.h"

namespace {

class EditBoxInputTest : public InputTest {
 protected:
  EditBoxInputTest() {
    box_ = new CEditBox;
    objects_->AddObject(box_, nullptr);
    box_->Create(200, 20, RTB_HORIZONTAL);
    box_->SetPosition(200, 110);  // the view runs from (100, 100) to (300, 120)
    box_->Show();
    box_->Redraw();
    Run(120);
  }

  void TypeText(const std::string& gbk) {
    for (char c : gbk) Type(plat::WM_CHAR, static_cast<unsigned char>(c));
  }
  void KeyDown(uint32_t key) { Type(plat::WM_KEYDOWN, key); }
  void KeyUp(uint32_t key) { Type(plat::WM_KEYUP, key); }

  CEditBox* box_ = nullptr;
};

TEST_F(EditBoxInputTest, ClickTypeSelectAndCopyThroughTheWindow) {
  MoveTo(150, 110);
  Click(150, 110);
  EXPECT_TRUE(box_->HasFocus());
  EXPECT_TRUE(backend_.IsTextInputActive());  // the input method follows the caret
  TypeText("ab 中文");
  EXPECT_EQ(box_->GetText(), "ab 中文");
  // A drag from the start of the box over "ab".
  const RichTextNode* space = box_->Content().NodeAt(2);
  Mouse(plat::WM_LBUTTONDOWN, 100, 110, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 100 + space->x + space->width / 2 - 1, 110, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 100 + space->x, 110);
  EXPECT_EQ(box_->GetSelectedText(), "ab");
  KeyDown(plat::VK_CONTROL);
  KeyDown('C');
  KeyUp('C');
  KeyUp(plat::VK_CONTROL);
  EXPECT_EQ(plat::GetClipboardText(), std::string("ab"));
  // Without Ctrl, a "c" typed over the selection replaces it.
  TypeText("c");
  EXPECT_EQ(box_->GetText(), "c 中文");
}

}  // namespace
