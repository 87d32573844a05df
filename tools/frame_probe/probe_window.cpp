/*
 * Drives the probe's main window from outside and records how it ends. OnCreate can start a thread
 * that reads steps from a pipe and a timer that closes the window. The thread touches no controls:
 * it posts complete lines to the window, WindowProc takes them on the window's own thread, and
 * OnInputLine turns them into presses, clicks or typed keys. OnDestroy joins the thread and saves
 * the last frame before the base class tears the window down.
 */
#include "tools/frame_probe/probe_window.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/gamecore/engine_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "platform/image/image_files.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/gbk.h"
#include "platform/window/virtual_keys.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/image_button.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/panels/match_list.h"
#include "tools/frame_probe/probe_clock.h"
#include "tools/frame_probe/probe_game_frame.h"
#include "tools/frame_probe/probe_safe_box_steps.h"
#include "tools/frame_probe/probe_sub_system.h"

namespace {

constexpr int kMaxProbeSeconds = 24 * 3600;

// The picture of width x height pixels (0xAARRGGBB, rows top first) as an opaque PNG.
std::vector<uint8_t> OpaquePng(const uint32_t* pixels, int width, int height) {
  plat::Picture picture;
  // An empty result means failure; WriteScreenshot reports it as a file that cannot be written.
  if (!plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra)) return {};
  // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A, which is the kBgra layout,
  // so the rows can be copied in one piece.
  std::memcpy(picture.pixels.get(), pixels, picture.pixel_bytes);
  picture.alpha = false;  // what was never drawn on is black, not see-through
  return plat::EncodePng(picture);
}

}  // namespace

int ProbeSecondsFromEnvironment() {
  const char* text = std::getenv("VEMO_PROBE_SECONDS");
  if (text == nullptr || *text == 0) return 0;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  // The whole text must be a number from 1 to 86400: "12" gives 12, while "12s", "0" and "90000"
  // give 0. A number too big for long is clamped by strtol and fails the upper bound.
  if (*end != 0 || seconds < 1 || seconds > kMaxProbeSeconds) return 0;
  return static_cast<int>(seconds);
}

CProbeWindow::CProbeWindow(plat::WindowBackend* backend, ProbeList& list)
    : CGameFrameWnd(backend), list_(list) {}

// Destroying a std::thread that is still joinable ends the program, so the join must also happen
// when OnDestroy never ran.
CProbeWindow::~CProbeWindow() { StopInput(); }

// May be called twice: after the first join the thread is no longer joinable. The wait is about
// one poll timeout, 100 ms, at most when the pipe is idle.
void CProbeWindow::StopInput() {
  stopInput_ = true;
  if (input_.joinable()) input_.join();
}

void CProbeWindow::ReadInput(int fd, plat::HWND window) {
  std::string pending;
  char buffer[512];
  while (!stopInput_) {
    pollfd in{fd, POLLIN, 0};
    // The timeout lets the loop look at stopInput_ again even when nothing is ever written.
    const int ready = ::poll(&in, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0 || (in.revents & POLLIN) == 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the steps ended
    pending.append(buffer, static_cast<size_t>(n));
    // One read may bring several lines or part of one. "chat a\nski" posts "chat a" and keeps
    // "ski" until its newline arrives.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      auto line = std::make_unique<std::string>(pending.substr(0, end));
      pending.erase(0, end + 1);
      // The message carries the string itself; WindowProc takes it back with TakePayload.
      plat::PostMessage(window, WM_PROBE_INPUT, line);
    }
  }
  ::close(fd);
}

namespace {

// The match list's block of that index (0: the first row), clicked as a press on it.
void ClickMatchListBlock(CGameFrame& frame, int index) {
  auto* bar = dynamic_cast<CMatchListBar*>(frame.FindObjectByName("MatchListBar"));
  CMatchListView* view = bar != nullptr ? bar->GetListView() : nullptr;
  if (view == nullptr) return;
  for (int i = 0, blocks = 0; i < view->GetNodeCount(); ++i) {
    const RichTextNode* node = view->Content().NodeAt(i);
    // The counter rises only for object nodes, since || stops before it for the others. With text,
    // object, text, object, index 1 picks the fourth node; an index past the last block clicks
    // nothing.
    if (node == nullptr || !node->IsObject() || blocks++ != index) continue;
    view->SendMessage(
        MakeObjectMessage(view->GetId(), UIMSG_LIST_CLICK, static_cast<intptr_t>(node->code)));
    return;
  }
}

}  // namespace

