// The probe's main window on the null backend, without hall or server: the table view and the
// side panel it is laid out in, what the side panel lists of the application's messages, its
// controls, and the screenshot of the window's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/entity/object_message.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/text_button.h"
#include "frame/conn/request_bodies.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/image/image_files.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"
#include "platform/window/virtual_keys.h"
#include "tools/frame_probe/probe_app.h"
#include "tools/frame_probe/probe_game_frame.h"
#include "tools/frame_probe/probe_list_box.h"
#include "tools/frame_probe/probe_chat_box.h"
#include "tools/frame_probe/probe_sub_system.h"
#include "tools/frame_probe/probe_table_view.h"
#include "tools/frame_probe/probe_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;  // the fixed display's work area
constexpr int kHeight = 760;
// CProbeTableView::kTableColour (0xFF2A6E3F) as the blitter lays an opaque pixel over the
// frame's opaque felt: each channel c * 255 >> 8.
constexpr uint32_t kTableArgb = 0xFF296D3E;

uint32_t Argb(uint32_t colorref) {
  return 0xFF000000u | (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}

// A probe application that has made its main window, with the build's skin in its program
// folder.
class FrameProbeTest : public ::testing::Test {
 protected:
  FrameProbeTest() {
    setenv("SDL_AUDIODRIVER", "none", 1);  // no sound device: the music module stays silent
    setenv("VEMO_LINK_DIR", (dir_.Root() / "link").c_str(), 1);
    setenv("VEMO_ARTIFACT_DIR", dir_.Root().c_str(), 1);
    fs::create_directory_symlink(VEMO_SKIN_DIR, dir_.Root() / "skins");
    app_ = std::make_unique<CFrameProbeApp>();
  }
  ~FrameProbeTest() override {
    app_->DestroyMainFrame();
    app_.reset();
    plat::ShutdownHallLink();
    unsetenv("VEMO_LINK_DIR");
    unsetenv("VEMO_ARTIFACT_DIR");
  }

  void SetUp() override {
    ASSERT_EQ(app_->CreateMainFrame(), 1);
    window_ = dynamic_cast<CProbeWindow*>(app_->GetMainWindow());
    frame_ = dynamic_cast<CProbeGameFrame*>(app_->GetGameFrame());
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(frame_, nullptr);
    panel_ = frame_->GetSidePanel();
    backend_ = dynamic_cast<plat::NullWindowBackend*>(window_->GetBackend());
    ASSERT_NE(backend_, nullptr);
    ASSERT_TRUE(Pump([&] { return backend_->GetPresentCount() > 0; }));
  }

  // Dispatches the thread's messages until done holds, for at most five seconds.
  static bool Pump(const std::function<bool()>& done) {
    const uint32_t end = plat::GetTickCount() + 5000;
    plat::MSG msg;
    while (!done()) {
      if (static_cast<int32_t>(plat::GetTickCount() - end) >= 0) return false;
      if (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        plat::DispatchMessage(msg);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }
  // Until the queued input is taken and a few frames have run on it.
  bool PumpInput() {
    if (!Pump([&] { return backend_->PendingInput() == 0; })) return false;
    const uint32_t end = plat::GetTickCount() + 50;
    return Pump([&] { return static_cast<int32_t>(plat::GetTickCount() - end) >= 0; });
  }

  // The probe's lines, each as its text and markup.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const ProbeList::Line& line : app_->List().Lines()) {
      lines.push_back(line.text + line.markup);
    }
    return lines;
  }
  std::string LastLine() const { return Lines().empty() ? "" : Lines().back(); }
  bool Listed(const std::string& line) const {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  void Click(CEntity* target) {
    const int x = static_cast<int>(target->GetX());
    const int y = static_cast<int>(target->GetY());
    backend_->QueueMouse(plat::WM_MOUSEMOVE, x, y);
    backend_->QueueMouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    backend_->QueueMouse(plat::WM_LBUTTONUP, x, y);
    ASSERT_TRUE(PumpInput());
  }

  // The pixels of the shown frame inside the rectangle.
  std::vector<uint32_t> PixelsIn(const RECT& r) const {
    const plat::NullWindowBackend::Frame shown = backend_->GetFrame();
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) pixels.push_back(shown.At(x, y));
    }
    return pixels;
  }

  testsupport::TempProgramDir dir_;
  FixedTestDisplay display_;
  std::unique_ptr<CFrameProbeApp> app_;
  CProbeWindow* window_ = nullptr;
  CProbeGameFrame* frame_ = nullptr;
  CProbeSubSystem* panel_ = nullptr;
  plat::NullWindowBackend* backend_ = nullptr;
};

