/*
 * Runs a small window from a pixel buffer held in memory. Open ties a message-core window to a
 * backend and requests the first paint; each WM_PAINT then calls the derived class's Paint, which
 * draws into pixels_, and Present, which hands that buffer to the backend. Other messages go to
 * OnWindowMessage first and to the default handling if it declines. The backend factory and the
 * shown hook are shared by all small windows, so they must be set before the window they are meant
 * for opens.
 */
#include "frame/ui/small_window.h"

#include <algorithm>
#include <cstring>

#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

// A static inside a function is built on first use, so the setter works even when called during
// another file's static initialisation. ShownHook does the same.
SmallWindowBackendFactory& Factory() {
  static SmallWindowBackendFactory factory;
  return factory;
}

SmallWindowShownHook& ShownHook() {
  static SmallWindowShownHook hook;
  return hook;
}

// A factory that is set takes precedence, even when the null window is requested. A null result,
// from the factory too, makes Open return false.
std::unique_ptr<plat::WindowBackend> MakeBackend() {
  if (Factory()) return Factory()();
  if (plat::IsNullWindowRequested()) return nullptr;
  return std::make_unique<plat::SdlWindowBackend>();
}

}  // namespace

void SetSmallWindowBackendFactory(SmallWindowBackendFactory factory) {
  Factory() = std::move(factory);
}

void SetSmallWindowShownHook(SmallWindowShownHook hook) { ShownHook() = std::move(hook); }

CSmallWindow::CSmallWindow() { text_.Create(); }

CSmallWindow::~CSmallWindow() { Close(); }

// Opening again first closes the old window. The message window comes before the backend because
// the backend opens on its handle. The handler captures this, so the object must stay at its
// address while the window exists.
bool CSmallWindow::Open(const Options& options) {
  Close();
  std::unique_ptr<plat::WindowBackend> backend = MakeBackend();
  if (backend == nullptr) return false;
  hwnd_ = plat::CreateWindow([this](plat::MSG& msg) { return Proc(this, msg); });
  plat::WindowOptions window;
  window.title = options.title;
  window.width = options.width;
  window.height = options.height;
  window.resizable = false;
  window.borderless = options.borderless;
  window.always_on_top = options.always_on_top;
  window.skip_taskbar = true;
  window.no_activate = options.no_activate;
  window.placement = plat::WindowOptions::Placement::kCentred;
  // An owner without a backend of its own has no window to be modal for, so it is left out.
  if (plat::FindWindowBackend(options.owner) != nullptr) window.modal_for = options.owner;
  if (!backend->Open(hwnd_, window)) {
    plat::DestroyWindow(hwnd_);
    hwnd_ = plat::kNoWindow;
    return false;
  }
  // Stored only after the backend has opened, so IsOpen never reports a half-opened window and an
  // earlier paint message draws nothing.
  backend_ = std::move(backend);
  width_ = options.width;
  height_ = options.height;
  shown_ = false;
  // Four zero bytes a pixel, 120000 for 300 x 100. The size must match width_ and height_, which
  // the drawing methods clip against.
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  plat::InvalidateRect(hwnd_, nullptr);
  return true;
}

// Can be called repeatedly, also when nothing is open. The backend goes before the window whose
// handle it uses. The pixels and sizes stay until the next Open.
void CSmallWindow::Close() {
  if (backend_ != nullptr) {
    backend_->Close();
    backend_.reset();
  }
  if (hwnd_ != plat::kNoWindow) {
    plat::DestroyWindow(hwnd_);
    hwnd_ = plat::kNoWindow;
  }
}

plat::LRESULT CSmallWindow::Proc(CSmallWindow* self, plat::MSG& msg) {
  if (msg.message == plat::WM_PAINT) {
    if (self->backend_ != nullptr) {
      self->Paint();
      self->Present();
    }
    // Done without a backend too, so that the paint request does not stay pending.
    plat::ValidateRect(msg.hwnd, nullptr);
    if (self->backend_ != nullptr && !self->shown_) {
      // Set before the hook runs, so a paint dispatched from within the hook does not call it a
      // second time.
      self->shown_ = true;
      if (ShownHook()) ShownHook()(*self);
    }
    return 0;
  }
  if (self->OnWindowMessage(msg)) return 0;
  return plat::DefWindowProc(msg);
}

bool CSmallWindow::OnWindowMessage(plat::MSG& /*msg*/) { return false; }

void CSmallWindow::Fill(uint32_t colour) { FillRect(0, 0, width_, height_, colour); }

// Right and bottom are exclusive, and the part outside the surface is cut off; an empty or
// reversed rectangle draws nothing. The colour's high byte is stored first: 0xD77800 becomes D7,
// 78, 00 and an opaque FF.
void CSmallWindow::FillRect(int left, int top, int right, int bottom, uint32_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  const uint8_t bgra[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour), 0xFF};
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = pixels_.data() + (static_cast<size_t>(y) * width_ + left) * 4;
    for (int x = left; x < right; ++x, row += 4) std::memcpy(row, bgra, 4);
  }
}

// Four strips one pixel thick, all inside the rectangle: with left 60 and right 140 the upright
// edges are columns 60 and 139.
void CSmallWindow::FrameRect(int left, int top, int right, int bottom, uint32_t colour) {
  FillRect(left, top, right, top + 1, colour);
  FillRect(left, bottom - 1, right, bottom, colour);
  FillRect(left, top, left + 1, bottom, colour);
  FillRect(right - 1, top, right, bottom, colour);
}

