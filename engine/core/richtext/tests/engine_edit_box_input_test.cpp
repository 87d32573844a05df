// An edit box driven through the null window backend: window messages in, through the
// input module, to the box.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/richtext/edit_box.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/input/clipboard.h"
#include "platform/window/virtual_keys.h"

namespace {

class EditBoxInputTest : public WidgetTest {
 protected:
  // A shown box whose view's top-left corner is at (100, 100).
  CEditBox* MakeBox(int width, int height, uint32_t flags) {
    auto* box = Make<CEditBox>();
    box->Create(width, height, flags);
    box->SetPosition(100 + width / 2.0, 100 + height / 2.0);
    box->Show();
    box->Redraw();
    Run(120);
    return box;
  }

  void PointAndClick(int x, int y) {
    MoveTo(x, y);
    Click(x, y);
  }
  void TypeText(const std::string& gbk) {
    for (char c : gbk) Type(plat::WM_CHAR, static_cast<unsigned char>(c));
  }
  void KeyDown(uint32_t key) { Type(plat::WM_KEYDOWN, key); }
  void KeyUp(uint32_t key) { Type(plat::WM_KEYUP, key); }
};

TEST_F(EditBoxInputTest, ClickTypeSelectAndCopyThroughTheWindow) {
  CEditBox* box = MakeBox(200, 20, RTB_HORIZONTAL);
  PointAndClick(150, 110);
  EXPECT_TRUE(box->HasFocus());
  EXPECT_TRUE(backend_.IsTextInputActive());  // the input method follows the caret
  TypeText("ab 中文");
  EXPECT_EQ(box->GetText(), "ab 中文");
  // A drag from the start of the box over "ab".
  const RichTextNode* space = box->Content().NodeAt(2);
  Mouse(plat::WM_LBUTTONDOWN, 100, 110, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 100 + space->x + space->width / 2 - 1, 110, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 100 + space->x, 110);
  EXPECT_EQ(box->GetSelectedText(), "ab");
  KeyDown(plat::VK_CONTROL);
  KeyDown('C');
  KeyUp('C');
  KeyUp(plat::VK_CONTROL);
  EXPECT_EQ(plat::GetClipboardText(), std::string("ab"));
  // Without Ctrl, a "c" typed over the selection replaces it.
  TypeText("c");
  EXPECT_EQ(box->GetText(), "c 中文");
}

TEST_F(EditBoxInputTest, TheOwnersTextReplacesThePlaceholderAndOutlivesTheFirstClick) {
  CEditBox* box = MakeBox(200, 20, RTB_HORIZONTAL);
  box->SetPlaceholder("请输入", 0x808080);
  ASSERT_EQ(box->GetText(), "请输入");
  box->AppendText("<c=255>owner");
  EXPECT_FALSE(box->IsPlaceholderShown());
  EXPECT_EQ(box->GetText(), "owner");
  PointAndClick(150, 110);
  TypeText("1");
  EXPECT_EQ(box->GetText(), "owner1");
  // The user's own first key still takes the placeholder away before it goes in.
  box->SetPlaceholder("请输入", 0x808080);
  TypeText("2");
  EXPECT_FALSE(box->IsPlaceholderShown());
  EXPECT_EQ(box->GetText(), "2");
  // An empty text from the owner leaves the placeholder be.
  box->SetPlaceholder("请输入", 0x808080);
  box->AppendText("");
  EXPECT_TRUE(box->IsPlaceholderShown());
}

}  // namespace
