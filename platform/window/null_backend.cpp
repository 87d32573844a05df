/*
 * A window backend without a screen: frames are kept in memory, and input comes from a script of
 * queued messages. A thread's windows share one Hub, the thread's input source, which hands out
 * the oldest message that is due. Shared state is guarded by NullLock; methods ending in Locked
 * expect it held, and as it is not recursive they must not call those that take it. Open joins the
 * calling thread's hub and Close leaves it, so both belong on the same thread.
 */
#include "platform/window/null_backend.h"

#include <algorithm>
#include <condition_variable>  // also std::chrono clocks
#include <mutex>

#include "platform/msg/message_core.h"
#include "platform/time/clock.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/wait_cursor.h"

namespace plat {
namespace {

// Longest single wait while scripted input waits for its tick, so a FakeClock moved by the
// test is noticed.
constexpr uint32_t kTickWaitSlice = 20;

// One lock for every null backend and hub, so a thread's input source reads the scripts of
// all its windows together. Never destroyed, as threads ending at exit may still take it.
std::mutex& NullLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Numbers the queued inputs across all windows, which lets the hub tell which of two was queued
// first.
uint64_t g_last_order = 0;  // NullLock

// An area wholly outside becomes empty instead of inverted: left 50, right 60 at width 40 gives
// right 40, raised back to 50.
RECT Clip(const RECT& r, int width, int height) {
  RECT c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
         std::min(r.bottom, height)};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// One pixel of a frame as 0xAARRGGBB.
uint32_t ReadPixel(const uint8_t* p, int bytes_per_pixel) {
  switch (bytes_per_pixel) {
    case 2: {
      const uint32_t w = p[0] | p[1] << 8;
      // Red and blue have 5 bits, green 6. The top bits are repeated in the low ones so that full
      // stays full: 31 becomes 248 | 7 = 255.
      const uint32_t r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, b = w & 0x1F;
      return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case 3:
      return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    // Other sizes are read as four bytes, with the alpha taken from the frame as it is.
    default:
      return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
}

// Where a window of these options opens on the desktop.
void PlaceOnDesktop(const WindowOptions& options, int* left, int* top) {
  // Centring uses the work area, not the screen: width 400 between 0 and 1280 gives left 440. A
  // window larger than the area starts outside it by half the excess.
  const RECT work = GetDisplayInfo().work_area;
  switch (options.placement) {
    case WindowOptions::Placement::kAt:
      *left = options.x;
      *top = options.y;
      return;
    case WindowOptions::Placement::kCentred:
      *left = work.left + (work.right - work.left - options.width) / 2;
      *top = work.top + (work.bottom - work.top - options.height) / 2;
      return;
    case WindowOptions::Placement::kSystem:
      *left = work.left;
      *top = work.top;
      return;
  }
}

}  // namespace

// The input source of a thread with null windows: their scripted input, oldest first.
class NullWindowBackend::Hub final : public InputSource {
 public:
  // The calling thread's hub, made and attached to the thread with its first window.
  static Hub* OfThisThread() {
    // A reference to the thread's slot, so the assignment below is what later calls find.
    Hub*& hub = ThisThread();
    if (!hub) {
      hub = new Hub;
      SetThreadInputSource(hub);
    }
    return hub;
  }

  void AddLocked(NullWindowBackend* window) { windows_.push_back(window); }
  // UI thread, the lock not held: the last window to go detaches and deletes the hub.
  void Remove(NullWindowBackend* window) {
    cursor_.Forget(window);
    {
      std::lock_guard<std::mutex> lock(NullLock());
      std::erase(windows_, window);
      if (!windows_.empty()) return;
    }
    // The thread must let go of the hub before it is deleted, and the cleared slot makes the next
    // Open build a new one. The guard's block has ended by now, and no member may be touched after
    // the delete.
    SetThreadInputSource(nullptr);
    ThisThread() = nullptr;
    delete this;
  }

  // woken_ remembers a wake that comes while nobody waits, so the next WaitInput returns at once.
  // NotifyLocked only makes a waiter test its condition again.
  void SignalLocked() {
    woken_ = true;
    cv_.notify_all();
  }
  void NotifyLocked() { cv_.notify_all(); }

  bool PollInput(MSG* out) override {
    std::lock_guard<std::mutex> lock(NullLock());
    const uint32_t now = GetTickCount();
    NullWindowBackend* first = nullptr;
    // Only the head of each script is looked at, so an input waiting for its tick holds back those
    // behind it in its own window but not in others. Of the due heads the lowest order wins: 3
    // goes before 5, whatever their ticks.
    for (NullWindowBackend* window : windows_) {
      if (!window->HeadDueLocked(now)) continue;
      if (!first || window->script_.front().order < first->script_.front().order) first = window;
    }
    if (!first) return false;
    first->TakeHeadLocked(out);
    return true;
  }

  void WaitInput(uint32_t timeout_ms) override {
    std::unique_lock<std::mutex> lock(NullLock());
    const uint32_t now = GetTickCount();
    // Nothing notifies cv_ when a tick is reached, so a head that is not yet due shortens the
    // wait: 500 ms becomes 20. The call can therefore return with nothing to poll, and the caller
    // has to come round again.
    for (const NullWindowBackend* window : windows_) {
      if (!window->script_.empty() && !window->HeadDueLocked(now)) {
        timeout_ms = std::min(timeout_ms, kTickWaitSlice);
      }
    }
    // Tested under the lock before sleeping as well as after a notify, so input queued before the
    // wait is not missed.
    auto ready = [&] {
      const uint32_t tick = GetTickCount();
      return woken_ || std::any_of(windows_.begin(), windows_.end(),
                                   [&](const auto* window) { return window->HeadDueLocked(tick); });
    };
    if (timeout_ms == kWaitForever) {
      cv_.wait(lock, ready);
    } else {
      cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
    }
    // One wait uses up the wake, even if input or the timeout ended it.
    woken_ = false;
  }

  void Wake() override {
    std::lock_guard<std::mutex> lock(NullLock());
    SignalLocked();
  }

  void ShowWaitCursor(bool wait) override {
    std::vector<WindowBackend*> windows;
    {
      // The list is copied and the lock dropped before Show gets the windows, because backend
      // methods such as SetCursor take NullLock themselves.
      std::lock_guard<std::mutex> lock(NullLock());
      windows.assign(windows_.begin(), windows_.end());
    }
    cursor_.Show(wait, windows);
  }

 private:
  static Hub*& ThisThread() {
    thread_local Hub* hub = nullptr;
    return hub;
  }

  std::condition_variable cv_;               // with NullLock
  bool woken_ = false;                       // NullLock
  std::vector<NullWindowBackend*> windows_;  // NullLock; changed on the hub's thread only
  WaitCursor cursor_;                        // the hub's thread only
};

NullWindowBackend::~NullWindowBackend() { Close(); }

bool NullWindowBackend::Open(HWND hwnd, const WindowOptions& options) {
  // Refuses a second Open without a Close between them, a handle that is no window and an empty
  // size, before anything has changed.
  if (IsOpen() || !IsWindow(hwnd) || options.width <= 0 || options.height <= 0) return false;
  Hub* hub = Hub::OfThisThread();
  {
    std::lock_guard<std::mutex> lock(NullLock());
    open_ = true;
    hub_ = hub;
    hwnd_ = hwnd;
    options_ = options;
    title_ = options.title;
    width_ = options.width;
    height_ = options.height;
    PlaceOnDesktop(options, &left_, &top_);
    minimised_ = false;
    focus_ = true;
    ResizeFrameLocked(width_, height_);
    hub->AddLocked(this);
  }
  // Done after NullLock is released, so the registry's mutex is not nested inside it.
  RegisterWindowBackend(hwnd, this);
  return true;
}

void NullWindowBackend::Close() {
  Hub* hub = nullptr;
  {
    std::lock_guard<std::mutex> lock(NullLock());
    // A repeated call ends here, so the destructor may follow an explicit Close.
    if (!open_) return;
    open_ = false;
    // The hub is taken out under the lock but called after it, since Remove locks NullLock itself
    // and may delete the hub. Title, frame and counts are left alone and can still be read after
    // closing.
    hub = hub_;
    hub_ = nullptr;
    script_.clear();
    capture_ = false;
    text_input_ = false;
  }
  hub->Remove(this);
  UnregisterWindowBackend(this);
}

bool NullWindowBackend::IsOpen() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return open_;
}

HWND NullWindowBackend::GetWindow() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return hwnd_;
}

void NullWindowBackend::SetTitle(std::string_view gbk_title) {
  std::lock_guard<std::mutex> lock(NullLock());
  title_ = std::string(gbk_title);
}

// A minimised window reports 0 by 0, while width_ and height_ keep the size to restore.
void NullWindowBackend::GetClientSize(int* width, int* height) const {
  std::lock_guard<std::mutex> lock(NullLock());
  *width = minimised_ ? 0 : width_;
  *height = minimised_ ? 0 : height_;
}

void NullWindowBackend::Present(const FrameView& frame, const RECT* dirty, size_t dirty_count) {
  std::lock_guard<std::mutex> lock(NullLock());
  if (!open_ || !frame.pixels) return;
  // Limits the copy to what both frames have, so a frame drawn for the size before a resize stays
  // inside both buffers.
  const int w = std::min(frame.width, frame_.width);
  const int h = std::min(frame.height, frame_.height);
  const RECT whole{0, 0, w, h};
  last_dirty_.clear();
  // Without dirty rectangles the loop still runs once, for the whole area. last_dirty_ gets the
  // clipped rectangles, not the ones passed in.
  for (size_t i = 0; i < std::max<size_t>(dirty_count, 1); ++i) {
    const RECT area = Clip(dirty_count ? dirty[i] : whole, w, h);
    last_dirty_.push_back(area);
    for (int y = area.top; y < area.bottom; ++y) {
      const uint8_t* src = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int x = area.left; x < area.right; ++x) {
        frame_.pixels[static_cast<size_t>(y) * frame_.width + x] =
            ReadPixel(src + static_cast<size_t>(x) * frame.bytes_per_pixel, frame.bytes_per_pixel);
      }
    }
  }
  ++present_count_;
}

