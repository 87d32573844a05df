// An edit box driven through the null window backend: window messages in, through the
// input module, to the box; the window composed as it would show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/input/clipboard.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/window/virtual_keys.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "engine/core/richtext/tests/golden" /
         (name + ".pam");
}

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
  void PressKey(uint32_t key) {
    KeyDown(key);
    KeyUp(key);
  }

  // Pixels of the box's text canvas with any ink.
  static int InkedPixels(CEditBox* box) {
    CCanvas* canvas = box->GetTextCanvas();
    const uint8_t* pixels = canvas->GetPixels();
    const size_t count = size_t(canvas->GetSurfaceWidth()) * canvas->GetSurfaceHeight();
    int inked = 0;
    for (size_t i = 0; i < count; ++i) inked += pixels[i * 4 + 3] != 0;
    return inked;
  }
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

TEST_F(EditBoxInputTest, AMultiLineBoxOfAnyHeightShowsTheCaretsLine) {
  SKIP_WITHOUT_CJK_FONT();
  // Font sizes (height - 2) from 1 to the largest drawn; past it the font stays there.
  for (int height : {3, 4, 10, 16, 30, 60, 120, 301, 400}) {
    SCOPED_TRACE(testing::Message() << "height " << height);
    CEditBox* box = MakeBox(200, height, 0);
    PointAndClick(101, 101);
    TypeText("abc");
    PressKey(plat::VK_RETURN);
    TypeText("def");
    EXPECT_EQ(box->GetText(), "abc\ndef");
    const RichTextNode* last = box->Content().GetLast();
    EXPECT_GE(last->line_top, box->GetScrollY());
    EXPECT_LE(last->Bottom(), box->GetScrollY() + box->GetViewHeight());
    EXPECT_GT(InkedPixels(box), 0);
    // A line break at the end puts the caret on the line below, whose top is in view too.
    PressKey(plat::VK_RETURN);
    EXPECT_GE(last->next->line_top + last->next->height, box->GetScrollY());
    box->Hide();
  }
}

TEST_F(EditBoxInputTest, AMultiLineBoxOfSixtyPixelsGolden) {
  SKIP_WITHOUT_CJK_FONT();
  CEditBox* box = MakeBox(200, 60, 0);
  box->SetPlaceholder("输入文字", 0x909090);
  Run(100);
  const RECT view{96, 96, 304, 164};
  const PamImage placeholder = Composed(view);
  PointAndClick(150, 130);
  TypeText("abc");
  PressKey(plat::VK_RETURN);
  TypeText("def");
  Run(100);
  EXPECT_TRUE(MatchesGolden(placeholder, Golden("edit_box_placeholder_60")));
  EXPECT_TRUE(MatchesGolden(Composed(view), Golden("edit_box_multiline_60")));
}

}  // namespace
