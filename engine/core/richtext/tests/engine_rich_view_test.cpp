// The rich text box's view and interaction: redraws, scrolling, selection, copy and links,
// driven by the object messages the input module sends (input records in p2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/tests/support/rich_text_fixture.h"
#include "platform/input/clipboard.h"
#include "platform/web/url_opener.h"

namespace {

class RichViewTest : public RichTextTest {
 protected:
  RichViewTest() { AddImage("pic", 12, 10, 0xFF00FF00); }

  // An input event at the screen point to the box.
  void Send(CRichTextBox* box, int type, int x, int y, uint32_t flags = 0, uint32_t key = 0) {
    // The state lives on the stack and the message carries its address, which works because
    // OnMessage is called directly and not queued.
    InputState state;
    state.x = x;
    state.y = y;
    state.flags = flags;
    state.key_down = key;
    box->OnMessage({box->GetId(), type, 0, reinterpret_cast<intptr_t>(&state)});
  }

  std::vector<uint8_t> Pixels(CRichTextBox* box) {
    CCanvas* c = box->GetTextCanvas();
    const uint8_t* p = c->GetPixels();
    // A copy is needed because the next redraw writes into the same canvas. There are four bytes
    // per pixel, and the cast makes the product a size_t from the first factor on.
    return std::vector<uint8_t>(p, p + size_t(c->GetSurfaceWidth()) * c->GetSurfaceHeight() * 4);
  }

  static std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line" + std::to_string(i) + " 中文字\r\n";
    return text;
  }
};

// Lines 17 to 65 pixels apart whose italic, large and Chinese glyphs reach past their nodes'
// boxes into the neighbouring lines.
void AddInkyLines(CRichTextBox* box, int from, int count) {
  for (int i = from; i < from + count; ++i) {
    // The size cycles through 14, 34 and 54, so neighbouring lines differ in height and the large
    // glyphs meet small ones.
    const std::string size = std::to_string(14 + i % 3 * 20);
    box->AppendText(("line" + std::to_string(i) + " 中文<e=i>Italic 斜体<><size=" + size +
                     ">中字gj<e=i>f<>\r\n")
                        .c_str());
  }
}

TEST_F(RichViewTest, ACachedRedrawAfterAPartialScrollEqualsAFullRedraw) {
  // Autoscroll is off so that ScrollTo alone decides the position.
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags & ~RTB_AUTOSCROLL);
  AddInkyLines(box, 0, 40);
  // From every row of three lines, steps that keep most of the view and some that keep little.
  for (int start = 300; start < 420; ++start) {
    // The view is 100 pixels high, so a step of 99 keeps a single row of the old picture and a
    // step of 1 keeps 99. Both signs are needed, as the newly exposed rows lie at opposite edges.
    for (int step : {-99, -30, -3, -1, 1, 3, 30, 99}) {
      box->ScrollTo(start);
      // The full redraw gives the cached one a known starting picture; otherwise it would build on
      // the result of the previous step.
      box->Redraw(0);
      box->ScrollTo(start + step);
      box->Redraw(1);
      const std::vector<uint8_t> cached = Pixels(box);
      // Two blank canvases would compare equal, so the picture must first be shown to hold
      // something.
      ASSERT_NE(cached, std::vector<uint8_t>(cached.size(), 0));
      box->Redraw(0);
      ASSERT_EQ(cached, Pixels(box)) << "from " << start << " by " << step;
    }
  }
}