int NullWindowBackend::GetScreenDepth() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return screen_depth_;
}

void NullWindowBackend::SetScreenDepth(int bits) {
  std::lock_guard<std::mutex> lock(NullLock());
  screen_depth_ = bits;
}

void NullWindowBackend::Flash() {
  std::lock_guard<std::mutex> lock(NullLock());
  ++flash_count_;
}

void NullWindowBackend::Raise() {
  std::lock_guard<std::mutex> lock(NullLock());
  ++raise_count_;
}

int NullWindowBackend::GetRaiseCount() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return raise_count_;
}

WindowOptions NullWindowBackend::GetOptions() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return options_;
}

int NullWindowBackend::GetFlashCount() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return flash_count_;
}

bool NullWindowBackend::IsMinimised() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return minimised_;
}

bool NullWindowBackend::HasFocus() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return focus_;
}

bool NullWindowBackend::GetCursorPos(int* x, int* y) const {
  std::lock_guard<std::mutex> lock(NullLock());
  if (!cursor_known_) return false;
  *x = cursor_x_;
  *y = cursor_y_;
  return true;
}

bool NullWindowBackend::GetGlobalCursorPos(int* x, int* y) const {
  std::lock_guard<std::mutex> lock(NullLock());
  if (!cursor_known_) return false;
  *x = left_ + cursor_x_;
  *y = top_ + cursor_y_;
  return true;
}