void CProbeWindow::OnInputLine(const std::string& line) {
  // Steps arrive as UTF-8, but the list and the chat field work with GBK. The ASCII step names are
  // the same in both.
  const std::string gbk = plat::Utf8ToGbk(line);
  list_.Add("step: " + gbk);
  auto* frame = dynamic_cast<CProbeGameFrame*>(GetGameFrame());
  CProbeSubSystem* panel = frame != nullptr ? frame->GetSidePanel() : nullptr;
  CEditBox* field = panel != nullptr ? panel->GetChatField() : nullptr;
  // rfind with position 0 is a prefix test. The frame may be null here, unlike in the steps below
  // that check it.
  if (gbk.rfind("safebox ", 0) == 0) return RunSafeBoxStep(frame, gbk.substr(8), list_);
  // The tournament's sign-up and give-up buttons, as a press on them; the result dialog's
  // award and exchange buttons, as their clicks; a row of the match list, as a press on it.
  if (frame != nullptr && (gbk == "signup" || gbk == "giveup")) {
    gbk == "signup" ? frame->SignUp() : frame->GiveUp();
    return;
  }
  if (frame != nullptr && (gbk == "award" || gbk == "exchange")) {
    const int32_t type = gbk == "award" ? UIMSG_FRAME_AWARD : UIMSG_FRAME_EXCHANGE;
    frame->SendMessage(MakeObjectMessage(frame->GetId(), type));
    return;
  }
  if (frame != nullptr && gbk.rfind("listclick ", 0) == 0) {
    // The offset skips "listclick "; atoi turns a text that is no number into 0, the first row.
    ClickMatchListBlock(*frame, std::atoi(gbk.c_str() + 10));
    return;
  }
  // Which of the tournament's items are shown.
  if (frame != nullptr && gbk == "matchitems") {
    const auto shown = [](const CEntity* item) { return item != nullptr && item->IsShown(); };
    list_.Printf("match items: waiting=%d banner=%d rest=%d result=%d",
                 shown(frame->GetWaitingSprite()), shown(frame->GetBannerSprite()),
                 shown(frame->GetRestTablesText()), shown(frame->GetResultDialog()));
    return;
  }
  // The result dialog's close button, as its click.
  if (frame != nullptr && gbk == "resultclose") {
    CImageButton* close = frame->GetResultCloseButton();
    if (close != nullptr && close->IsShown()) close->Click();
    return;
  }
  // The probe's clock jumps ahead (VEMO_PROBE_FAKE_CLOCK). An engine frame first: what was
  // started before the step counts its time from before the jump.
  if (gbk.rfind("skip ", 0) == 0) {
    RunFrame();
    const long ms = std::strtol(gbk.c_str() + 5, nullptr, 10);
    // The upper bound is 86,400,000 ms, one day, so the cast to 32 bits loses nothing.
    if (ms <= 0 || ms > kMaxProbeSeconds * 1000L || !CProbeClock::Skip(static_cast<uint32_t>(ms))) {
      list_.Add("skip: no probe clock or not a time");
    }
    return;
  }
  // Unknown steps end here too: they have been listed and do nothing else.
  if (gbk.rfind("chat ", 0) != 0 || field == nullptr) return;
  // Typed as keys: the field takes the focus, then the characters and Enter come in order.
  field->SetFocus();
  for (const char c : gbk.substr(5)) {
    // The cast keeps GBK bytes positive: 0xC4 must arrive as 196, not -60 where char is signed. A
    // two-byte character is sent as two messages, lead byte first.
    plat::PostMessage(GetHwnd(), plat::WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // Queued behind the characters, so Enter finds the complete text in the field.
  plat::PostMessage(GetHwnd(), plat::WM_KEYDOWN, plat::VK_RETURN, 1);
}

plat::LRESULT CProbeWindow::WindowProc(plat::MSG& msg) {
  if (msg.message == WM_PROBE_INPUT) {
    if (auto line = plat::TakePayload<std::string>(msg)) OnInputLine(*line);
    return 0;
  }
  return CGameFrameWnd::WindowProc(msg);
}

int CProbeWindow::OnCreate() {
  const int result = CGameFrameWnd::OnCreate();
  // A failed creation starts neither thread nor timer.
  if (result == -1) return result;
  if (const char* steps = std::getenv("VEMO_E2E_STEPS"); steps != nullptr && *steps != 0) {
    // Without O_NONBLOCK, opening a pipe for reading would hang the window's creation until
    // someone opened it for writing.
    const int fd = ::open(steps, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The handle is fetched on this thread and passed by value, so the reader need not ask the
    // window for it.
    if (fd >= 0) input_ = std::thread([this, fd, window = GetHwnd()] { ReadInput(fd, window); });
  }
  if (const int seconds = ProbeSecondsFromEnvironment()) {
    list_.Printf("closing after %d s", seconds);
    // At most 86,400 s * 1000, well within 32 bits. The callback kills the timer first, so the
    // close is posted once.
    plat::SetTimer(GetHwnd(), TIMER_PROBE_CLOSE, static_cast<uint32_t>(seconds) * 1000,
                   [](plat::HWND hwnd, plat::UINT, uintptr_t id, uint32_t) {
                     plat::KillTimer(hwnd, id);
                     plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
                   });
  }
  return result;
}

void CProbeWindow::OnClose() {
  // Returning without the base class is what keeps the window open; the close is still listed.
  if (ProbeStaysAtTable()) {
    list_.Add("WM_CLOSE (staying)");
    return;
  }
  list_.Add("WM_CLOSE");
  CGameFrameWnd::OnClose();
}

void CProbeWindow::OnDestroy() {
  // The reader stops first, so it posts no more lines to a window that is going away.
  StopInput();
  WriteScreenshot();
  CGameFrameWnd::OnDestroy();
}

void CProbeWindow::WriteScreenshot() {
  const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
  auto* paint = dynamic_cast<CGdiPaintModule*>(GetCore().GetModule(MODULE_ID_PAINT));
  if (folder == nullptr || *folder == 0 || paint == nullptr) return;
  const int width = paint->GetWidth();
  const int height = paint->GetHeight();
  if (width <= 0 || height <= 0 || paint->GetPresentationPixels() == nullptr) return;
  const std::vector<uint8_t> png = OpaquePng(paint->GetPresentationPixels(), width, height);
  // The process id keeps probes that share a folder from overwriting each other's picture.
  const std::filesystem::path path =
      std::filesystem::path(folder) / ("vemo-frame-" + std::to_string(::getpid()) + ".png");
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closed before the check, because buffered bytes may fail to reach the disk only at this point.
  out.close();
  if (png.empty() || !out) {
    list_.Add("screenshot: cannot be written to " + plat::Utf8ToGbk(path.string()));
    return;
  }
  // Set only after a complete write, so a path here means there is a picture.
  screenshot_ = path.string();
  list_.AddToOutput("screenshot: " + plat::Utf8ToGbk(screenshot_));
}
