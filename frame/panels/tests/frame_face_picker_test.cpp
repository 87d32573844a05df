/*
 * Exercises the face picker by sending it the messages it would get from the pointer and the
 * paging buttons, then reading its state or what the recording panel received. Cells are numbered
 * row by row, ten to a row, and a face's index is the page times 78 plus the cell. The last two
 * cells of the 80 belong to the paging buttons. Events give absolute positions, so the helpers add
 * the picker's corner to a cell's offset.
 */
#include "frame/panels/face_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/rich_text_fixture.h"
#include "frame/panels/tests/panel_test_objects.h"

namespace {

// The margin counts on both sides: 32 + 2 * 2 = 36.
constexpr int kPitch = 36;  // 32-pixel cells, margin 2

class FacePickerTest : public RichTextTest {
 protected:
  FacePickerTest() {
    panel_ = new RecordingPanel;
    objects_->AddObject(panel_, nullptr);
    // Only the first two faces get images; those named "f2" and up have none, which the preview
    // test relies on.
    AddStrip("lmf甲", 8, 8, 3);
    AddStrip("lmf乙", 8, 8, 3);
    AddImage("lmfs甲", 8, 8, 0xFFFF0000);
  }

  // A 10 x 8 picker of `count` faces "甲", "乙", then "f2", "f3", ... at (400, 300).
  CFacePicker* Picker(int count) {
    auto* picker = new CFacePicker;
    objects_->AddObject(picker, nullptr);
    picker->Create(10, 8, 32, 2);
    for (int i = 0; i < count; ++i) {
      const std::string code = i == 0 ? "甲" : i == 1 ? "乙" : "f" + std::to_string(i);
      // The loop index is stored as the face's number, and the insert code is the code after a
      // "#": face 2 is "f2" and inserts "#f2".
      picker->AddFace(code.c_str(), ("#" + code).c_str(), i);
    }
    picker->SetPosition(400, 300);
    picker->SetGrid(10, 8);
    picker->Show();
    return picker;
  }
  // The picker's answer to an event at (x, y) relative to its top-left corner.
  void Send(CFacePicker* picker, int type, int x, int y) {
    // The message holds this local's address, which is valid only until Send returns.
    InputState state = PointerAt(picker->GetLeft() + x, picker->GetTop() + y);
    picker->OnMessage({picker->GetId(), type, 0, reinterpret_cast<intptr_t>(&state)});
  }
  // The cell's top-left corner plus 5 pixels.
  static int CellX(int k) { return k % 10 * kPitch + 5; }
  static int CellY(int k) { return k / 10 * kPitch + 5; }

