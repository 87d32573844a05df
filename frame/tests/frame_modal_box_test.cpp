// The modal box on null windows: scripted keys and clicks answer as pressed, its pictures
// match stored images, without a screen the text goes to standard error, and the engine's
// message boxes come up in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "engine/tests/support/pam_image.h"
#include "frame/tests/support/box_buttons.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui/modal_box.h"
#include "frame/ui/small_window.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"
#include "platform/window/virtual_keys.h"

namespace {

using plat::NullWindowBackend;

// Opens real modal boxes on windows without a screen and answers them with queued input. Showing a
// box does not return until it is answered, so the input has to be queued from the hook that runs
// when the window is shown. The hook first stores the picture, title and options in the fixture
// and then runs the test's script; the answer comes back as the return value, and the stored
// values are checked afterwards. Buttons are found in the drawn pixels, so the clicks follow the
// real layout. The factory, the hooks, the main window and the environment variable are global and
// are put back after use.
std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden" / (name + ".pam");
}

// What a test does with a box once it is shown.
using Script = std::function<void(NullWindowBackend& window)>;

// Boxes open on null windows; once one is shown, the test's script runs with it.
class ModalBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSmallWindowBackendFactory([] { return std::make_unique<NullWindowBackend>(); });
    SetSmallWindowShownHook([this](CSmallWindow& window) {
      ++shown_;
      // The cast gives access to the queue and the picture, which the general backend type does
      // not offer here.
      auto* backend = dynamic_cast<NullWindowBackend*>(window.GetBackend());
      ASSERT_NE(backend, nullptr);
      // Taken before the script runs, so the stored picture shows the box before any input.
      frame_ = backend->GetFrame();
      title_ = backend->GetTitle();
      options_ = backend->GetOptions();
      if (script_) script_(*backend);
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture and must be gone before the fixture is.
    SetSmallWindowShownHook(nullptr);
    SetSmallWindowBackendFactory(nullptr);
  }

  // The script stays in script_ after the call, so a further box opened without Show would run it
  // again.
  int Show(const char* text, unsigned type, Script script) {
    script_ = std::move(script);
    return ShowModalBox(text, "标题", type);
  }
  PamImage Picture() const {
    return PamImage::FromArgb(frame_.pixels.data(), frame_.width, frame_.height);
  }

  int shown_ = 0;
  // The last box as it was first shown.
  NullWindowBackend::Frame frame_;
  std::string title_;
  plat::WindowOptions options_;
  Script script_;
};

// The index in this list is what Press and Release take: 0 is the only button of an OK box, or
// Yes, with No at 1.
std::vector<BoxButton> Buttons(const NullWindowBackend::Frame& frame) {
  return FindBoxButtons(frame.pixels.data(), frame.width, frame.height);
}

// One step of a script.
struct Step {
  enum Kind { kKey, kPress, kRelease, kClose } kind;
  int value = 0;  // the key, or the button's index
};
Step Key(int vk) { return {Step::kKey, vk}; }
Step Press(int button) { return {Step::kPress, button}; }
Step Release(int button) { return {Step::kRelease, button}; }
// A click is both halves on one button. Tests that press one button and release on another build
// the steps themselves.
std::vector<Step> Click(int button) { return {Press(button), Release(button)}; }

Script Queue(std::vector<Step> steps) {
  // The steps are copied into the script, which runs later, when the box is up and its buttons can
  // be found.
  return [steps](NullWindowBackend& window) {
    const std::vector<BoxButton> buttons = Buttons(window.GetFrame());
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::kKey:
          window.QueueInput(plat::WM_KEYDOWN, step.value, 0);
          window.QueueInput(plat::WM_KEYUP, step.value, 0);
          break;
        case Step::kPress:
        case Step::kRelease: {
          // On a wrong index this leaves the script, not the test, and the remaining steps are not
          // queued.
          ASSERT_LT(step.value, static_cast<int>(buttons.size()));
          const BoxButton at = buttons[step.value];
          // Moves the pointer onto the button first, as a real mouse would.
          window.QueueMouse(plat::WM_MOUSEMOVE, at.x, at.y);
          // The button flag says what is held down during the event: the left button on a press,
          // nothing on a release.
          window.QueueMouse(step.kind == Step::kPress ? plat::WM_LBUTTONDOWN : plat::WM_LBUTTONUP,
                            at.x, at.y, step.kind == Step::kPress ? plat::MK_LBUTTON : 0);
          break;
        }
        case Step::kClose:
          window.QueueInput(plat::WM_CLOSE, 0, 0);
          break;
      }
    }
  };
}