TEST_F(FrameProbeTest, TheTableFillsTheFrameButThePanelAtTheRight) {
  RECT table, panel;
  frame_->GetTableView()->GetRect(&table);
  panel_->GetRect(&panel);
  // Inside the title bar and the borders; the maximized side panel of a 1280-wide work area,
  // the splitter strip between the two.
  EXPECT_EQ(table.left, 4);
  EXPECT_EQ(table.top, 25);
  EXPECT_EQ(table.bottom, kHeight - 4);
  EXPECT_EQ(panel.left, table.right + 6);
  EXPECT_EQ(panel.right, kWidth - 4);
  EXPECT_EQ(panel.right - panel.left, 282);
  EXPECT_EQ(app_->GetMainGameView(), frame_->GetTableView());
  EXPECT_EQ(app_->GetSubSystem(), panel_);
  EXPECT_STREQ(panel_->GetName(), "SubSystem");
  // The engine's package first, then those of the game's list that the build made.
  const std::vector<std::string>& loaded = frame_->GetLoadedPackages();
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.front(), "default.lmr");
  for (const std::string& name : loaded) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(VEMO_SKIN_DIR) / plat::GbkToUtf8(name))) << name;
  }

  EXPECT_EQ(backend_->GetFrame().At(300, 200), kTableArgb);
  const std::vector<CEntity*> controls = {panel_->GetListBox(), panel_->GetChatField(),
                                          panel_->GetStartButton(), panel_->GetLeaveButton()};
  for (CEntity* control : controls) {
    EXPECT_GE(control->GetLeft(), panel.left);
    EXPECT_LE(control->GetRight(), panel.right);
    EXPECT_LE(control->GetBottom(), panel.bottom);
    // Drawn: the control's middle is not the panel's colour.
    const uint32_t middle = backend_->GetFrame().At(static_cast<int>(control->GetX()),
                                                    static_cast<int>(control->GetY()));
    EXPECT_NE(middle, Argb(0xE8E4DE)) << control->GetId();
  }
}

TEST_F(FrameProbeTest, SeatCallsDrawTheSeatsAgain) {
  SeatRecord& seat = app_->Seat(1);
  seat.userId = 7;
  seat.chair = 1;
  seat.silver = 250;
  plat::CopyField(seat.name, sizeof seat.name, "p7");
  // Chair 1 sits right of the own chair 0, in the middle of the table's height.
  const RECT plate{kWidth - 240 - 36 - 200, kHeight / 2 - 35, kWidth - 240 - 36, kHeight / 2 + 35};
  const std::vector<uint32_t> empty = PixelsIn(plate);
  frame_->OnPlayerSeated(seat);
  ASSERT_TRUE(Pump([&] { return PixelsIn(plate) != empty; }));
  EXPECT_TRUE(Listed("OnPlayerSeated user=7 chair=1 name=p7"));
}

TEST_F(FrameProbeTest, ThePanelListsWhatTheApplicationSendsIt) {
  ChatBody chat{};
  chat.head.userId = 1001;
  plat::CopyField(chat.text, sizeof chat.text, "大家好<b>");
  SeatRecord& self = app_->Seat(2);
  self.userId = 1001;
  plat::CopyField(self.name, sizeof self.name, "我自己");
  char record[64] = {};
  const int32_t user = 9, kind = 2;
  std::memcpy(record, &user, 4);
  std::memcpy(record + 8, &kind, 4);
  std::strcpy(record + 36, "<c=255>系统");
  // Each is listed as it comes, then the panel writes its line into the chat box.
  const struct {
    int type;
    intptr_t p1;
    const char* line;
    const char* chat;  // null: none
  } kCases[] = {
      {UIMSG_SUBSYS_ADD_NOTICE, reinterpret_cast<intptr_t>(" <c=255>欢迎\r\n"),
       "notice:  <c=255>欢迎\r\n", "chatbox text:  <c=255>欢迎\r\n"},
      {UIMSG_SUBSYS_CHAT_FROM_USER, reinterpret_cast<intptr_t>(&chat), "chat 我自己: 大家好<b>",
       "chatbox view:  <c=16150832>我自己说: <c=4210752>大家好#<b#>\n"},
      {UIMSG_SUBSYS_CHAT_RECORD, reinterpret_cast<intptr_t>(record),
       "record kind=2 user=9: <c=255>系统", "chatbox view: <c=255>系统"},
      {UIMSG_SUBSYS_ADVERT_URL, MakePayload("http://host/advert"), "advert: http://host/advert",
       nullptr},
      {UIMSG_SUBSYS_NOTIFY_TEXT, reinterpret_cast<intptr_t>("<notify>今晚八点"),
       "notify text: <notify>今晚八点", "chatbox long: <notify>今晚八点"},
  };
  for (const auto& c : kCases) {
    const size_t before = Lines().size();
    // The chat notification's length, as the notification handler gives it.
    app_->SendToSubSystemChild(nullptr, c.type, c.p1,
                               c.type == UIMSG_SUBSYS_CHAT_FROM_USER ? sizeof chat : sizeof record);
    const std::vector<std::string> lines = Lines();
    std::vector<std::string> added(lines.begin() + static_cast<ptrdiff_t>(before), lines.end());
    std::vector<std::string> expected{c.line};
    if (c.chat != nullptr) expected.emplace_back(c.chat);
    EXPECT_EQ(added, expected) << c.type;
  }
  // Lines are text in the list, where notices and records are markup: the chat's "<b>" shows.
  std::string shown;
  for (const RichTextNode* n = panel_->GetListBox()->Content().GetFirst(); n; n = n->next) {
    if (!n->IsObject()) shown += n->Text();
  }
  EXPECT_NE(shown.find("大家好<b>"), std::string::npos);
  EXPECT_EQ(shown.find("<c=255>"), std::string::npos);
  EXPECT_NE(shown.find("欢迎"), std::string::npos);
}