void CSmallWindow::FillCircle(int cx, int cy, int radius, uint32_t colour) {
  // 4 x 4 samples a pixel, in eighths of a pixel from the centre of (cx, cy); an edge pixel
  // takes the colour by the share of its samples inside.
  constexpr int kSamples = 4;
  // The disc reaches half a pixel past the radius. For radius 16 the limit is 132: the outermost
  // sample at x offset 16 is at 131, while offset 17 would begin at 133, so the loops' bounds miss
  // nothing.
  const int outer = 8 * radius + 4;
  const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour)};
  for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, height_ - 1); ++y) {
    for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, width_ - 1); ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        const int dy = (y - cy) * 8 + 2 * sy - 3;
        for (int sx = 0; sx < kSamples; ++sx) {
          const int dx = (x - cx) * 8 + 2 * sx - 3;
          if (dx * dx + dy * dy <= outer * outer) ++inside;
        }
      }
      if (inside == 0) continue;
      uint8_t* pixel = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
      constexpr int kAll = kSamples * kSamples;
      for (int c = 0; c < 3; ++c) {
        // Mixes by coverage, with kAll / 2 for rounding: 8 of 16 samples of 255 over 0 give (2040
        // + 8) / 16 = 128. The old pixel shows through, so the background must be drawn first.
        pixel[c] =
            static_cast<uint8_t>((bgr[c] * inside + pixel[c] * (kAll - inside) + kAll / 2) / kAll);
      }
      pixel[3] = 0xFF;
    }
  }
}

void CSmallWindow::DrawText(int x, int y, const char* text, int size, uint32_t colour, int weight) {
  // The surface is empty until the first successful Open.
  if (text == nullptr || pixels_.empty()) return;
  RenderText(pixels_.data(), width_, height_, x, y, text, size, colour, weight, false);
}

// Takes the buffer as a parameter so that it can draw on the whole surface or on DrawTextIn's
// copy. The lock spans style, font and drawing, because the drawing depends on the settings made
// just before it.
void CSmallWindow::RenderText(uint8_t* pixels, int width, int height, int x, int y,
                              const char* text, int size, uint32_t colour, int weight, bool wrap) {
  TextStyle style;
  plat::CopyField(style.face, sizeof style.face, "宋体");
  style.color = colour & 0xFFFFFF;
  style.size = size;
  style.advance = size;
  style.weight = weight;
  style.wrap = wrap ? 1 : 0;
  style.alpha = 255;
  text_.Lock();
  text_.SetStyle(style);
  text_.SetFont(size, weight, "宋体", 0, 0);
  text_.DrawTaggedText(pixels, width, height, x, y, text);
  text_.Unlock();
}

void CSmallWindow::DrawTextIn(const plat::RECT& box, const char* text, int size, uint32_t colour,
                              int weight) {
  const int left = std::max(box.left, 0);
  const int top = std::max(box.top, 0);
  const int right = std::min(box.right, width_);
  const int bottom = std::min(box.bottom, height_);
  // Checked after clipping, so a box wholly outside the surface stops here before its size is
  // used.
  if (text == nullptr || left >= right || top >= bottom) return;
  // Drawn on a copy of the box's pixels, so the wrapping and the cut follow its edges.
  const int w = right - left;
  const int h = bottom - top;
  std::vector<uint8_t> part(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The copy starts with the present pixels, so the background remains behind the text when the
    // part is written back.
    std::memcpy(&part[static_cast<size_t>(y) * w * 4],
                &pixels_[(static_cast<size_t>(top + y) * width_ + left) * 4],
                static_cast<size_t>(w) * 4);
  }
  RenderText(part.data(), w, h, 0, 0, text, size, colour, weight, true);
  for (int y = 0; y < h; ++y) {
    std::memcpy(&pixels_[(static_cast<size_t>(top + y) * width_ + left) * 4],
                &part[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
  }
}

void CSmallWindow::StretchPicture(const uint8_t* bgra, int width, int height,
                                  const plat::RECT& to) {
  const int dw = to.right - to.left;
  const int dh = to.bottom - to.top;
  if (bgra == nullptr || width <= 0 || height <= 0 || dw <= 0 || dh <= 0) return;
  for (int y = std::max(to.top, 0); y < std::min(to.bottom, height_); ++y) {
    // Scales by whole-number division: 4 source rows over 8 give row 0 for y offsets 0 and 1, and
    // row 3 for 7. The offset stays below dh, so sy stays below height. Clipping limits only the
    // loop, so a picture partly outside keeps its scale. The 64-bit product avoids overflow.
    const int sy = static_cast<int>(static_cast<int64_t>(y - to.top) * height / dh);
    for (int x = std::max(to.left, 0); x < std::min(to.right, width_); ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x - to.left) * width / dw);
      uint8_t* out = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
      // Copies only the three colour bytes; the picture's alpha is ignored and the result is
      // opaque.
      std::memcpy(out, &bgra[(static_cast<size_t>(sy) * width + sx) * 4], 3);
      out[3] = 0xFF;
    }
  }
}

int CSmallWindow::TextWidth(const char* text, int size) {
  int width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // A high byte pairs with the next one unless the text ends there, so the loop never steps over
    // the terminator. At size 12, one two-byte character and "(N)" give 12 + 3 * 6 = 30. The text
    // must not be null.
    if (*p > 128 && p[1] != 0) {
      width += size;
      ++p;
    } else {
      width += (size + 1) / 2;
    }
  }
  return width;
}

void CSmallWindow::Present() {
  if (backend_ == nullptr) return;
  plat::FrameView frame;
  // The frame points into pixels_ and has no copy of its own; rows follow each other without
  // padding.
  frame.pixels = pixels_.data();
  frame.width = width_;
  frame.height = height_;
  frame.stride = static_cast<size_t>(width_) * 4;
  frame.bytes_per_pixel = 4;
  backend_->Present(frame, nullptr, 0);
}