TEST_F(RichViewTest, ACachedRedrawLeavesOutTheInkOfTextAddedAndLinesTrimmedSinceTheLastFrame) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags & ~RTB_AUTOSCROLL);
  // The cached redraw has to come first: it works from the last drawn frame, which the full redraw
  // then replaces as the reference.
  auto expect_cached_equals_full = [&](const std::string& what) {
    box->Redraw(1);
    const std::vector<uint8_t> cached = Pixels(box);
    box->Redraw(0);
    EXPECT_EQ(cached, Pixels(box)) << what;
  };
  AddInkyLines(box, 0, 10);
  box->AppendText("<size=30>jy中文");
  box->ScrollToBottom();
  // This is the frame the cache starts from; what is appended next changes a line that it already
  // shows.
  box->Redraw(0);
  box->AppendText("<size=30>jy<e=i>Ij");  // on the same line
  expect_cached_equals_full("text added on a drawn line");
  // The descenders of a line of 58 pixels reach below its box.
  box->Clear();
  box->AppendText("<size=58>gj\r\nab\r\ncd");
  // The limit equals the present line count, so the next line break must trim the first line.
  box->SetMaxLines(box->Content().GetLineCount());
  // Twenty pixels down, the first line is partly in view and its descenders are drawn over the
  // line below; they must be gone once that line is trimmed.
  box->ScrollTo(box->Content().GetContentTop() + 20);
  box->Redraw(0);
  box->AppendText("\r\nef");
  box->ScrollToTop();
  expect_cached_equals_full("the first line trimmed");
}

TEST_F(RichViewTest, ManyRedrawRequestsInOneFrameGiveOneRedraw) {
  CRichTextBox* box = MakeBox();
  // Two frames let the redraws due from creating the box run, so that they are not counted below.
  Frame();
  Frame();
  const int before = box->GetRedrawCount();
  for (int i = 0; i < 20; ++i) box->AppendText("x");
  // Appending only marks the box; no drawing happens before the next frame.
  EXPECT_EQ(box->GetRedrawCount(), before);
  Frame();
  Frame();
  // The second frame adds nothing, so the request is also cleared once it has been served.
  EXPECT_EQ(box->GetRedrawCount(), before + 1);
}

TEST_F(RichViewTest, ScrollingStaysInsideTheContent) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags & ~RTB_AUTOSCROLL);
  box->AppendText("short");
  box->ScrollLineDown();
  // The content is shorter than the view, so there is nowhere to scroll to. Positions are compared
  // with GetContentTop and not with zero.
  EXPECT_EQ(box->GetScrollY(), box->Content().GetContentTop());
  box->AppendText(Lines(30).c_str());
  box->ScrollToBottom();
  const CRichContent& c = box->Content();
  // At the lowest position the last row of the content meets the lower edge of the view.
  EXPECT_EQ(box->GetScrollY(), c.GetContentTop() + c.GetContentHeight() - box->GetViewHeight());
  box->ScrollTo(-1000);
  EXPECT_EQ(box->GetScrollY(), c.GetContentTop());
}

TEST_F(RichViewTest, TheScrollBarShowsOnlyWhileTheContentOverflows) {
  AddImage("sb_back", 12, 40, 0xFF404040);
  CRichTextBox* box = MakeBox();
  box->SetStringValue(CORECFG_SCROLLBAR_VERT_BACK, "sb_back");
  box->SetStyle(box->GetStyle() | RTB_SCROLLBARS);
  box->AppendText("fits");
  Frame();
  Frame();
  EXPECT_FALSE(box->IsScrollBarShown());
  EXPECT_EQ(box->GetViewWidth(), 200);
  box->AppendText(Lines(30).c_str());
  Frame();
  Frame();
  ASSERT_TRUE(box->IsScrollBarShown());
  // The bar takes its 12 pixels, the width of "sb_back", from the 200 of the text.
  EXPECT_EQ(box->GetViewWidth(), 188);
  // The height is read after the narrower view may have wrapped more lines, and the bar must know
  // that newer value.
  EXPECT_EQ(box->GetScrollBar()->GetRange().total, box->Content().GetContentHeight());
  box->Clear();
  Frame();
  Frame();
  EXPECT_FALSE(box->IsScrollBarShown());
  EXPECT_EQ(box->GetViewWidth(), 200);
}