  RecordingPanel* panel_ = nullptr;
};

TEST_F(FacePickerTest, FacesFillPagesOfSeventyEightWithThePagingButtonsLast) {
  // The page count is faces / 78 + 1 in whole numbers, so an exactly full page is followed by an
  // empty one: 77 faces give one page, 78 give two and 156 give three.
  const struct {
    int faces;
    int pages;
  } cases[] = {{0, 1}, {77, 1}, {78, 2}, {80, 2}, {156, 3}};
  for (const auto& c : cases) {
    CFacePicker* picker = Picker(c.faces);
    EXPECT_EQ(picker->GetWidth(), 360) << c.faces;
    EXPECT_EQ(picker->GetHeight(), 288) << c.faces;
    EXPECT_EQ(picker->GetFacesPerPage(), 78);
    EXPECT_EQ(picker->GetPageCount(), c.pages) << c.faces;
    std::string enabled;
    // State is noted before each message, and one step more than there are pages tests the stop at
    // the end. Two pages give "0> 1< 1< ".
    for (int step = 0; step < c.pages + 1; ++step) {
      enabled += std::to_string(picker->GetPage()) +
                 (picker->GetPrevButton()->IsInputEnabled() ? "<" : "") +
                 (picker->GetNextButton()->IsInputEnabled() ? ">" : "") + " ";
      picker->OnMessage({picker->GetId(), UIMSG_FACES_NEXT_PAGE, 0, 0});
    }
    EXPECT_EQ(picker->GetPage(), c.pages - 1) << "never past the last page";
    for (int step = 0; step < c.pages + 1; ++step) {
      picker->OnMessage({picker->GetId(), UIMSG_FACES_PREV_PAGE, 0, 0});
    }
    EXPECT_EQ(picker->GetPage(), 0) << "never before the first";
    std::string expected;
    for (int page = 0; page < c.pages + 1; ++page) {
      const int p = std::min(page, c.pages - 1);
      expected += std::to_string(p) + (p > 0 ? "<" : "") + (p < c.pages - 1 ? ">" : "") + " ";
    }
    EXPECT_EQ(enabled, expected) << c.faces;
    // The buttons sit in the last two cells.
    EXPECT_EQ(picker->GetPrevButton()->GetX(), picker->GetLeft() + 8 * kPitch + kPitch / 2);
    // Buttons are placed by their centres, hence the half pitch: row 7 gives 7 * 36 + 18 = 270
    // below the top.
    EXPECT_EQ(picker->GetNextButton()->GetY(), picker->GetTop() + 7 * kPitch + kPitch / 2);
    // Removed so that the next case starts without this picker.
    objects_->RemoveObject(picker->GetId());
  }
}

TEST_F(FacePickerTest, ALeftClickPicksARightClickInsertsAndOnlyFaceCellsCount) {
  CFacePicker* picker = Picker(80);
  // Faces 78 and 79 do exist here, but on the second page. On the first page these cells must not
  // pick them.
  Send(picker, OBJMSG_PRESS, CellX(78), CellY(78));  // the previous-page button's cell
  Send(picker, OBJMSG_PRESS, CellX(79), CellY(79));  // the next-page button's cell
  EXPECT_TRUE(panel_->received.empty());
  Send(picker, OBJMSG_PRESS, CellX(1), CellY(1));
  EXPECT_FALSE(picker->IsShown()) << "a pick closes the picker";
  picker->Show();
  // From here cell 1 means face 78 + 1 = 79, the last of the 80.
  picker->OnMessage({picker->GetId(), UIMSG_FACES_NEXT_PAGE, 0, 0});
  Send(picker, OBJMSG_RIGHT_PRESS, CellX(1), CellY(1));  // face 79
  picker->Show();
  // Cell 2 would be face 80, one past the end, so the count of two messages below also proves that
  // this press sent none.
  Send(picker, OBJMSG_PRESS, CellX(2), CellY(2));  // no face 80
  ASSERT_EQ(panel_->received.size(), 2u);
  EXPECT_EQ(panel_->received[0].type, UIMSG_SUBSYS_FACE_PICKED);
  EXPECT_EQ(panel_->received[0].text, "#乙");
  EXPECT_EQ(panel_->received[1].type, UIMSG_SUBSYS_FACE_INSERT);
  EXPECT_EQ(panel_->received[1].text, "#f79");
}

TEST_F(FacePickerTest, ThePreviewFollowsThePointerFromCellToCell) {
  CFacePicker* picker = Picker(3);
  Send(picker, OBJMSG_POINTER_MOVE, CellX(0), CellY(0));
  ASSERT_NE(picker->GetPreviewCanvas(), nullptr);
  EXPECT_TRUE(picker->GetPreviewCanvas()->IsShown());
  EXPECT_TRUE(picker->GetHoverFrame()->IsShown());
  // A nonzero value stands for a running animation, and comparing it later tells whether the
  // preview was restarted.
  const uint64_t first = picker->GetPreviewAnimation();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(picker->GetPreviewPicture()->GetWidth(), 48);
  // Pointer in the first three columns: the preview stands at the right.
  EXPECT_EQ(picker->GetPreviewCanvas()->GetX(), picker->GetRight() - kPitch);
  EXPECT_EQ(picker->GetPreviewCanvas()->GetY(), picker->GetTop() + kPitch);

  // The offset becomes 5 + 20 = 25, still under the pitch of 36, so the pointer has not left cell
  // 0.
  Send(picker, OBJMSG_POINTER_MOVE, CellX(0) + 20, CellY(0) + 20);
  EXPECT_EQ(picker->GetPreviewAnimation(), first) << "not restarted inside one cell";
  Send(picker, OBJMSG_POINTER_MOVE, CellX(1), CellY(1));
  EXPECT_NE(picker->GetPreviewAnimation(), first);

  Send(picker, OBJMSG_POINTER_MOVE, CellX(5), CellY(5));  // no face there
  EXPECT_FALSE(picker->GetPreviewCanvas()->IsShown());
  EXPECT_FALSE(picker->GetHoverFrame()->IsShown());
  EXPECT_EQ(picker->GetPreviewAnimation(), 0u);

  // The preview canvas opens even when the face has no picture to show; hiding the picker must
  // still leave no animation behind.
  Send(picker, OBJMSG_POINTER_MOVE, CellX(2), CellY(2));  // a face without images
  EXPECT_TRUE(picker->GetPreviewCanvas()->IsShown());
  picker->Hide();
  EXPECT_EQ(picker->GetPreviewAnimation(), 0u) << "hiding stops the animation";
}

}  // namespace
