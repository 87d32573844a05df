/*
 * Takes the X server's desktop if the main window is an X11 one or there is no main window, and
 * otherwise, or if that fails, converts the main window's frame to a bitmap. The output is reset
 * before the second attempt, so nothing of a failed one remains.
 */
#include "platform/window/desktop_capture.h"

#include "platform/window/main_window.h"
#include "platform/window/x11_desktop.h"

namespace plat {
namespace {

// The main window's picture as a 32-bit bitmap.
bool CaptureMainWindow(DesktopBits* out) {
  WindowBackend* main = GetMainWindow();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  if (main == nullptr || !main->ReadFrame(&pixels, &width, &height) || width <= 0 || height <= 0) {
    return false;
  }
  out->width = width;
  out->height = height;
  out->bits_per_pixel = 32;
  out->bytes_per_row = DesktopRowBytes(width, 32);
  out->bits.assign(out->bytes_per_row * height, 0);
  for (int y = 0; y < height; ++y) {
    // The frame's top row goes to the last bitmap row. The fourth byte keeps the 0 from assign.
    uint8_t* row = out->bits.data() + out->bytes_per_row * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row[x * 4] = static_cast<uint8_t>(p);
      row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  return true;
}

}  // namespace

size_t DesktopRowBytes(int width, int bits_per_pixel) {
  // Rounds up to whole 32-bit words: 3 pixels of 16 bits give (48 + 31) / 32 = 2 words, 8 bytes.
  return (static_cast<size_t>(width) * bits_per_pixel + 31) / 32 * 4;
}

bool CaptureDesktop(DesktopBits* out) {
  *out = DesktopBits{};
  WindowBackend* main = GetMainWindow();
  if ((main == nullptr || main->GetX11Window() != 0) && CaptureX11Desktop(out)) return true;
  *out = DesktopBits{};
  return CaptureMainWindow(out);
}

}  // namespace plat
