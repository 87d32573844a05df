// The decoration object of a rich text box: made by a subclass while the style asks for it,
// owned by the box, destroyed when the style drops it.
#include <gtest/gtest.h>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/rich_text_fixture.h"

namespace {

class DecoratedBox : public CRichTextBox {
 public:
  // The hook counts each call but makes a canvas only while none is set, so a repeated call
  // neither replaces nor leaks the first one.
  void CreateDecoration() override {
    ++calls;
    if (GetDecoration() == nullptr) SetDecoration(CreateCanvas(20, 10, 0));
  }
  int calls = 0;
};

class RichDecorationTest : public RichTextTest {
 protected:
  static constexpr uint32_t kDecorated = CRichTextBox::kInitialFlags | RTB_DECORATION;
};

TEST_F(RichDecorationTest, TheStyleMakesTheDecorationOnceAndDroppingItDestroysIt) {
  auto* box = MakeBox<DecoratedBox>(kDecorated);
  CEntity* decoration = box->GetDecoration();
  ASSERT_NE(decoration, nullptr);
  const int id = decoration->GetId();
  EXPECT_TRUE(box->Contains(id));
  box->SetStyle(kDecorated | RTB_SELECTABLE);
  // One call came from creating the box with the style and one from this SetStyle, which asks
  // again although the bit was already set; the null check in the hook keeps the same object.
  EXPECT_EQ(box->calls, 2);
  EXPECT_EQ(box->GetDecoration(), decoration);

  box->SetStyle(CRichTextBox::kInitialFlags);
  EXPECT_EQ(box->GetDecoration(), nullptr);
  EXPECT_EQ(objects_->FindObject(id), nullptr);
  // Dropping the style leaves the count at 2, so the hook is not called on the way out.
  EXPECT_EQ(box->calls, 2);

  box->SetStyle(kDecorated);
  ASSERT_NE(box->GetDecoration(), nullptr);
  // Ids are compared because a new canvas could land at the old address.
  EXPECT_NE(box->GetDecoration()->GetId(), id);
}

TEST_F(RichDecorationTest, TheBoxTakesItsDecorationWithIt) {
  auto* box = MakeBox<DecoratedBox>(kDecorated);
  const int id = box->GetDecoration()->GetId();
  box->DestroyObject(box, 0);
  Frame();
  EXPECT_EQ(objects_->FindObject(id), nullptr);
}

TEST_F(RichDecorationTest, ADecorationDestroyedElsewhereIsForgotten) {
  auto* box = MakeBox<DecoratedBox>(kDecorated);
  box->DestroyObject(box->GetDecoration(), 0);
  EXPECT_EQ(box->GetDecoration(), nullptr);
  // The style value has not changed here, yet setting it again runs the hook and fills the gap
  // left by the destroyed decoration.
  box->SetStyle(kDecorated);
  EXPECT_NE(box->GetDecoration(), nullptr);
  box->SetStyle(CRichTextBox::kInitialFlags);
  EXPECT_EQ(box->GetDecoration(), nullptr);
}

TEST_F(RichDecorationTest, TheEngineBoxMakesNone) {
  CRichTextBox* box = MakeBox(kDecorated);
  EXPECT_EQ(box->GetDecoration(), nullptr);
  box->AppendText("text");
  box->SetStyle(CRichTextBox::kInitialFlags);
  // One node per character of "text": the box works on, and drops the style, with a null
  // decoration.
  EXPECT_EQ(box->GetNodeCount(), 4);
}

}  // namespace
