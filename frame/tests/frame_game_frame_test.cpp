// The GameFrame on a real engine at 800 x 600: the frame's canvases, buttons and settings
// with the frame skin and with none, the children's rectangles with the side panel shown and
// collapsed, and the composed frame against its golden image. To regenerate the golden after
// a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_game_frame_test
// and look at it (scripts/pam_to_png.py FILE) before committing it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/splitter_bar.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/image/image_files.h"
#include "platform/image/picture.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"
#include "platform/window/display_info.h"

namespace {

// A child that keeps the rectangles it is given.
class Area : public CUIContainer {};

// The frame with its two children, as the game's frame makes them.
class TableFrame : public CGameFrame {
 public:
  void CreateChildPanels() override {
    view = new Area;
    panel = new Area;
    AddObject(view);
    AddObject(panel);
    AttachMainGame(view);
    AttachSubSystem(panel);
  }
  using CGameFrame::GetBottomBorderCanvas;
  using CGameFrame::GetLeftBorderCanvas;
  using CGameFrame::GetTitleButton;
  using CGameFrame::GetTitleCanvas;

  int OnMessage(const ObjectMessage& msg) override {
    got += (got.empty() ? "" : " ") + std::to_string(msg.type);
    return CGameFrame::OnMessage(msg);
  }

  Area* view = nullptr;
  Area* panel = nullptr;
  std::string got;  // the message types, in order
};

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class GameFrameTest : public WidgetTest {
 protected:
  ~GameFrameTest() override { plat::SetDisplayInfoForTesting(plat::kFixedDisplay); }

  // The frame on a work area of the width, with the frame skin or none.
  TableFrame* MakeFrame(int work_width, bool skin) {
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{work_width, 1000, {0, 0, work_width, 960}});
    if (skin) {
      const std::string package = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/frame.lmr");
      EXPECT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
    }
    auto* frame = Make<TableFrame>();
    frame->RecalcLayout();
    return frame;
  }
  RECT RectOf(CUIContainer* area) {
    RECT r;
    area->GetRect(&r);
    return r;
  }
  // "x,y" of each title-bar button's centre, right to left, "-" for a missing one.
  static std::string Buttons(TableFrame* frame) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
      CImageButton* b = frame->GetTitleButton(i);
      text += (i ? " " : "") +
              (b ? std::to_string(int(b->GetX())) + "," + std::to_string(int(b->GetY())) : "-");
    }
    return text;
  }
};

TEST_F(GameFrameTest, TheFrameSkinSetsTheTitleBarBordersAndButtons) {
  TableFrame* frame = MakeFrame(1280, true);
  EXPECT_STREQ(frame->GetName(), "GameFrame");
  // 282-wide side panel (maximized on 1280), 4 pixels from the right edge; the table view
  // ends at the 6-pixel splitter strip.
  EXPECT_EQ(Text(RectOf(frame->panel)), "514,25,796,596");
  EXPECT_EQ(Text(RectOf(frame->view)), "4,25,508,596");
  CSplitterBar* splitter = frame->GetSplitterBar();
  ASSERT_NE(splitter, nullptr);
  EXPECT_STREQ(splitter->GetName(), "SplitterBar");
  EXPECT_DOUBLE_EQ(splitter->GetLeft(), 508);
  EXPECT_DOUBLE_EQ(splitter->GetWidth(), 6);
  EXPECT_DOUBLE_EQ(splitter->GetHeight(), 571);

  CCanvas* title = frame->GetTitleCanvas();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetSurfaceWidth(), 800);
  EXPECT_EQ(title->GetSurfaceHeight(), 28) << "the height of Frame_Top";
  EXPECT_EQ(title->GetFillColor(), kNoColorKey);
  EXPECT_DOUBLE_EQ(title->GetZ(), 100100);
  EXPECT_EQ(frame->GetLeftBorderCanvas()->GetSurfaceWidth(), 4);
  EXPECT_EQ(frame->GetBottomBorderCanvas()->GetSurfaceHeight(), 4);
  EXPECT_DOUBLE_EQ(frame->GetBottomBorderCanvas()->GetZ(), 100001);
  // 24-pixel buttons touching each other from 4 pixels off the right edge.
  EXPECT_EQ(Buttons(frame), "784,14 760,14 736,14 712,14 688,14 664,14");

  struct Setting {
    int key, value;
  };
  for (const Setting s : {Setting{50007, 28}, Setting{50008, 22}, Setting{50009, 26},
                          Setting{50010, 70}, Setting{50012, 1}}) {
    EXPECT_EQ(facade_->GetIntValue(s.key), s.value) << s.key;
  }
}

