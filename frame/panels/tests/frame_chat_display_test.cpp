// The chat box and the face picker in a real window with the built skins (ctest runs it under
// its own Xvfb): a full chat of the frame's kinds of lines, and the face picker open with a
// face previewed. What the X server shows equals the composed window, which matches its
// golden image; both pictures are written as PNGs to the artifact folder. To regenerate the
// goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 xvfb-run -a build/release/frame_chat_display_test
// and look at them (they are PNGs) before committing them.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/panels/chat_box.h"
#include "frame/panels/face_picker.h"
#include "frame/panels/game_rich_text.h"
#include "frame/util/markup_escape.h"
#include "platform/image/image_files.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/gbk.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/tests/support/wait_until.h"

namespace {

// Rooted in the source tree, so the working directory does not matter and an update run overwrites
// the files kept there.
const std::filesystem::path kGoldens =
    std::filesystem::path(VEMO_SOURCE_DIR) / "frame/panels/tests/golden";

// Exact comparison with a golden PNG; on a mismatch the picture goes to the artifact folder.
::testing::AssertionResult MatchesGoldenPng(const std::vector<uint32_t>& argb, int width,
                                            int height, const std::filesystem::path& golden) {
  // Only the exact value "1" switches to writing. Such a run returns success without comparing
  // anything, so it says nothing about whether the picture is right.
  if (const char* update = std::getenv("VEMO_UPDATE_GOLDENS");
      update && std::string(update) == "1") {
    if (!testsupport::WritePngFile(golden, argb.data(), width, height)) {
      return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    std::cout << "golden written: " << golden.string() << "\n";
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(golden, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  plat::Picture picture;
  // Size and layout are settled before the loop, which indexes the decoded pixels by the length of
  // `argb` at four bytes each. Any mismatch leaves `same` false and the loop does not start.
  bool same = plat::DecodePng(bytes.data(), bytes.size(), &picture) && picture.width == width &&
              picture.height == height && picture.layout == plat::PictureLayout::kBgra;
  for (size_t i = 0; same && i < argb.size(); ++i) {
    // The bytes lie blue, green, red, alpha. Bytes 10 20 30 in hex become 0xFF302010; the golden's
    // own alpha is ignored, so `argb` has to arrive with alpha FF or no pixel can match.
    const uint8_t* p = &picture.pixels[i * 4];
    same = (0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) == argb[i];
  }
  if (same) return ::testing::AssertionSuccess();
  // The golden's stem names the output, so chat_box_full.png yields chat_box_full.actual.png
  // beside the screenshots and the golden stays untouched.
  const std::filesystem::path actual = ArtifactDir() / (golden.stem().string() + ".actual.png");
  testsupport::WritePngFile(actual, argb.data(), width, height);
  return ::testing::AssertionFailure()
         << "the picture differs from " << golden << "\n  actual: " << actual.string();
}

using testsupport::PumpUntil;

// Brings up a real window with the engine's modules and one chat box for each test. A test fills
// the box, then calls Shot, which waits, freezes the animations and returns the composed pixels
// for MatchesGoldenPng.
class ChatDisplayTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 330;

  void SetUp() override {
    // A skip here keeps the test body from running, so a machine without a display reports skipped
    // tests and not failed ones.
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    // The environment is changed before the window is created, since SDL reads its driver choice
    // when it starts up. The capture needs a real X11 window, so a driver forced from outside is
    // removed.
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "none", 1);
    ASSERT_TRUE(host_.Create("聊天", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
    plat::SetMainWindow(&backend_);
    auto* resources = new CResourceModule;
    root_ = new CEntity;
    ASSERT_NE(host_.Start(root_, resources), 0u);
    ASSERT_TRUE(host_.CanDraw());
    for (const char* package :
         {"default.lmr", "聊天框资源包.lmr", "lmface_ruru.lmr", "lmfaces_ruru.lmr"}) {
      // The skin folder is UTF-8 and the package name is GBK, so the name is converted before
      // joining and the whole path is turned to GBK for the loader. Joining them directly would
      // mix two encodings in one string.
      const std::string path = std::string(VEMO_SKIN_DIR) + "/" + plat::GbkToUtf8(package);
      ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(path)), 0) << path;
    }
    paint_ = static_cast<CGdiPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
    // The background has a zero alpha byte, one reason why the comparisons below set alpha to FF
    // first.
    paint_->Clear(0x00E0E8E0);
    box_ = new CChatBox;
    objects_->AddObject(box_, nullptr);
    box_->SetSize(240, 300);
    box_->SetPosition(130, 165);
    box_->Layout();
  }
  // The global main window points at backend_, a member of this fixture. TearDown runs before the
  // members are destroyed, so the pointer is cleared while its target still exists.
  void TearDown() override { plat::SetMainWindow(nullptr); }

  // Every animation held on its first frame, so the picture stays still.
  void StopAnimations() {
    // An object node's code is the id of an inline element, whose client id leads to the picture.
    // Text nodes and other objects are passed over. A client that is no image sprite has its
    // events stopped but has no frame to reset.
    for (const RichTextNode* n = box_->GetView()->Content().GetFirst(); n; n = n->next) {
      if (!n->IsObject()) continue;
      auto* element =
          dynamic_cast<CInlineElement*>(objects_->FindObject(static_cast<int>(n->code)));
      if (element == nullptr) continue;
      box_->StopObjectEvents(element->GetClientId());
      if (auto* picture =
              dynamic_cast<CImageSprite*>(objects_->FindObject(element->GetClientId()))) {
        picture->SetFrame(0);
        picture->Redraw();
      }
    }
    // The picker may not have been made yet, and it may have no preview picture, so both are
    // tested before use.
    if (CFacePicker* picker = box_->GetFacePicker(); picker && picker->GetPreviewPicture()) {
      box_->StopObjectEvents(picker->GetPreviewPicture()->GetId());
      picker->GetPreviewPicture()->SetFrame(0);
      picker->GetPreviewPicture()->Redraw();
    }
  }

  // The window as the X server shows it once it equals the composed picture, written as a
  // PNG; the composed picture.
  std::vector<uint32_t> Shot(const std::string& stem,
                             const std::function<void()>& settled = nullptr) {
    // The redraws the appends asked for come on the engine's timers.
    const uint32_t settle = plat::GetTickCount() + 300;
    // The signed difference keeps the wait right when the tick count wraps. With settle at 0x10
    // and now at 0xFFFFFFF0 the difference is -32, so it goes on waiting; a plain now >= settle
    // would end it at once.
    EXPECT_TRUE(
        PumpUntil([&] { return static_cast<int32_t>(plat::GetTickCount() - settle) >= 0; }));
    // The callback comes before StopAnimations so that a preview it opens is frozen too.
    if (settled) settled();  // after the pointer events the window's first showing brings
    StopAnimations();
    box_->GetView()->Redraw(0);
    objects_->InvalidateAll();
    // This is a pointer to the module's pixels, read afresh on each poll below; the copy is taken
    // only once the wait is over.
    const uint32_t* composed = paint_->GetPresentationPixels();
    std::vector<uint32_t> shown;
    plat::RECT update;
    // Checks in this function are non-fatal because googletest's fatal ones need a void function.
    // A timeout is therefore recorded, and the PNG is still attempted.
    EXPECT_TRUE(PumpUntil([&] {
      // While part of the window still awaits painting, a capture could show old pixels, so
      // pumping goes on.
      if (plat::GetUpdateRect(host_.GetHwnd(), &update)) return false;
      if (!testsupport::CaptureX11Window(backend_.GetX11Window(), kWidth, kHeight, &shown))
        return false;
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != (composed[i] | 0xFF000000u)) return false;
      }
      return true;
    })) << "the window never showed the composed picture";
    const std::filesystem::path path = ArtifactDir() / (stem + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
    std::cout << "screenshot: " << path.string() << "\n";
    // A separate opaque copy, so the caller's picture has the alpha that the golden comparison
    // demands.
    std::vector<uint32_t> opaque(composed, composed + size_t(kWidth) * kHeight);
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    return opaque;
  }

  // Declared before host_, which keeps its address: members are destroyed in reverse order, so the
  // host goes first.
  plat::SdlWindowBackend backend_;
  CLumoraWnd host_{&backend_};
  CEntity* root_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
  CObjectModule* objects_ = nullptr;
  CChatBox* box_ = nullptr;
};

TEST_F(ChatDisplayTest, AFullChat) {
  // Escaped before it is set into its line, so the peer's colour tag and link are drawn as typed
  // while the tags around it stay live.
  const std::string peer = EscapeMarkup("<c=255>看我#有钱<url_text=/,x>", MarkupEscape::kPeerText);
  const std::vector<std::string> lines = {
      " <z=vr系统通知> <c=255>欢迎来到 <s=180,c=255,e=b>新手房间\r\n<> 您的位置：第3桌\r\n",
      " <c=16711680>小明说: <c=8421504>大家好#微笑\n",
      " <m=vrAzurin><c=16711680>阿花说: <c=8421504>" + peer + "\n",
      " <c=32768>我说: 来一局#打牌<><>\r\n",
      " <z=vr系统通知> <c=255>老王<>存入<c=255>500<>两银子到保险箱, 现有<c=255>1200<>两银子 \r\n",
      " <c=16711680>管理员说: <c=255,e=b,s=240>请文明聊天#握手\n",
      " <z=vr系统通知> 截图已保存到<url_text=/tmp/,临时目录>\r\n",
      " <c=16711680>小明说: <c=8421504>#胜利#加油#财神#大哭\n",
      " <c=255>您已经被换到第5桌\r\n",
  };
  // Nine texts with ten line breaks between them, added twice, give at least twenty lines, enough
  // to need the scroll bar checked below.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : lines) box_->AppendText(line.c_str());
  }
  const std::vector<uint32_t> shot = Shot("chat_box_full");
  EXPECT_TRUE(box_->GetView()->IsScrollBarShown()) << "more lines than the view holds";
  EXPECT_TRUE(MatchesGoldenPng(shot, kWidth, kHeight, kGoldens / "chat_box_full.png"));
}

