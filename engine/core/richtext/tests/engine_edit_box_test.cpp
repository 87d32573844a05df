// The edit box: typed characters, limits, history, password mode and paste.
#include "engine/core/richtext/edit_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/tests/support/rich_text_fixture.h"
#include "platform/input/clipboard.h"
#include "platform/window/virtual_keys.h"

namespace {

// Keeps the texts its submit messages carry.
class SubmitSink : public CEntity {
 public:
  // The text is copied out of the payload in p1, so a test can compare the whole run of
  // submissions, in order, after the last key. Other message types go on to CEntity.
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type != kSubmit) return CEntity::OnMessage(msg);
    texts.push_back(AdoptPayload(msg.p1)->bytes);
    return 1;
  }
  static constexpr int kSubmit = 80000100;
  std::vector<std::string> texts;
};

// Calls the box's OnMessage directly, with no window or input module in between. Type and Key pass
// the address of an InputState on their own stack, which is valid only until the call returns.
class EditBoxTest : public RichTextTest {
 protected:
  // The position is the box's centre, so (100, 10) puts the top-left corner of this 200 by 20 box
  // at the origin.
  CEditBox* MakeEdit(uint32_t flags) {
    auto* box = new CEditBox;
    objects_->AddObject(box, nullptr);
    box->Create(200, 20, flags);
    box->SetPosition(100, 10);
    return box;
  }

  // Typed GBK text, one character per message as the input module sends it.
  static void Type(CEditBox* box, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      InputState state;
      // A byte of 0x81 or more opens a two-byte character and takes the next byte along, so "ab中"
      // goes out as three messages. A lead byte that ends the text goes alone, with a zero second
      // byte.
      const bool two = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size();
      state.character[0] = static_cast<uint8_t>(text[i]);
      state.character[1] = two ? static_cast<uint8_t>(text[i + 1]) : 0;
      box->OnMessage({box->GetId(), OBJMSG_CHAR, 0, reinterpret_cast<intptr_t>(&state)});
      i += two ? 2 : 1;
    }
  }

  // Sends the key-down message alone, without a character or a key-up. A shortcut such as Ctrl+V
  // works only with INPUT_CTRL_HELD in the flags, since no Ctrl key is pressed separately.
  static void Key(CEditBox* box, uint32_t key, uint32_t flags = 0) {
    InputState state;
    state.key_down = key;
    state.flags = flags;
    box->OnMessage({box->GetId(), OBJMSG_KEY_DOWN, 0, reinterpret_cast<intptr_t>(&state)});
  }
};

TEST_F(EditBoxTest, TheLengthLimitCutsWhatComesInAtACharacterBoundary) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  // The limit counts bytes, not characters: "ab中" is 1 + 1 + 2 = 4 and fills it, so the "c" after
  // it is refused.
  box->SetMaxTextLength(4);
  Type(box, "ab中");
  EXPECT_EQ(box->GetTextLength(), 4);
  Type(box, "c");
  EXPECT_EQ(box->GetText(), "ab中");
  // The limit of 4 has to outlast Clear for these cases. After "a" there are 3 bytes left: "一"
  // takes 2, and "二" needs 2 where 1 remains, so the paste ends there.
  const struct {
    const char* existing;
    const char* pasted;
    const char* result;
  } kCases[] = {
      {"", "一二三", "一二"},
      {"a", "一二三", "a一"},
      {"a", "bcd中", "abcd"},
      {"xyz", "中文", "xyz"},  // a two-byte character never splits
  };
  for (const auto& c : kCases) {
    box->Clear();
    Type(box, c.existing);
    plat::SetClipboardText(c.pasted);
    Key(box, 'V', INPUT_CTRL_HELD);
    EXPECT_EQ(box->GetText(), c.result) << c.existing << " + " << c.pasted;
  }
}

TEST_F(EditBoxTest, TypedTextGoesInAtTheCaretAndReplacesTheSelection) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  Type(box, "acd");
  // Two steps left from the end put the caret before "c", so "b" lands between "a" and "c". The
  // caret still stands before "c" afterwards: Backspace takes "b" and Delete takes "c".
  Key(box, plat::VK_LEFT);
  Key(box, plat::VK_LEFT);
  Type(box, "b");
  EXPECT_EQ(box->GetText(), "abcd");
  Key(box, plat::VK_BACK);
  Key(box, plat::VK_DELETE);
  EXPECT_EQ(box->GetText(), "ad");
  box->SelectAll();
  Type(box, "中");
  EXPECT_EQ(box->GetText(), "中");
}