TEST_F(RichViewTest, TrimmedLinesTakeTheSelectionWithThem) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE);
  box->SetMaxLines(5);
  box->AppendText("first line\r\n");
  box->SelectAll();
  // The "\r\n" of the markup comes back as a single "\n" in selected text.
  ASSERT_EQ(box->GetSelectedText(), "first line\n");
  // Ten more lines with a limit of five push out the selected one; a selection still pointing at
  // its nodes would dangle.
  box->AppendText(Lines(10).c_str());
  EXPECT_FALSE(box->HasSelection());
  EXPECT_EQ(box->GetSelectedText(), "");
}

TEST_F(RichViewTest, AFitHeightBoxTakesTheHeightOfItsContentKeepingItsTop) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_FIT_HEIGHT);
  // The top is read before the text is added, because a change of height could also move a box
  // about its centre.
  const double top = box->GetTop();
  box->AppendText("one\r\ntwo");
  EXPECT_EQ(box->GetViewHeight(), box->Content().GetContentHeight());
  EXPECT_EQ(box->GetTop(), top);
}

TEST_F(RichViewTest, TheBoxTakesItsCanvasesWithIt) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE | RTB_CARET);
  box->AppendText("abc");
  box->SelectAll();
  // The ids are collected first, since neither the box nor its canvases may be touched after the
  // destroy.
  const std::vector<int> ids = {box->GetTextCanvas()->GetId(), box->GetSelectionCanvas()->GetId(),
                                box->GetCaretCanvas()->GetId()};
  box->DestroyObject(box, 0);
  Frame();
  for (int id : ids) EXPECT_EQ(objects_->FindObject(id), nullptr) << id;
}

TEST_F(RichViewTest, DraggingOutsideTheViewScrollsThreeLinesAndExtendsTheSelection) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE);
  box->AppendText(Lines(30).c_str());
  const RECT view = {0, 0, 200, 100};
  // Autoscroll is part of the initial flags, so after 30 lines the box stands at the bottom and
  // has room to scroll up.
  const int bottom = box->GetScrollY();
  const RichTextNode* first_visible = box->FindNodeAtY(bottom);
  // The line height is measured from a laid-out node instead of assumed, and the expected
  // positions are multiples of it.
  const int line = first_visible->Bottom() - first_visible->line_top;
  Send(box, OBJMSG_PRESS, 30, 50);
  Send(box, OBJMSG_DRAG, 30, view.top - 20);
  EXPECT_EQ(box->GetScrollY(), bottom - 3 * line);
  // The same point is sent again: each drag message outside the view scrolls by three more lines,
  // even if the pointer has not moved.
  Send(box, OBJMSG_DRAG, 30, view.top - 20);
  EXPECT_EQ(box->GetScrollY(), bottom - 6 * line);
  ASSERT_TRUE(box->HasSelection());
  // From the top-left corner of the view down to the press point.
  EXPECT_EQ(box->GetSelectedText().find("line"), 0u);
  // Below the view the direction turns, and three of the six lines are taken back.
  Send(box, OBJMSG_DRAG, 30, view.bottom + 5);
  EXPECT_EQ(box->GetScrollY(), bottom - 3 * line);
  Send(box, OBJMSG_RELEASE, 30, view.bottom + 5);
  EXPECT_TRUE(box->HasSelection());
}

TEST_F(RichViewTest, DoubleClickSelectsOneChineseCharacterOrOneAsciiWord) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE);
  box->AppendText("hello world 中文\r\nnext");
  // The click lands in the middle of the word, so the selection has to grow in both directions and
  // stop at the spaces.
  const RichTextNode* w = box->Content().NodeAt(7);  // 'o' of "world"
  Send(box, OBJMSG_PRESS, w->x + 1, w->y + 2);
  Send(box, OBJMSG_DOUBLE_CLICK, w->x + 1, w->y + 2);
  // The word ends at the space, and the Chinese characters after it are not joined to it.
  EXPECT_EQ(box->GetSelectedText(), "world");
  for (int offset : {1, 12}) {  // left and right half of the character
    const RichTextNode* zhong = box->Content().NodeAt(12);
    Send(box, OBJMSG_PRESS, zhong->x + offset, zhong->y + 2);
    Send(box, OBJMSG_DOUBLE_CLICK, zhong->x + offset, zhong->y + 2);
    EXPECT_EQ(box->GetSelectedText(), "中") << offset;
  }
  // This node lies in "next" on the second line, so the search for the start of the word has to
  // stop at the line break.
  const RichTextNode* next = box->Content().NodeAt(16);
  Send(box, OBJMSG_PRESS, next->x + 1, next->y + 2);
  Send(box, OBJMSG_DOUBLE_CLICK, next->x + 1, next->y + 2);
  EXPECT_EQ(box->GetSelectedText(), "next");
}