TEST_F(ModalBoxTest, ScriptedKeysAndClicksAnswerAsPressed) {
  constexpr int kYes = 0, kNo = 1;
  const Step close{Step::kClose};
  struct Case {
    const char* what;
    unsigned type;
    std::vector<Step> steps;
    int answer;
  };
  // Esc and the close button answer No where there is a choice, while Esc in an OK box still
  // answers OK. Tab goes round: from Yes to No, and a second Tab back to Yes.
  const std::vector<Case> cases = {
      {"OK: Enter", MB_OK, {Key(plat::VK_RETURN)}, IDOK},
      {"OK: Esc", MB_OK, {Key(plat::VK_ESCAPE)}, IDOK},
      {"OK: click", MB_OK, Click(0), IDOK},
      {"Yes/No: Enter on the default", MB_YESNO, {Key(plat::VK_RETURN)}, IDYES},
      {"Yes/No: Esc", MB_YESNO, {Key(plat::VK_ESCAPE)}, IDNO},
      {"Yes/No: Tab, Enter", MB_YESNO, {Key(plat::VK_TAB), Key(plat::VK_RETURN)}, IDNO},
      {"Yes/No: Tab twice, Enter",
       MB_YESNO,
       {Key(plat::VK_TAB), Key(plat::VK_TAB), Key(plat::VK_RETURN)},
       IDYES},
      {"Yes/No: Y", MB_YESNO, {Key('Y')}, IDYES},
      {"Yes/No: N", MB_YESNO, {Key('N')}, IDNO},
      {"Yes/No: click Yes", MB_YESNO, Click(kYes), IDYES},
      {"Yes/No: click No", MB_YESNO, Click(kNo), IDNO},
      {"Yes/No: close", MB_YESNO, {close}, IDNO},
      // Pressed on one button and released on the other: no answer, the next key decides.
      {"Yes/No: press Yes, release No, Enter",
       MB_YESNO,
       {Press(kYes), Release(kNo), Key(plat::VK_RETURN)},
       IDYES},
      {"Yes/No: press Yes, release No, Esc",
       MB_YESNO,
       {Press(kYes), Release(kNo), Key(plat::VK_ESCAPE)},
       IDNO},
      {"Yes/No: press No, release Yes, Enter",
       MB_YESNO,
       {Press(kNo), Release(kYes), Key(plat::VK_RETURN)},
       IDYES},
      // The buttons where an icon widens the box.
      {"Yes/No with an icon: click No", MB_YESNO | MB_ICONQUESTION, Click(kNo), IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_ = 0;
    EXPECT_EQ(Show("要继续吗？\r\n第二行", c.type, Queue(c.steps)), c.answer);
    EXPECT_EQ(shown_, 1);
    // The low four bits of the type say which buttons there are; icon flags lie above them.
    // MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, MB_YESNO.
    EXPECT_EQ(Buttons(frame_).size(), (c.type & 0xF) == MB_YESNO ? 2u : 1u);
  }
  EXPECT_EQ(title_, "标题");
}

TEST_F(ModalBoxTest, PicturesOfOkYesNoAndErrorBoxes) {
  // The stored pictures contain Chinese text, so they cannot be compared without a font for it.
  SKIP_WITHOUT_CJK_FONT();
  const auto enter = Queue({Key(plat::VK_RETURN)});
  Show("游戏程序初始化失败!", MB_OK, enter);
  EXPECT_TRUE(MatchesGolden(Picture(), Golden("modal_box_ok")));
  Show("该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)",
       MB_YESNO | MB_ICONINFORMATION, enter);
  EXPECT_TRUE(MatchesGolden(Picture(), Golden("modal_box_yes_no")));
  Show("连接服务器失败。\r\nConnection lost (10054).", MB_OK | MB_ICONERROR, enter);
  EXPECT_TRUE(MatchesGolden(Picture(), Golden("modal_box_error")));
}

// Captioned as asked, or without a caption with the application's name.
TEST_F(ModalBoxTest, TheEngineMessageBoxShowsTheBox) {
  TestApp app;
  InstallModalBoxAsEngineHook();
  // Set directly, since the engine opens these boxes and not Show. Both calls below run the same
  // script.
  script_ = Queue({Key(plat::VK_RETURN)});
  ShowMessageBox("资源文件缺失", "错误");
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(title_, "错误");
  EXPECT_EQ(Buttons(frame_).size(), 1u);
  ShowMessageBox("资源文件缺失", "");
  // Takes the box out of the engine again before the checks, so that later tests do not open one.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(title_, "vemo");
}

// The program's box: captioned with the application's name, centred over the main window and
// modal for it; a click on the main window meanwhile is lost, a message posted to it waits.
TEST_F(ModalBoxTest, AfxMessageBoxIsModalForTheMainWindow) {
  TestApp app;
  const plat::HWND main_hwnd =
      plat::CreateWindow([](plat::MSG& msg) { return DefWindowProc(msg); });
  NullWindowBackend main;
  plat::WindowOptions options;
  options.width = 400;
  options.height = 300;
  ASSERT_TRUE(main.Open(main_hwnd, options));
  plat::SetMainWindow(&main);
  const Script enter = Queue({Key(plat::VK_RETURN)});
  // Runs while the box is open: the click and the posted message reach the main window's queue
  // before Enter answers the box.
  script_ = [&](NullWindowBackend& box) {
    main.QueueMouse(plat::WM_LBUTTONDOWN, 20, 20, plat::MK_LBUTTON);
    plat::PostMessage(main_hwnd, plat::WM_USER, 7, 0);
    enter(box);
  };
  EXPECT_EQ(AfxMessageBox("要继续吗？", MB_YESNO), IDYES);
  EXPECT_EQ(title_, "vemo");
  EXPECT_EQ(options_.modal_for, main_hwnd);
  EXPECT_EQ(options_.placement, plat::WindowOptions::Placement::kCentred);
  std::vector<plat::UINT> after;
  plat::MSG msg;
  // Empties the queue once the box is gone. Paint messages are dispatched but not listed, as they
  // say nothing about the click.
  while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
    if (msg.message != plat::WM_PAINT) after.push_back(msg.message);
    plat::DispatchMessage(msg);
  }
  // The posted message waited and is still there; the mouse press is not.
  EXPECT_EQ(after, std::vector<plat::UINT>{plat::WM_USER});
  // The global pointer is cleared first, because it points at a local object that is closed next.
  plat::SetMainWindow(nullptr);
  main.Close();
  plat::DestroyWindow(main_hwnd);
}