TEST_F(EditBoxTest, PastedAndTypedMarkupStaysText) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  plat::SetClipboardText("<c=255>red<z=pic>");
  Key(box, 'V', INPUT_CTRL_HELD);
  Type(box, "<b>");
  EXPECT_EQ(box->GetText(), "<c=255>red<z=pic><b>");
  // Neither the pasted colour tag nor the typed tag changed the style, so both ends of the text
  // share one colour.
  EXPECT_EQ(box->Content().GetFirst()->color, box->Content().GetLast()->color);
}

TEST_F(EditBoxTest, TheOwnersTextIsMarkupCutBackToTheLimitBeforeTheUsersText) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  box->SetMaxTextLength(5);
  ASSERT_EQ(box->AppendText("<e=b>123<>"), 1);
  EXPECT_EQ(box->GetText(), "123");  // the style tag is markup, not text
  Type(box, "xy");
  Key(box, plat::VK_LEFT);
  Key(box, plat::VK_LEFT);
  // The text is already at 5 bytes, "123" and "xy", so AppendText has no room even though the
  // caret stands in the middle.
  box->AppendText("<e=b>4567<>");
  EXPECT_EQ(box->GetText(), "123xy");  // full: nothing goes in
  box->Clear();
  Type(box, "ab");
  Key(box, plat::VK_LEFT);
  Key(box, plat::VK_LEFT);
  // "ab" leaves 3 of the 5 bytes. "中文x" is 5 bytes and is cut from its end: "x" goes, then "文",
  // leaving "中". The spare byte is not filled with the "x" that would have fitted.
  box->AppendText("<e=b>中文x<>");    // two two-byte characters and a letter
  EXPECT_EQ(box->GetText(), "中ab");  // the user's "ab" stays, the end is cut
}

TEST_F(EditBoxTest, HistoryRecallWrapsBothWays) {
  SubmitSink* sink = new SubmitSink;
  objects_->AddObject(sink, nullptr);
  CEditBox* box = MakeEdit(RTB_HORIZONTAL | RTB_HISTORY);
  box->SetSubmitMessage(sink->GetId(), SubmitSink::kSubmit, 0);
  for (const char* text : {"a", "b", "c"}) {
    box->Clear();
    Type(box, text);
    Key(box, plat::VK_RETURN);
  }
  EXPECT_EQ(sink->texts, (std::vector<std::string>{"a", "b", "c"}));
  // The walk starts from "c", the entry submitted last, so the first Up shows "b". Up from the
  // oldest entry wraps to the newest, and Down from the newest wraps to the oldest.
  const struct {
    uint32_t key;
    const char* shown;
  } kSteps[] = {{plat::VK_UP, "b"},
                {plat::VK_UP, "a"},
                {plat::VK_UP, "c"},
                {plat::VK_DOWN, "a"},
                {plat::VK_DOWN, "b"}};
  for (const auto& step : kSteps) {
    Key(box, step.key);
    EXPECT_EQ(box->GetText(), step.shown);
    // The recalled entry comes up selected, which is what lets the "z" below replace it instead of
    // being added to it.
    EXPECT_TRUE(box->HasSelection());
  }
  Type(box, "z");  // replaces the recalled, selected entry
  EXPECT_EQ(box->GetText(), "z");
}

TEST_F(EditBoxTest, ASingleLineBoxScrollsToKeepTheCaretInView) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  Type(box, std::string(40, 'w'));
  const int content_width = box->Content().GetContentWidth();
  ASSERT_GT(content_width, box->GetViewWidth());
  // The view's right edge stands 2 pixels past the content, which keeps the caret at the end
  // visible. At 9 pixels a character, 40 of them make 360, and a 200-pixel view scrolls to 360 + 2
  // - 200 = 162.
  EXPECT_EQ(box->GetScrollX(), content_width + 2 - box->GetViewWidth());
  for (int i = 0; i < 40; ++i) Key(box, plat::VK_LEFT);
  EXPECT_EQ(box->Content().GetCaretNode(), box->Content().GetFirst());
  EXPECT_EQ(box->GetScrollX(), 0);
  // The caret is before the first node, so these 40 keys remove nothing. The Delete after them
  // removes one character, which leaves 39.
  for (int i = 0; i < 40; ++i) Key(box, plat::VK_BACK);  // nothing before the first node
  Key(box, plat::VK_DELETE);
  EXPECT_EQ(box->GetText(), std::string(39, 'w'));
}

