#include "tools/frame_probe/probe_window.h"

#include <unistd.h>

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

namespace {

constexpr int kMaxProbeSeconds = 24 * 3600;

// The picture of width x height pixels (0xAARRGGBB, rows top first) as an opaque PNG.
std::vector<uint8_t> OpaquePng(const uint32_t* pixels, int width, int height) {
  plat::Picture picture;
  if (!plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra)) return {};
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
  if (*end != 0 || seconds < 1 || seconds > kMaxProbeSeconds) return 0;
  return static_cast<int>(seconds);
}

CProbeWindow::CProbeWindow(plat::WindowBackend* backend, ProbeList& list)
    : CGameFrameWnd(backend), list_(list) {}

int CProbeWindow::OnCreate() {
  const int result = CGameFrameWnd::OnCreate();
  if (result == -1) return result;
  if (const int seconds = ProbeSecondsFromEnvironment()) {
    list_.Printf("closing after %d s", seconds);
    plat::SetTimer(GetHwnd(), TIMER_PROBE_CLOSE, static_cast<uint32_t>(seconds) * 1000,
                   [](plat::HWND hwnd, plat::UINT, uintptr_t id, uint32_t) {
                     plat::KillTimer(hwnd, id);
                     plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
                   });
  }
  return result;
}

void CProbeWindow::OnClose() {
  list_.Add("WM_CLOSE");
  CGameFrameWnd::OnClose();
}

void CProbeWindow::OnDestroy() {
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
  const std::filesystem::path path =
      std::filesystem::path(folder) / ("vemo-frame-" + std::to_string(::getpid()) + ".png");
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (png.empty() || !out) {
    list_.Add("screenshot: cannot be written to " + plat::Utf8ToGbk(path.string()));
    return;
  }
  screenshot_ = path.string();
  list_.AddToOutput("screenshot: " + plat::Utf8ToGbk(screenshot_));
}