RECT NullWindowBackend::GetWindowRect() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return {left_, top_, left_ + width_, top_ + height_};
}

// The cursor is stored relative to the window, so a move shifts it the other way: from left 100 to
// 130, cursor_x_ goes from 50 to 20 and stays at 150 on the desktop. A move alone queues no
// message.
void NullWindowBackend::SetWindowRect(const RECT& rect) {
  std::lock_guard<std::mutex> lock(NullLock());
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!open_ || width <= 0 || height <= 0) return;
  // The pointer stays where it is on the desktop.
  cursor_x_ += left_ - rect.left;
  cursor_y_ += top_ - rect.top;
  left_ = rect.left;
  top_ = rect.top;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ResizeFrameLocked(width, height);
  // While minimised no message is queued; SetMinimised(false) later sends the new size.
  if (!minimised_) QueueLocked(WM_SIZE, SIZE_RESTORED, MakeLParam(width, height), 0);
}

void NullWindowBackend::SetMouseCapture(bool capture) {
  std::lock_guard<std::mutex> lock(NullLock());
  capture_ = capture;
}

void NullWindowBackend::SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(NullLock());
  cursor_ = cursor;
}

int NullWindowBackend::ShowCursor(bool show) {
  std::lock_guard<std::mutex> lock(NullLock());
  cursor_show_count_ += show ? 1 : -1;
  return cursor_show_count_;
}