TEST_F(ChatDisplayTest, TheFacePickerOpenWithAPreview) {
  box_->AppendText(" <z=vr系统通知> <c=255>点表情按钮选一个表情\r\n");
  box_->ToggleFacePicker();
  CFacePicker* picker = box_->GetFacePicker();
  ASSERT_NE(picker, nullptr);
  // The previewed cell is column 5 of row 1, face 15 at ten to a row, so more than twenty faces
  // guarantees that it is filled.
  ASSERT_GT(picker->GetFaces().size(), 20u);
  // The position is the centre: 420 - 180 - 2 = 238 across and 330 - 144 - 2 = 184 down, leaving
  // two pixels free at the right and bottom edges.
  picker->SetPosition(kWidth - 360 / 2.0 - 2, kHeight - 288 / 2.0 - 2);
  picker->DrawPage();
  const std::vector<uint32_t> shot = Shot("face_picker_open", [&] {
    // The extra 10 pixels put the point inside the cell and off its border.
    picker->ShowPreview(5 * picker->GetPitch() + 10, 1 * picker->GetPitch() + 10);
  });
  EXPECT_TRUE(picker->GetPreviewCanvas()->IsShown());
  EXPECT_TRUE(MatchesGoldenPng(shot, kWidth, kHeight, kGoldens / "face_picker_open.png"));
}

}  // namespace
