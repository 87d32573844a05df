// The amount fields on a real engine with drawn test images: which typed characters the
// digit field lets in, its limit and paste, the input box's three-part skin at any width,
// the combo's history of six with its list, and a pick replacing the text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/input_widgets.h"
#include "platform/input/clipboard.h"

namespace {

// The skin: column x of the 40-pixel image has the blue value x (the canvas answers in
// COLORREF order, blue highest), so a drawn pixel tells the
// column it came from.
constexpr int kSkinWidth = 40, kSkinHeight = 24;

class InputWidgetsTest : public WidgetTest {
 protected:
  InputWidgetsTest() {
    AddImage("InputBoxBkg", kSkinWidth, kSkinHeight, 1,
             [](int, int x, int) { return 0xFF102000u | uint32_t(x); });
    AddSolidImage("btnQuickChat", 16, 20, {0xFFAA0000, 0xFFBB0000, 0xFFCC0000, 0xFFDD0000});
  }
  template <typename T>
  T* MakeBox(int width) {
    T* box = Make<T>();
    box->SetPosition(200, 100);
    box->SetWidth(width);
    return box;
  }
  static void Type(CNumberEdit* edit, uint32_t key, char character) {
    InputState state;
    state.key_down = key;
    state.character[0] = static_cast<uint8_t>(character);
    edit->OnMessage({edit->GetId(), OBJMSG_CHAR, 0, reinterpret_cast<intptr_t>(&state)});
  }
  // The skin column a background pixel was drawn from.
  static int Column(CInputBox* box, int x) {
    return static_cast<int>(box->GetBackground()->GetPixel(x, kSkinHeight / 2) >> 16 & 0xFF);
  }
};

TEST_F(InputWidgetsTest, OnlyDigitKeysGiveDigits) {
  struct Case {
    uint32_t key;
    char character;
    bool taken;
  } cases[] = {
      {'7', '7', true},  {96 + 3, '3', true},  // the digit row and the numeric pad
      {'A', 'a', false}, {'1', '!', false},    // a letter, Shift+1
      {'X', '5', false},                       // a digit that no digit key typed
      {106, '*', false}, {187, '=', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.character);
    EXPECT_EQ(CNumberEdit::IsDigitKey(c.key, static_cast<uint8_t>(c.character)), c.taken);
    CInputBox* box = MakeBox<CInputBox>(90);
    Type(box->GetEdit(), c.key, c.character);
    EXPECT_EQ(box->GetText(), c.taken ? std::string(1, c.character) : "");
  }
}

TEST_F(InputWidgetsTest, TheLimitHoldsForTypingPastingAndInsertedText) {
  CInputBox* box = MakeBox<CInputBox>(90);
  box->SetLimitText(8);
  for (char c : std::string("123456789")) Type(box->GetEdit(), uint32_t(c), c);
  EXPECT_EQ(box->GetText(), "12345678");

  box->Clear();
  ASSERT_TRUE(plat::SetClipboardText("a1,2中3x45"));
  box->GetEdit()->Paste();
  EXPECT_EQ(box->GetText(), "12345");
  ASSERT_TRUE(plat::SetClipboardText("6789"));
  box->GetEdit()->Paste();
  EXPECT_EQ(box->GetText(), "12345678");

  box->Clear();
  box->InsertText("1234567890");  // the owner's text is cut back to the limit too
  EXPECT_EQ(box->GetText(), "12345678");
  EXPECT_TRUE(box->GetEdit()->HasFocus());
}

TEST_F(InputWidgetsTest, FocusingAFieldLeavesItsLayer) {
  CInputBox* first = MakeBox<CInputBox>(90);
  CInputBox* second = MakeBox<CInputBox>(90);
  const unsigned layer = first->GetEdit()->GetLayer();
  first->SetFocus();
  EXPECT_TRUE(first->GetEdit()->HasFocus());
  EXPECT_FALSE(second->GetEdit()->HasFocus());
  EXPECT_EQ(first->GetEdit()->GetLayer(), layer);
}

TEST_F(InputWidgetsTest, ParsingRefusesWhatIsNotAPositive32BitNumber) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0},
               {"0", 0},
               {"00012", 12},
               {"300", 300},
               {"12a", 0},
               {"-5", 0},
               {"2147483647", INT_MAX},
               {"2147483648", 0},
               {"99999999999", 0},
               {"4294967297", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParsePositiveNumber(c.text), c.value) << c.text;
  // Stored texts are read by their leading number.
  const Case stored[] = {{"7x", 7},  {" -3", -3}, {"+40", 40},
                         {"abc", 0}, {"", 0},     {"3000000000", 0}};
  for (const Case& c : stored) EXPECT_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
}