TEST_F(RichViewTest, CtrlCCopiesTheSelectionAsUtf8WithObjectPlaceholders) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE);
  box->AppendText("ab<z=pic>c");
  // A known text is put in first, so that a copy which should not happen would be noticed.
  plat::SetClipboardText("old");
  Send(box, OBJMSG_KEY_DOWN, 0, 0, INPUT_CTRL_HELD, 'C');
  EXPECT_EQ(plat::GetClipboardText(), std::string("old"));  // nothing selected
  box->SelectAll();
  Send(box, OBJMSG_KEY_DOWN, 0, 0, 0, 'C');
  EXPECT_EQ(plat::GetClipboardText(), std::string("old"));  // no Ctrl
  Send(box, OBJMSG_KEY_DOWN, 0, 0, INPUT_CTRL_HELD, 'C');
  // The picture contributes its copy text in brackets, in its place between "ab" and "c".
  EXPECT_EQ(plat::GetClipboardUtf8(), std::string("ab[\xE5\x9B\xBE\xE7\x89\x87]c"));
}

TEST_F(RichViewTest, AClickBeyondTheEndOfALinePutsTheCaretBeforeItsBreak) {
  CRichTextBox* box = MakeBox(CRichTextBox::kInitialFlags | RTB_SELECTABLE);
  box->AppendText("ab\r\ncd");
  const RichTextNode* b = box->Content().NodeAt(1);
  // Two narrow characters end far left of x = 150, so the point is on the line but on no
  // character.
  Send(box, OBJMSG_PRESS, 150, b->y + 2);
  ASSERT_NE(box->Content().GetCaretNode(), nullptr);
  EXPECT_TRUE(box->Content().GetCaretNode()->flags & RTN_LINE_BREAK);
}

TEST_F(RichViewTest, LinksOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The launcher is replaced so that nothing is really opened; the address is the last argument of
  // the command.
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  CRichTextBox* box = MakeBox();
  box->EnableLinks(1);
  box->AppendLinkText("site", "http://example.com/x", "");
  box->AppendLinkText("bad", "file:///etc/passwd", "");
  // Appended text has no positions until it is laid out, and the presses below are aimed by the
  // nodes' x and y.
  box->LayoutPending();
  const RichTextNode* site = box->Content().NodeAt(1);
  // "site" fills nodes 0 to 3, so node 5 lies inside "bad".
  const RichTextNode* bad = box->Content().NodeAt(5);
  ASSERT_TRUE(site && bad);
  Send(box, OBJMSG_PRESS, site->x + 1, site->y + 2);
  Send(box, OBJMSG_PRESS, bad->x + 1, bad->y + 2);
  // The launcher holds a reference to the local vector and must be taken out before the test ends.
  plat::SetUrlLauncher(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/x"});
}

TEST_F(RichViewTest, AStrayNodePointerInALinkMessageIsIgnored) {
  CRichTextBox* box = MakeBox();
  RichTextNode stray;
  // The node carries the link flag but belongs to no box, so the flag alone must not be enough for
  // the message to be acted on.
  stray.flags = RTN_LINK_TEXT;
  EXPECT_EQ(
      box->OnMessage({box->GetId(), UIMSG_RICH_LINK_TEXT, reinterpret_cast<intptr_t>(&stray), 0}),
      0);
}

}  // namespace
