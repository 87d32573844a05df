/*
 * Drives the chat box as child of a recording panel and reads results back through its view and
 * face picker. Appended markup comes back as runs, one string per stretch of text with its colour,
 * size and flags, so one comparison covers parsing and styling. The picker does not exist until
 * the first toggle, so its index and the named button are put in place before it. Positions are
 * centres, which is why edges are worked out from half widths.
 */
#include "frame/panels/chat_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ui/image_button.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/tests/support/rich_text_fixture.h"
#include "frame/panels/face_picker.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/tests/panel_test_objects.h"

namespace {

class ChatBoxTest : public RichTextTest {
 protected:
  // The panel is added before the box because it is passed as the box's parent. Size and position
  // are set before Layout, whose result the first test reads from the view. The fixture deletes
  // none of these objects itself.
  ChatBoxTest() {
    panel_ = new RecordingPanel;
    objects_->AddObject(panel_, nullptr);
    AddImage("SystemChatBox1", 30, 20, 0xFF3366CC);
    AddImage("SystemChatBox2", 30, 16, 0xFFCCDDEE);
    box_ = new CChatBox;
    objects_->AddObject(box_, panel_);
    box_->SetSize(240, 150);
    box_->SetPosition(200, 150);
    box_->Layout();
  }

  // The face button as the input bar names it, at (40, 280).
  CImageButton* AddFaceButton() {
    auto* button = new CImageButton;
    objects_->AddObject(button, nullptr);
    AddImage("btnFace", 20, 20, 0xFF00AA00);
    const ImageInfo info = button->GetImageInfo(nullptr, "btnFace", 0);
    button->Create(info, nullptr, 0, 0);
    button->SetName(CChatBox::kFaceButton);
    button->SetPosition(40, 280);
    return button;
  }
  void AddFaceIndex(const std::string& text) {
    resources_->AddData("表情索引.txt", text.data(), static_cast<uint32_t>(text.size()));
  }

  RecordingPanel* panel_ = nullptr;
  CChatBox* box_ = nullptr;
};

TEST_F(ChatBoxTest, TheViewIsMadeAndLaidOutForTheChat) {
  CGameRichText* view = box_->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(box_->GetName(), "ChatBox");
  // The mask has five bits and all of them must be set; any other style bit is ignored.
  EXPECT_EQ(view->GetStyle() & 0x40Fu, 0x40Fu);
  EXPECT_EQ(view->GetMaxFontSize(), 30);
  EXPECT_EQ(view->GetX(), 200);
  EXPECT_EQ(view->GetY(), 150);
  EXPECT_EQ(view->GetViewWidth(), 240 - 12);
  EXPECT_EQ(view->GetViewHeight(), 150 - 7);
  EXPECT_EQ(view->GetBody()->GetWidth(), 240);
  // The text asks for size 40, but the cap of 30 checked above wins, so the second run reads s=30.
  box_->AppendText("a<size=40>b");
  EXPECT_EQ(Runs(*view), "a{c=0,s=12} b{c=0,s=30}");
}

TEST_F(ChatBoxTest, EveryNoticeStartsInTheChatFont) {
  CGameRichText* view = box_->GetView();
  // The view's own colour and size are changed first to show that AppendText does not inherit
  // them: "a" still comes out black at 12. The bold red run does not leak into "c" either.
  view->SetTextColor(0xFF);
  view->SetFontSize(20);
  box_->AppendText("a");
  box_->AppendText("<c=255,e=b>b");
  box_->AppendText("c");
  EXPECT_EQ(Runs(*view), "a{c=0,s=12} b{c=FF,s=13,b} c{c=0,s=12}");
  box_->ClearText();
  EXPECT_EQ(view->GetNodeCount(), 0);
}

TEST_F(ChatBoxTest, ALongTextHasLinksAndLargeSizesThenTheCapIs300) {
  CGameRichText* view = box_->GetView();
  // Links are switched off beforehand, yet the long text still yields a link run, and the style
  // bit is clear again afterwards. Size 2000 passes uncut, while the cap left behind is 300 and
  // not the earlier 30.
  view->EnableLinks(0);
  box_->AppendLongText("<size=2000>a<url_text=http://a.example/,b>");
  EXPECT_EQ(Runs(*view), "a{c=0,s=2000} b{c=FF0000,s=2000,u,link}");
  EXPECT_EQ(view->GetMaxFontSize(), 300);
  EXPECT_EQ(view->GetStyle() & RTB_LINKS, 0u) << "links back off";
}

TEST_F(ChatBoxTest, TheFaceIndexGivesOneFacePerEntryWithAnEqualsSign) {
  // The third entry has no equals sign and is dropped without shifting the others: the last one
  // keeps its own number 4. The name gives the image code, and the name with "#" in front gives
  // the insert code.
  AddFaceIndex("甲=1|乙=2|丙|丁=4|");
  box_->ToggleFacePicker();
  CFacePicker* picker = box_->GetFacePicker();
  ASSERT_NE(picker, nullptr);
  std::string faces;
  for (const CFacePicker::Face& f : picker->GetFaces()) {
    faces += f.image_code + "," + f.insert_code + "," + std::to_string(f.number) + ";";
  }
  EXPECT_EQ(faces, "甲,#甲,1;乙,#乙,2;丁,#丁,4;");
  EXPECT_EQ(picker->GetPageCount(), 1);
}

TEST_F(ChatBoxTest, TheFaceButtonTogglesThePickerAndALostFocusClosesIt) {
  // The box is never handed this button; the name set in AddFaceButton is the only link between
  // them.
  CImageButton* button = AddFaceButton();
  box_->ToggleFacePicker();
  CFacePicker* picker = box_->GetFacePicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->IsShown());
  EXPECT_TRUE(button->IsChecked());
  EXPECT_GE(picker->GetZ(), 10000);
  box_->ToggleFacePicker();
  EXPECT_FALSE(picker->IsShown());
  EXPECT_FALSE(button->IsChecked());
  box_->ToggleFacePicker();
  EXPECT_TRUE(picker->IsShown());
  EXPECT_EQ(box_->GetFacePicker(), picker) << "made once";