TEST_F(InputWidgetsTest, TheSkinIsDrawnInThreePartsOrCutToItsTwoEnds) {
  // Wider: both halves at their size, the two columns from the middle stretched between.
  CInputBox* wide = MakeBox<CInputBox>(100);
  EXPECT_EQ(wide->GetBackground()->GetSurfaceWidth(), 100);
  EXPECT_EQ(Column(wide, 0), 0);
  EXPECT_EQ(Column(wide, 19), 19);
  for (int x : {20, 50, 79}) EXPECT_GE(Column(wide, x), 20) << x;
  for (int x : {20, 50, 79}) EXPECT_LE(Column(wide, x), 21) << x;
  EXPECT_EQ(Column(wide, 80), 20);
  EXPECT_EQ(Column(wide, 99), 39);
  EXPECT_EQ(wide->GetEdit()->GetWidth(), 96);
  EXPECT_DOUBLE_EQ(wide->GetEdit()->GetX(), wide->GetBackground()->GetX());

  // Narrower (25 of 40): the first 13 columns and the last 12.
  CInputBox* narrow = MakeBox<CInputBox>(25);
  EXPECT_EQ(narrow->GetBackground()->GetSurfaceWidth(), 25);
  EXPECT_EQ(Column(narrow, 0), 0);
  EXPECT_EQ(Column(narrow, 12), 12);
  EXPECT_EQ(Column(narrow, 13), 28);
  EXPECT_EQ(Column(narrow, 24), 39);

  // Width 0 is the image's.
  CInputBox* natural = MakeBox<CInputBox>(0);
  EXPECT_EQ(natural->GetBoxWidth(), kSkinWidth);
  EXPECT_EQ(Column(natural, 39), 39);
}

TEST_F(InputWidgetsTest, TheComboKeepsTheNewestSixAndAPickReplacesTheText) {
  CHistoryCombo* combo = MakeBox<CHistoryCombo>(100);
  EXPECT_EQ(combo->GetDropList(), nullptr);
  combo->ToggleDropList();  // no list yet: nothing
  for (const char* amount : {"100", "200", "300", "400", "500", "600", "700"}) {
    combo->AddHistory(amount);
  }
  CDropList* list = combo->GetDropList();
  ASSERT_NE(list, nullptr);
  const std::deque<std::string> expected = {"200", "300", "400", "500", "600", "700"};
  EXPECT_EQ(combo->GetHistory(), expected);
  ASSERT_EQ(list->GetItemCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list->GetItem(i)->GetText(), expected[size_t(i)]);
  EXPECT_EQ(list->GetCanvas()->GetSurfaceWidth(), 98 + 2 * CPopupMenu::kMargin);

  // The drop button opens the list under it, flush with its right edge.
  CImageButton* drop = combo->GetDropButton();
  EXPECT_DOUBLE_EQ(drop->GetRight(), combo->GetBackground()->GetRight() + 1);
  drop->SendMessage(drop->GetClickMessage());
  EXPECT_TRUE(list->IsShown());
  EXPECT_DOUBLE_EQ(list->GetRight(), drop->GetRight());
  EXPECT_DOUBLE_EQ(list->GetTop(), drop->GetBottom());

  combo->InsertText("55");
  const ObjectMessage pick = list->GetItem(2)->GetClickMessage();
  EXPECT_EQ(pick.target, combo->GetId());
  EXPECT_EQ(pick.type, UIMSG_COMBO_PICK);
  combo->SendMessage(pick);
  EXPECT_EQ(combo->GetText(), "400");
  EXPECT_FALSE(list->IsShown());

  // Removing by caption takes the first equal item only, and nothing for a missing caption.
  list->RemoveItem("999");
  EXPECT_EQ(list->GetItemCount(), 6);
  list->RemoveItem("300");
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetItem(1)->GetText(), "400");
  EXPECT_EQ(list->FindItem("300"), nullptr);
}

}  // namespace