TEST_F(EditBoxTest, EnterWithoutASubmitTargetInsertsALineBreak) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  Type(box, "a");
  Key(box, plat::VK_RETURN);
  // The break is a node of its own beside "a", even in a horizontal box, which does not start a
  // new line for it.
  ASSERT_EQ(box->GetNodeCount(), 2);
  EXPECT_TRUE(box->Content().GetLast()->flags & RTN_LINE_BREAK);
}

TEST_F(EditBoxTest, APasswordIsDrawnAsStarsNeverCopiedAndNeverRemembered) {
  SubmitSink* sink = new SubmitSink;
  objects_->AddObject(sink, nullptr);
  CEditBox* box = MakeEdit(RTB_HORIZONTAL | RTB_HISTORY);
  box->SetSubmitMessage(sink->GetId(), SubmitSink::kSubmit, 0);
  box->SetPasswordMode(1);
  Type(box, "p中");
  EXPECT_EQ(box->GetText(), "p中");
  // The pixels are copied because the canvas is drawn again when the mode changes. 200 * 20 * 4 is
  // the size MakeEdit gives the box, at four bytes a pixel; change the two together.
  const std::vector<uint8_t> hidden(box->GetTextCanvas()->GetPixels(),
                                    box->GetTextCanvas()->GetPixels() + 200 * 20 * 4);
  box->SetPasswordMode(0);
  const std::vector<uint8_t> shown(box->GetTextCanvas()->GetPixels(),
                                   box->GetTextCanvas()->GetPixels() + 200 * 20 * 4);
  EXPECT_NE(hidden, shown);
  box->SetPasswordMode(1);
  // The clipboard holds a known text first, so a refused copy shows as that text left unchanged.
  plat::SetClipboardText("before");
  box->SelectAll();
  Key(box, 'C', INPUT_CTRL_HELD);
  EXPECT_EQ(plat::GetClipboardText(), std::string("before"));
  // The stars affect drawing alone: the submit message carries the real text. The history stays
  // empty although the box was made with RTB_HISTORY.
  Key(box, plat::VK_RETURN);
  EXPECT_EQ(sink->texts, std::vector<std::string>{"p中"});
  EXPECT_TRUE(box->GetHistory().empty());
}

TEST_F(EditBoxTest, AnObjectReadsBackAsItsPlaceholderAndCountsSixBytes) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  Type(box, "a");
  auto* element = new CInlineElement;
  objects_->AddObject(element, box);
  ImageInfo info;
  box->GetImageInfo(&info, "pic", 0);
  element->CreatePicture(info, 0, 0);
  box->AppendObject(element);
  EXPECT_EQ(box->GetText(), "a[控件]");
  // The object's text is two brackets and two two-byte characters, 1 + 2 + 2 + 1 = 6 bytes; the
  // "a" makes 7.
  EXPECT_EQ(box->GetTextLength(), 7);
}

TEST_F(EditBoxTest, ThePlaceholderGoesOnTheFirstKey) {
  CEditBox* box = MakeEdit(RTB_HORIZONTAL);
  box->SetPlaceholder("输入", 0x808080);
  EXPECT_TRUE(box->IsPlaceholderShown());
  Type(box, "x");
  EXPECT_FALSE(box->IsPlaceholderShown());
  EXPECT_EQ(box->GetText(), "x");
}

}  // namespace

// Lines of 200 pixels: "a" is 9 wide, a two-byte character 18, so a line ends early when a
// two-byte character no longer fits.
TEST_F(EditBoxTest, UpAndDownPastTheEndOfTheTargetLineStopBeforeItsLastNode) {
  // The caret is kept as the node it stands before, so the place after a wrapped line's last node
  // belongs to the next line. A move to an x at or past the target line's end therefore stops
  // before that line's last node.
  struct Case {
    const char* name;
    std::string text;
    uint32_t key;
    int lefts;
    std::string expected;
  };
  const std::string a20(20, 'a');
  const Case cases[] = {
      // Caret at x 189 on line 2; line 1 ends at 189.
      {"up", a20 + "a中" + a20 + "b", plat::VK_UP, 2, a20 + "Xa中" + a20 + "b"},
      // Caret at x 189 on line 1; line 2 ends at 189.
      {"down", a20 + "aa" + a20 + "a中", plat::VK_DOWN, 23, a20 + "aa" + a20 + "Xa中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEditBox* box = MakeEdit(0);
    Type(box, c.text);
    for (int i = 0; i < c.lefts; ++i) Key(box, plat::VK_LEFT);
    Key(box, c.key);
    // The typed "X" marks where the caret ended up.
    Type(box, "X");
    EXPECT_EQ(box->GetText(), c.expected);
  }
}