TEST_F(GameFrameTest, TheTitleBarAndItsButtonsSendTheFramesMessages) {
  TableFrame* frame = MakeFrame(1280, true);
  struct Binding {
    int code;
    int32_t type;
  };
  for (const Binding b :
       {Binding{OBJMSG_DOUBLE_CLICK, UIMSG_FRAME_MAXIMIZE},
        Binding{OBJMSG_DRAG, UIMSG_FRAME_DRAG_MOVE}, Binding{OBJMSG_PRESS, UIMSG_FRAME_DRAG_BEGIN},
        Binding{OBJMSG_RELEASE, UIMSG_FRAME_DRAG_END},
        Binding{OBJMSG_FOCUS_LOST, UIMSG_FRAME_DRAG_END}}) {
    const ObjectMessage* bound = frame->GetTitleCanvas()->FindEventHandler(b.code);
    ASSERT_NE(bound, nullptr) << b.code;
    EXPECT_EQ(bound->target, frame->GetId());
    EXPECT_EQ(bound->type, b.type);
  }
  const int32_t clicks[] = {UIMSG_FRAME_CLOSE, UIMSG_FRAME_MAXIMIZE, UIMSG_FRAME_MINIMIZE,
                            UIMSG_FRAME_HELP,  UIMSG_FRAME_SETTINGS, UIMSG_FRAME_SHOP};
  for (int i = 0; i < 6; ++i) {
    CImageButton* button = frame->GetTitleButton(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->GetStateSound(CImageButton::kSoundEnter), "SndTouchButton");
    EXPECT_EQ(button->GetStateSound(CImageButton::kSoundPress), "SndHitButton");
  }
  frame->got.clear();
  for (int i = 0; i < 6; ++i) frame->GetTitleButton(i)->Click();
  std::string expected;
  for (int32_t type : clicks) expected += (expected.empty() ? "" : " ") + std::to_string(type);
  EXPECT_EQ(frame->got, expected);
}

TEST_F(GameFrameTest, WithoutTheSkinTheFrameFallsBackAndTheCollapsedPanelLiesOutside) {
  TableFrame* frame = MakeFrame(800, false);
  // On an 800-wide work area the side panel starts collapsed.
  ASSERT_NE(frame->GetSplitterBar(), nullptr);
  EXPECT_FALSE(frame->GetSplitterBar()->IsExpanded());
  EXPECT_EQ(frame->GetSidePanelWidth(), 0);
  EXPECT_EQ(Text(RectOf(frame->panel)), "800,25,1050,596");
  EXPECT_EQ(Text(RectOf(frame->view)), "4,25,790,596");

  CCanvas* title = frame->GetTitleCanvas();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetSurfaceHeight(), CGameFrame::kDefaultTitleHeight);
  EXPECT_EQ(title->GetFillColor(), 0x4CB122u);
  EXPECT_EQ(frame->GetLeftBorderCanvas()->GetSurfaceWidth(), 3);
  EXPECT_EQ(frame->GetLeftBorderCanvas()->GetFillColor(), 0x4CB122u);
  EXPECT_EQ(frame->GetBottomBorderCanvas()->GetSurfaceHeight(), 3);
  // Help, settings and shop only come with their images.
  EXPECT_EQ(frame->GetTitleButton(3), nullptr);
  EXPECT_EQ(frame->GetTitleButton(4), nullptr);
  EXPECT_EQ(frame->GetTitleButton(5), nullptr);
}

TEST_F(GameFrameTest, TheComposedFrameMatchesItsGoldens) {
  MakeFrame(1280, true);
  facade_->InvalidateAll();
  Run();
  const std::filesystem::path goldens =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden";
  // The title bar with its buttons, and the lower right: the table's corner, the splitter
  // strip with its arrow's lower end, the side panel's area and the borders.
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, kWidth, 32}), goldens / "game_frame_title.pam"));
  EXPECT_TRUE(
      MatchesGolden(Composed({460, 470, kWidth, kHeight}), goldens / "game_frame_corner.pam"));
}

// The splitter's clicks reach the application's frame.
class SplitterTest : public GameFrameTest {
 protected:
  void Click(CSplitterBar* splitter) {
    splitter->SendMessage(MakeObjectMessage(splitter->GetId(), UIMSG_SPLIT_CLICK));
  }
  TestApp app_;
};

TEST_F(SplitterTest, ASkinWithoutTheArrowGivesTheFallbackArrowArea) {
  TableFrame* frame = MakeFrame(1280, false);
  CCanvas* arrow = frame->GetSplitterBar()->GetArrowCanvas();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->GetSurfaceWidth(), 6);
  EXPECT_EQ(arrow->GetSurfaceHeight(), 85);
}