void NullWindowBackend::StartTextInput(const RECT& caret) {
  std::lock_guard<std::mutex> lock(NullLock());
  text_input_ = true;
  caret_ = caret;
}

void NullWindowBackend::StopTextInput() {
  std::lock_guard<std::mutex> lock(NullLock());
  text_input_ = false;
}

// Tick 0 means at once. The signed difference survives the wrap of the 32-bit tick: with at_tick
// 0xFFFFFFF0 and now 0x10 it is 32, so the input is due, where a plain comparison would say no.
bool NullWindowBackend::HeadDueLocked(uint32_t now) const {
  return !script_.empty() &&
         (script_.front().at_tick == 0 || static_cast<int32_t>(now - script_.front().at_tick) >= 0);
}

// Needs a script that is not empty, which a true HeadDueLocked ensures.
void NullWindowBackend::TakeHeadLocked(MSG* out) {
  *out = std::move(script_.front().msg);
  script_.pop_front();
  // The pointer moves when a message is taken, not when it is queued, so GetCursorPos agrees with
  // the input handled so far.
  if (out->message >= WM_MOUSEMOVE && out->message <= WM_MOUSEWHEEL) {
    cursor_known_ = true;
    cursor_x_ = GetXLParam(out->lParam);
    cursor_y_ = GetYLParam(out->lParam);
  }
}

// Asks the hub, so the message may belong to another window of the thread. Before Open and after
// Close hub_ is null and there is no input.
bool NullWindowBackend::PollInput(MSG* out) { return hub_ && hub_->PollInput(out); }

void NullWindowBackend::WaitInput(uint32_t timeout_ms) {
  if (hub_) hub_->WaitInput(timeout_ms);
}

void NullWindowBackend::Wake() {
  std::lock_guard<std::mutex> lock(NullLock());
  // Read under the lock, so a wake from another thread cannot reach a hub that Close has given up.
  // Hub::Wake would lock a second time.
  if (hub_) hub_->SignalLocked();
}

void NullWindowBackend::ShowWaitCursor(bool wait) {
  if (hub_) hub_->ShowWaitCursor(wait);
}

void NullWindowBackend::QueueLocked(UINT message, WPARAM wParam, LPARAM lParam, uint32_t at_tick) {
  ScriptedInput input;
  input.msg.hwnd = hwnd_;
  input.msg.message = message;
  input.msg.wParam = wParam;
  input.msg.lParam = lParam;
  input.at_tick = at_tick;
  // Numbered under the lock, so each script is in rising order and its head is its oldest input.
  input.order = ++g_last_order;
  script_.push_back(std::move(input));
  if (hub_) hub_->NotifyLocked();
}

void NullWindowBackend::QueueInput(UINT message, WPARAM wParam, LPARAM lParam, uint32_t at_tick) {
  std::lock_guard<std::mutex> lock(NullLock());
  QueueLocked(message, wParam, lParam, at_tick);
}

void NullWindowBackend::QueueMouse(UINT message, int x, int y, WPARAM keys, uint32_t at_tick) {
  QueueInput(message, keys, MakeLParam(x, y), at_tick);
}