// Without a screen: no factory and VEMO_WINDOW=null.
TEST(ModalBoxWithoutDisplay, TheTextGoesToStandardErrorAndTheAnswerIsNoOrOk) {
  const char* before = getenv("VEMO_WINDOW");
  const bool had = before != nullptr;
  // A copy, because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string saved = had ? before : "";
  setenv("VEMO_WINDOW", "null", 1);
  // The log has to be open before the boxes, since their text is also looked up in the log file
  // below.
  KslLogInit("ModalBox", KSL_LOG_DEFAULT_FLAGS);
  struct Case {
    unsigned type;
    int answer;
  };
  for (const Case c : {Case{MB_YESNO | MB_ICONQUESTION, IDNO}, Case{MB_OK, IDOK}}) {
    testing::internal::CaptureStderr();
    const int answer = ShowModalBox("第一行\r\n第二行", "标题", c.type);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_NE(err.find("标题"), std::string::npos) << err;
    // The line break has to come through unchanged. The log is opened in binary mode for the same
    // reason.
    EXPECT_NE(err.find("第一行\r\n第二行"), std::string::npos) << err;
  }
  std::ifstream log(KslLogFilePath(), std::ios::binary);
  const std::string logged{std::istreambuf_iterator<char>(log), {}};
  EXPECT_NE(logged.find("标题: 第一行\r\n第二行"), std::string::npos) << logged;
  KslLogShutdown();
  // A variable that was not set before is removed, not left as an empty string.
  if (had) {
    setenv("VEMO_WINDOW", saved.c_str(), 1);
  } else {
    unsetenv("VEMO_WINDOW");
  }
}

}  // namespace