  // The message carries the state's address as an integer, so the state must stay alive until
  // OnMessage returns.
  InputState on_button = PointerAt(40, 280);
  box_->OnMessage(
      {box_->GetId(), UIMSG_CHATBOX_PICKER_LOST, 0, reinterpret_cast<intptr_t>(&on_button)});
  EXPECT_TRUE(picker->IsShown()) << "the button's own click toggles it";
  EXPECT_TRUE(button->IsChecked());
  InputState elsewhere = PointerAt(300, 20);
  box_->OnMessage(
      {box_->GetId(), UIMSG_CHATBOX_PICKER_LOST, 0, reinterpret_cast<intptr_t>(&elsewhere)});
  EXPECT_FALSE(picker->IsShown());
  EXPECT_FALSE(button->IsChecked());
}

TEST_F(ChatBoxTest, TheScrollBarStandsFivePixelsRightOfTheEngineBoxsPlace) {
  core_.LoadDefaultSettings();
  for (const char* name : {"ScrollBar_VertBack", "ScrollBar_VertBtn", "ScrollBar_VertPattern",
                           "ScrollBar_VertUpBtn", "ScrollBar_VertDownBtn"}) {
    AddImage(name, 12, 12, 0xFF808080);
  }
  // A second box is made because the fixture built box_ before these settings and scroll bar
  // images were loaded.
  auto* box = new CChatBox;
  objects_->AddObject(box, panel_);
  box->SetSize(240, 150);
  box->SetPosition(200, 150);
  box->Layout();
  for (int i = 0; i < 40; ++i) box->AppendText("a line\r\n");
  CGameRichText* view = box->GetView();
  view->Redraw(0);  // the redraw the appends asked for
  ASSERT_NE(view->GetScrollBar(), nullptr);
  ASSERT_TRUE(view->IsScrollBarShown());
  // The width is read from the bar, since GetX is its centre. For a 12-pixel bar the centre lies 6
  // - 5 = 1 pixel inside the view's right edge.
  const double bar_width = view->GetScrollBar()->GetWidth();
  // The engine box puts the bar inside its right edge, the box giving up the bar's width.
  EXPECT_EQ(view->GetScrollBar()->GetX(), view->GetLeft() + view->GetWidth() - bar_width / 2 + 5);
  // The five-pixel shift moves the bar alone; the text area gives up just the bar's width.
  EXPECT_EQ(view->GetViewWidth(), view->GetWidth() - bar_width);
}

}  // namespace