TEST_F(SplitterTest, HoverAndLeaveOnlySwapTheArrowsFrames) {
  TableFrame* frame = MakeFrame(1280, true);
  CSplitterBar* splitter = frame->GetSplitterBar();
  CCanvas* arrow = splitter->GetArrowCanvas();
  const uint32_t normal = arrow->GetPixel(0, 0);
  splitter->SendMessage(MakeObjectMessage(splitter->GetId(), UIMSG_SPLIT_HOVER));
  EXPECT_NE(arrow->GetPixel(0, 0), normal);
  splitter->SendMessage(MakeObjectMessage(splitter->GetId(), UIMSG_SPLIT_LEAVE));
  EXPECT_EQ(arrow->GetPixel(0, 0), normal);
  EXPECT_TRUE(splitter->IsExpanded());
  EXPECT_EQ(frame->GetSidePanelWidth(), 282);
}

TEST_F(SplitterTest, TwoClicksCollapseTheSidePanelAndRestoreItsDefaultWidth) {
  TableFrame* frame = MakeFrame(1280, true);
  app_.frame = frame;
  CSplitterBar* splitter = frame->GetSplitterBar();
  frame->SetSidePanelWidth(100);  // a width the panel had: not the one it comes back with
  Click(splitter);
  EXPECT_FALSE(splitter->IsExpanded());
  EXPECT_EQ(frame->GetSidePanelWidth(), 0);
  EXPECT_EQ(Text(RectOf(frame->panel)), "800,25,1082,596");
  EXPECT_EQ(Text(RectOf(frame->view)), "4,25,790,596");
  Click(splitter);
  EXPECT_TRUE(splitter->IsExpanded());
  EXPECT_EQ(frame->GetSidePanelWidth(), 282);
  EXPECT_EQ(Text(RectOf(frame->panel)), "514,25,796,596");
  app_.frame = nullptr;
}

// Characters' pictures from a folder of the test's own.
class CharacterApp : public TestApp {
 public:
  std::string GetCharacterDir(int id) override { return dir.Dir() + std::to_string(id) + "/"; }
  // A one-colour PNG of the size as the character's picture file.
  void AddPicture(int id, const std::string& file, int size) {
    plat::Picture picture;
    ASSERT_TRUE(plat::AllocatePicture(&picture, size, size, 1, plat::PictureLayout::kBgra));
    std::memset(picture.pixels.get(), 0xFF, static_cast<size_t>(size) * size * 4);
    const std::vector<uint8_t> png = plat::EncodePng(picture);
    std::filesystem::create_directories(dir.Path(std::to_string(id)));
    dir.Write(std::to_string(id) + "/" + file, std::string(png.begin(), png.end()));
  }
  testsupport::TempProgramDir dir;
};

TEST_F(GameFrameTest, CharacterPicturesComeFromTheFolderOrFallBackToCharacterZero) {
  CharacterApp app;
  TableFrame* frame = MakeFrame(1280, false);
  app.frame = frame;
  app.AddPicture(2, "32x32.png", 32);
  app.AddPicture(0, "48x48.png", 48);
  AddSolidImage("Character5Type3", 4, 4, {0xFF102030});  // already known: no file needed
  struct Case {
    int id, type;
    const char* name;
    int width;
  };
  for (const Case& c : {Case{2, 1, "Character2Type1", 32}, Case{3, 2, "Character0Type2", 48},
                        Case{-4, 2, "Character0Type2", 48}, Case{5, 3, "Character5Type3", 4},
                        Case{3, 1, "", 0}, Case{0, 7, "", 0}}) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.type));
    const std::string name = frame->GetCharacterImage(c.id, c.type);
    EXPECT_EQ(name, c.name);
    if (!name.empty()) {
      EXPECT_EQ(Image(name).width, c.width);
    }
  }
  app.frame = nullptr;
}

TEST_F(GameFrameTest, TheChildRectangleBeforeTheChildIsTheFramesOwn) {
  auto* frame = Make<CGameFrame>();
  frame->SetRect({0, 0, 640, 480});
  const RECT r = frame->GetChildRect(frame->GetMainGame());
  EXPECT_EQ(Text(r), "0,0,640,480");
}

TEST_F(GameFrameTest, TheFramesMessagesAreHandled) {
  TableFrame* frame = MakeFrame(1280, true);
  auto* settings = Make<MessageSink>();
  frame->AttachMainGame(settings);
  for (int32_t type : {UIMSG_FRAME_SETTINGS, UIMSG_FRAME_HELP, UIMSG_FRAME_MAXIMIZE,
                       UIMSG_FRAME_MINIMIZE, UIMSG_FRAME_DRAG_MOVE, UIMSG_FRAME_DRAG_BEGIN,
                       UIMSG_FRAME_DRAG_END, UIMSG_FRAME_CLOSE, UIMSG_FRAME_BOX_CLOSE}) {
    EXPECT_EQ(frame->OnMessage(MakeObjectMessage(frame->GetId(), type)), 1) << type;
  }
  // The settings button asks the table view for its settings panel, at once.
  EXPECT_EQ(settings->TakeTypes(), std::to_string(UIMSG_VIEW_SETTINGS_PANEL));
}

}  // namespace