void NullWindowBackend::QueueWheel(int x, int y, int delta, WPARAM keys, uint32_t at_tick) {
  // The cast keeps 16 bits of a negative delta: -120 becomes 0xFF88, which gives 0xFF880000 when
  // no keys are held.
  const WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | LoWord(keys);
  QueueInput(WM_MOUSEWHEEL, wParam, MakeLParam(x, y), at_tick);
}

// Takes effect at once and queues no message, unlike QueueMouse.
void NullWindowBackend::MoveCursor(int x, int y) {
  std::lock_guard<std::mutex> lock(NullLock());
  cursor_known_ = true;
  cursor_x_ = x;
  cursor_y_ = y;
}

void NullWindowBackend::MoveGlobalCursor(int x, int y) {
  std::lock_guard<std::mutex> lock(NullLock());
  cursor_known_ = true;
  // Stored relative to the window: desktop x 150 with the window at 100 gives 50.
  cursor_x_ = x - left_;
  cursor_y_ = y - top_;
}

void NullWindowBackend::SetMinimised(bool minimised) {
  std::lock_guard<std::mutex> lock(NullLock());
  // Setting the same state again queues nothing, so one change gives one WM_SIZE.
  if (minimised_ == minimised) return;
  minimised_ = minimised;
  if (minimised) {
    QueueLocked(WM_SIZE, SIZE_MINIMIZED, MakeLParam(0, 0), 0);
  } else {
    QueueLocked(WM_SIZE, SIZE_RESTORED, MakeLParam(width_, height_), 0);
  }
}

// focus_ changes at once while the message waits in the script, so HasFocus can be ahead of the
// messages taken.
void NullWindowBackend::SetFocus(bool focus) {
  std::lock_guard<std::mutex> lock(NullLock());
  if (focus_ == focus) return;
  focus_ = focus;
  QueueLocked(focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0);
}

// Unlike SetWindowRect, this queues WM_SIZE even for an unchanged size or a minimised window, and
// leaves the position alone.
void NullWindowBackend::Resize(int width, int height) {
  std::lock_guard<std::mutex> lock(NullLock());
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  ResizeFrameLocked(width, height);
  QueueLocked(WM_SIZE, SIZE_RESTORED, MakeLParam(width, height), 0);
}

// Keeps the top left part common to both sizes and fills the rest with 0: from 4 x 4 to 6 x 2,
// four pixels of each of the two rows survive. Built aside because a new width changes the index
// of the pixels.
void NullWindowBackend::ResizeFrameLocked(int width, int height) {
  Frame resized;
  resized.width = width;
  resized.height = height;
  resized.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < std::min(height, frame_.height); ++y) {
    for (int x = 0; x < std::min(width, frame_.width); ++x) {
      resized.pixels[static_cast<size_t>(y) * width + x] = frame_.At(x, y);
    }
  }
  frame_ = std::move(resized);
}

// Counts inputs whose tick has not come as well.
size_t NullWindowBackend::PendingInput() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return script_.size();
}

NullWindowBackend::Frame NullWindowBackend::GetFrame() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return frame_;
}

bool NullWindowBackend::ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height) const {
  std::lock_guard<std::mutex> lock(NullLock());
  *width = frame_.width;
  *height = frame_.height;
  pixels->resize(frame_.pixels.size());
  // Alpha is forced to opaque whatever Present stored, so pixels never drawn read as black;
  // GetFrame returns them unchanged.
  for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = frame_.pixels[i] | 0xFF000000u;
  return true;
}

int NullWindowBackend::GetPresentCount() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return present_count_;
}

std::vector<RECT> NullWindowBackend::GetLastDirty() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return last_dirty_;
}

std::string NullWindowBackend::GetTitle() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return title_;
}

bool NullWindowBackend::HasMouseCapture() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return capture_;
}

HCURSOR NullWindowBackend::GetCursor() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return cursor_;
}

int NullWindowBackend::GetCursorShowCount() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return cursor_show_count_;
}

bool NullWindowBackend::IsTextInputActive() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return text_input_;
}

RECT NullWindowBackend::GetTextInputCaret() const {
  std::lock_guard<std::mutex> lock(NullLock());
  return caret_;
}

}  // namespace plat