// What the probe lists shows in its list, and a notice in the chat box, once drawn.
TEST_F(FrameProbeTest, ListedLinesAndChatNoticesAreDrawn) {
  const auto area = [](CEntity* e) {
    return RECT{static_cast<int32_t>(e->GetLeft()), static_cast<int32_t>(e->GetTop()),
                static_cast<int32_t>(e->GetRight()), static_cast<int32_t>(e->GetBottom())};
  };
  const RECT list = area(panel_->GetListBox());
  const RECT chat = area(panel_->GetChatView());
  const std::vector<uint32_t> list_before = PixelsIn(list), chat_before = PixelsIn(chat);
  for (int i = 0; i < 30; ++i) app_->List().Add("line " + std::to_string(i));
  EXPECT_TRUE(Pump([&] { return PixelsIn(list) != list_before; }));
  app_->AddChatNotice(" <c=255>欢迎\r\n");
  EXPECT_TRUE(Pump([&] { return PixelsIn(chat) != chat_before; }));
}

TEST_F(FrameProbeTest, TheControlsChatStartAndLeaveAndTheEndLeavesAScreenshot) {
  Click(panel_->GetChatField());
  for (char c : std::string("hi")) backend_->QueueInput(plat::WM_CHAR, c, 1);
  backend_->QueueInput(plat::WM_KEYDOWN, plat::VK_RETURN, 1);
  ASSERT_TRUE(PumpInput());
  // No server: the chat is not sent, and the field is empty again.
  EXPECT_TRUE(Listed("SendChat: hi")) << LastLine();
  EXPECT_EQ(panel_->GetChatField()->GetText(), "");

  Click(panel_->GetStartButton());
  EXPECT_EQ(LastLine().rfind("StartGame 0", 0), 0u) << LastLine();

  const plat::HWND window = window_->GetHwnd();
  Click(panel_->GetLeaveButton());
  ASSERT_TRUE(Pump([&] { return !plat::IsWindow(window); }));
  EXPECT_TRUE(Listed("WM_CLOSE"));
  const std::string path = window_->GetScreenshotPath();
  EXPECT_TRUE(Listed("screenshot: " + path)) << LastLine();
  std::ifstream in(path, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &picture));
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  const std::vector<uint8_t> bgra = plat::FrameToBgra(picture, 0);
  const size_t at = (200u * kWidth + 300u) * 4;
  EXPECT_EQ((bgra[at + 2] << 16 | bgra[at + 1] << 8 | bgra[at]), kTableArgb & 0xFFFFFF);
}

TEST(ProbeSeconds, AWholePositiveNumberClosesTheWindowAfterItsSeconds) {
  const struct {
    const char* value;
    int seconds;
  } kCases[] = {{"5", 5}, {"20", 20}, {"0", 0}, {"-3", 0}, {"5s", 0}, {"", 0}, {"x", 0}};
  for (const auto& c : kCases) {
    setenv("VEMO_PROBE_SECONDS", c.value, 1);
    EXPECT_EQ(ProbeSecondsFromEnvironment(), c.seconds) << c.value;
  }
  unsetenv("VEMO_PROBE_SECONDS");
  EXPECT_EQ(ProbeSecondsFromEnvironment(), 0);
}

}  // namespace
