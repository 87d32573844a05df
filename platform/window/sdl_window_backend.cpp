/*
 * Runs a window on SDL: it creates the window, copies frames into its surface, sets the cursor and
 * feeds the thread's message loop with SDL events turned into window messages. The windows of a
 * thread share one Hub, which pulls SDL's events, finds the window each names and queues what that
 * window's SdlInput makes of it. Open builds the State and joins the Hub, and Close undoes both;
 * while state_ is null, methods do nothing or return a default. Close must run on the thread that
 * opened the window, because the Hub is kept per thread.
 */
#include "platform/window/sdl_window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_input.h"
#include "platform/window/sdl_video.h"
#include "platform/window/sdl_x11_window.h"
#include "platform/window/wait_cursor.h"

namespace plat {
namespace {

// The user event that Wake pushes; registered once for the process.
uint32_t WakeEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

uint32_t FramePixelFormat(int bytes_per_pixel) {
  switch (bytes_per_pixel) {
    case 2:
      return SDL_PIXELFORMAT_RGB565;
    case 3:
      return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
    default:
      return SDL_PIXELFORMAT_ARGB8888;  // bytes blue, green, red, alpha
  }
}

// A surface of 32-bit pixels laid out as the frame's (alpha ignored), so rows copy as bytes.
bool IsXrgb(const SDL_PixelFormat* format) {
  // The alpha mask is not tested, so ARGB and XRGB surfaces both pass. A 16-bit surface, or one
  // with red and blue swapped, fails and makes Present convert.
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
         format->Bmask == 0xFF;
}

SDL_SystemCursor SystemCursorOf(HCURSOR cursor) {
  switch (cursor) {
    case SystemCursor(CursorShape::kHand):
      return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor(CursorShape::kIBeam):
      return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor(CursorShape::kWait):
      return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor(CursorShape::kSizeAll):
      return SDL_SYSTEM_CURSOR_SIZEALL;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// The window an input or window event belongs to; 0 for other events.
uint32_t EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    default:
      return 0;
  }
}

uint32_t WindowFlags(const WindowOptions& options) {
  uint32_t flags = SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (options.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (options.skip_taskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (options.no_activate) flags |= SDL_WINDOW_TOOLTIP;
  return flags;
}

void WindowPosition(const WindowOptions& options, int* x, int* y) {
  switch (options.placement) {
    case WindowOptions::Placement::kCentred:
      *x = *y = SDL_WINDOWPOS_CENTERED;
      return;
    case WindowOptions::Placement::kAt:
      *x = options.x;
      *y = options.y;
      return;
    case WindowOptions::Placement::kSystem:
      *x = *y = SDL_WINDOWPOS_UNDEFINED;
      return;
  }
}

void SetIcon(SDL_Window* window, const WindowIcon& icon) {
  // The pixel count must match the size exactly, or SDL could read past the vector. An icon of
  // size 0 is passed over too, which leaves the window its default icon.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() != static_cast<size_t>(icon.width) * icon.height) {
    return;
  }
  // 0xAARRGGBB words are SDL's ARGB8888 in the machine's byte order; SDL copies them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.pixels.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

// What exists only while the window is open. It holds SDL's window and the cursors made so far,
// which Close frees by hand because State has no destructor of its own; the hub is shared with the
// thread's other windows.
struct SdlWindowBackend::State {
  State(HWND handle, uint32_t class_style, bool focus)
      : hwnd(handle), input(handle, class_style, focus) {}

  HWND hwnd;
  SDL_Window* window = nullptr;
  uint32_t window_id = 0;
  Hub* hub = nullptr;
  SdlInput input;
  HCURSOR cursor = SystemCursor(CursorShape::kArrow);
  // The cursor can show while this is 0 or more, so hides must be matched: hide, hide, show leaves
  // -1 and the cursor is still hidden.
  int cursor_show_count = 0;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors;
};

// The input source of a thread with SDL windows: SDL's one event queue, each event routed to
// the backend whose window it names; the messages of all the windows wait in one list, in
// the order they arose.
class SdlWindowBackend::Hub final : public InputSource {
 public:
  // The calling thread's hub, made and attached to the thread with its first window.
  static Hub* OfThisThread() {
    Hub*& hub = ThisThread();
    if (!hub) {
      hub = new Hub;
      SetThreadInputSource(hub);
    }
    return hub;
  }

  void Add(SdlWindowBackend* window) { windows_.push_back(window); }
  // The window's messages go with it; the last window to go detaches and deletes the hub.
  void Remove(SdlWindowBackend* window) {
    const HWND hwnd = window->state_->hwnd;
    std::erase_if(pending_, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
    std::erase(windows_, window);
    cursor_.Forget(window);
    if (!windows_.empty()) return;
    // The thread must let go of the hub before it is deleted, and the slot is cleared so that a
    // later window makes a new one. Nothing may touch the members after the delete.
    SetThreadInputSource(nullptr);
    ThisThread() = nullptr;
    delete this;
  }

  bool PollInput(MSG* out) override {
    SDL_Event event;
    // Reads SDL events only until one yields a message, so an event is translated after the
    // program has taken the messages of the one before. A capture set while handling a button
    // press thus already holds for the next move. One event can give several messages, such as
    // WM_SETCURSOR and WM_MOUSEMOVE; the later ones wait in pending_ for the next calls.
    while (pending_.empty() && SDL_PollEvent(&event)) {
      if (event.type == WakeEventType()) continue;
      if (SdlWindowBackend* window = Find(EventWindowId(event))) Route(*window, event);
    }
    if (pending_.empty()) return false;
    *out = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

  void WaitInput(uint32_t timeout_ms) override {
    // Messages already translated are no longer in SDL's queue, so waiting on SDL would sleep
    // through them.
    if (!pending_.empty()) return;
    if (timeout_ms == kWaitForever) {
      // A null event leaves what arrived in SDL's queue, where PollInput picks it up.
      SDL_WaitEvent(nullptr);
    } else {
      // SDL takes an int, so 3,000,000,000 ms is cut to INT32_MAX and does not turn negative.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeout_ms, INT32_MAX)));
    }
  }

  // Any thread, while attached: SDL's video is started from the first window on.
  void Wake() override { PushWakeEvent(); }

  void ShowWaitCursor(bool wait) override {
    cursor_.Show(wait, std::vector<WindowBackend*>(windows_.begin(), windows_.end()));
  }

  static void PushWakeEvent() {
    SDL_Event event;
    SDL_zero(event);
    event.type = WakeEventType();
    SDL_PushEvent(&event);
  }

 private:
  static Hub*& ThisThread() {
    thread_local Hub* hub = nullptr;
    return hub;
  }

  SdlWindowBackend* Find(uint32_t window_id) const {
    if (window_id == 0) return nullptr;
    for (SdlWindowBackend* window : windows_) {
      if (window->state_->window_id == window_id) return window;
    }
    return nullptr;
  }

  void Route(SdlWindowBackend& backend, const SDL_Event& event) {
    State& state = *backend.state_;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
      // Outside the window the pointer is read from the desktop.
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      SDL_GetWindowPosition(state.window, &wx, &wy);
      // The client position is the desktop position minus the window's: a pointer at (90, 200) and
      // a window at (100, 150) give (-10, 50). GetCursorPos sees the change, but no message is
      // posted.
      state.input.SetPointer(gx - wx, gy - wy);
      return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_ENTER) {
      backend.ApplyCursor();  // SDL has one cursor for all windows
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    const SdlInput::Result result =
        state.input.Translate(event, width, height, GetTickCount(), &pending_);
    if (result.repaint) InvalidateRect(state.hwnd, nullptr);
  }

  std::vector<SdlWindowBackend*> windows_;  // the thread's open windows
  std::deque<MSG> pending_;
  WaitCursor cursor_;
};

SdlWindowBackend::SdlWindowBackend() = default;

SdlWindowBackend::~SdlWindowBackend() { Close(); }

bool SdlWindowBackend::Open(HWND hwnd, const WindowOptions& options) {
  if (IsOpen() || !IsWindow(hwnd) || options.width <= 0 || options.height <= 0) return false;
  if (!StartSdlVideo()) return false;
  int x = 0, y = 0;
  WindowPosition(options, &x, &y);
  SDL_Window* window = SDL_CreateWindow(GbkToUtf8(options.title).c_str(), x, y, options.width,
                                        options.height, WindowFlags(options));
  if (window == nullptr) {
    StopSdlVideo();
    return false;
  }
  // Registers the event type before the window counts as open, so a Wake from another thread finds
  // it ready.
  WakeEventType();
  // Every key press makes its character, whichever object has the focus then: SDL turns key
  // presses into text as it reads them, maybe long before the press that focuses a field is
  // handled, so text stays on for good.
  SDL_StartTextInput();
  SetIcon(window, options.icon);
  if (options.modal_for != kNoWindow) {
    // Refused by drivers without the notion (the dummy one): the window is then just on top.
    auto* parent = dynamic_cast<SdlWindowBackend*>(FindWindowBackend(options.modal_for));
    if (parent != nullptr && parent->state_) SDL_SetWindowModalFor(window, parent->state_->window);
  }
  // The window may have the focus before any event is read. SdlInput starts from this, so that a
  // later focus event posts a message only for a real change.
  const bool focus = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  state_ = std::make_unique<State>(hwnd, options.class_style, focus);
  state_->window = window;
  state_->window_id = SDL_GetWindowID(window);
  // The hub reads state_ to find and remove windows, so the State is filled in before Add.
  // Registration under the handle comes last, once the window can be used.
  state_->hub = Hub::OfThisThread();
  state_->hub->Add(this);
  open_ = true;
  RegisterWindowBackend(hwnd, this);
  return true;
}

void SdlWindowBackend::Close() {
  if (!state_) return;
  // Goes first, as it needs the handle in state_. It may delete the hub, so state_->hub must not
  // be used after it.
  state_->hub->Remove(this);
  UnregisterWindowBackend(this);
  // Held to the end of the function: a Wake on another thread either pushes its event before the
  // teardown starts or finds open_ false, and so never pushes into SDL while it stops.
  std::lock_guard<std::mutex> lock(wake_mutex_);
  open_ = false;
  for (auto& [shape, cursor] : state_->cursors) SDL_FreeCursor(cursor);
  SDL_DestroyWindow(state_->window);
  state_.reset();
  StopSdlVideo();
}

bool SdlWindowBackend::IsOpen() const { return state_ != nullptr; }

HWND SdlWindowBackend::GetWindow() const { return state_ ? state_->hwnd : kNoWindow; }

void SdlWindowBackend::SetTitle(std::string_view gbk_title) {
  if (state_) SDL_SetWindowTitle(state_->window, GbkToUtf8(gbk_title).c_str());
}

void SdlWindowBackend::GetClientSize(int* width, int* height) const {
  *width = 0;
  *height = 0;
  // The minimised state is the one the translated events gave, so the size turns 0 x 0 in step
  // with WM_SIZE and not as soon as SDL knows of it.
  if (state_ && !state_->input.IsMinimised()) SDL_GetWindowSize(state_->window, width, height);
}

int SdlWindowBackend::GetScreenDepth() const {
  SDL_Surface* surface = state_ ? SDL_GetWindowSurface(state_->window) : nullptr;
  return surface ? surface->format->BytesPerPixel * 8 : 32;
}

void SdlWindowBackend::Present(const FrameView& frame, const RECT* dirty, size_t dirty_count) {
  if (!state_ || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return;
  // Fetched at each call, since SDL drops the old surface when the window is resized.
  SDL_Surface* target = SDL_GetWindowSurface(state_->window);
  if (target == nullptr) return;
  const int width = std::min(frame.width, target->w);
  const int height = std::min(frame.height, target->h);
  // The frame's rows go straight in when the surface has its layout; else SDL converts.
  const bool copy_rows = frame.bytes_per_pixel == 4 && IsXrgb(target->format);
  SDL_Surface* source = nullptr;
  if (!copy_rows) {
    source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(frame.pixels), frame.width, frame.height, frame.bytes_per_pixel * 8,
        static_cast<int>(frame.stride), FramePixelFormat(frame.bytes_per_pixel));
    if (source == nullptr) return;
    // SDL blends a source that has alpha by default, and frame pixels with alpha 0 would then not
    // show.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  }
  std::vector<SDL_Rect> areas;
  const RECT whole{0, 0, width, height};
  // With no dirty rectangles the loop runs once, over the whole overlap of frame and surface.
  for (size_t i = 0; i < std::max<size_t>(dirty_count, 1); ++i) {
    const RECT& r = dirty_count ? dirty[i] : whole;
    SDL_Rect area{std::max(r.left, 0), std::max(r.top, 0), 0, 0};
    // The size is taken from the clipped near edge: left -10 and right 50 give x 0 and width 50,
    // not 60. A rectangle wholly outside ends up with no width or height and is skipped.
    area.w = std::min(r.right, width) - area.x;
    area.h = std::min(r.bottom, height) - area.y;
    if (area.w <= 0 || area.h <= 0) continue;
    areas.push_back(area);
  }
  // The lock covers only the direct writes; a surface must not be locked while SDL blits to it.
  if (copy_rows) SDL_LockSurface(target);
  for (SDL_Rect area : areas) {
    if (copy_rows) {
      for (int y = area.y; y < area.y + area.h; ++y) {
        std::memcpy(static_cast<uint8_t*>(target->pixels) + y * target->pitch + area.x * 4,
                    frame.pixels + y * frame.stride + area.x * 4, static_cast<size_t>(area.w) * 4);
      }
    } else {
      // SDL writes the clipped rectangle back into its target argument, so it gets a copy.
      SDL_Rect to = area;
      SDL_BlitSurface(source, &area, target, &to);
    }
  }
  if (copy_rows) SDL_UnlockSurface(target);
  if (source != nullptr) SDL_FreeSurface(source);
  if (!areas.empty()) {
    SDL_UpdateWindowSurfaceRects(state_->window, areas.data(), static_cast<int>(areas.size()));
  }
}

bool SdlWindowBackend::IsMinimised() const { return state_ && state_->input.IsMinimised(); }

bool SdlWindowBackend::HasFocus() const { return state_ && state_->input.HasFocus(); }

void SdlWindowBackend::TakeFocus() {
  // WM_SETFOCUS follows with the focus event.
  if (state_ && !state_->input.HasFocus()) SDL_SetWindowInputFocus(state_->window);
}

void SdlWindowBackend::Flash() {
  if (!state_) return;
  ++flash_count_;
  SDL_FlashWindow(state_->window, SDL_FLASH_BRIEFLY);
}

void SdlWindowBackend::Raise() {
  if (state_) SDL_RaiseWindow(state_->window);
}

// Gives the position of the last translated event or window leave, and fails until there is one;
// GetGlobalCursorPos asks SDL for the pointer as it is now.
bool SdlWindowBackend::GetCursorPos(int* x, int* y) const {
  return state_ && state_->input.GetPointer(x, y);
}

bool SdlWindowBackend::GetGlobalCursorPos(int* x, int* y) const {
  if (!state_) return false;
  SDL_GetGlobalMouseState(x, y);
  return true;
}

// SDL's position and size are those of the client area, without title bar and borders, and so is
// this rectangle.
RECT SdlWindowBackend::GetWindowRect() const {
  if (!state_) return {};
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(state_->window, &x, &y);
  SDL_GetWindowSize(state_->window, &width, &height);
  return {x, y, x + width, y + height};
}

void SdlWindowBackend::SetWindowRect(const RECT& rect) {
  if (!state_ || rect.right <= rect.left || rect.bottom <= rect.top) return;
  SDL_SetWindowAlwaysOnTop(state_->window, SDL_FALSE);
  SDL_SetWindowPosition(state_->window, rect.left, rect.top);
  SDL_SetWindowSize(state_->window, rect.right - rect.left, rect.bottom - rect.top);
}

void SdlWindowBackend::Minimise() {
  if (state_) SDL_MinimizeWindow(state_->window);
}

void SdlWindowBackend::SetMouseCapture(bool capture) {
  if (!state_) return;
  state_->input.SetCapture(capture);
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);  // refused without the focus: no matter
}

void SdlWindowBackend::SetCursor(HCURSOR cursor) {
  if (!state_) return;
  state_->cursor = cursor;
  ApplyCursor();
}

HCURSOR SdlWindowBackend::GetCursor() const {
  return state_ ? state_->cursor : SystemCursor(CursorShape::kArrow);
}

int SdlWindowBackend::ShowCursor(bool show) {
  if (!state_) return 0;
  state_->cursor_show_count += show ? 1 : -1;
  ApplyCursor();
  return state_->cursor_show_count;
}

void SdlWindowBackend::ApplyCursor() {
  // SDL has one cursor: a window under which the pointer is not leaves it alone.
  SDL_Window* under = SDL_GetMouseFocus();
  // Returning here loses nothing: state_ keeps the cursor and the count, and Route calls this
  // again when the pointer enters the window.
  if (under != nullptr && under != state_->window) return;
  const bool visible = state_->cursor_show_count >= 0 && state_->cursor != kNoCursor;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  if (!visible) return;
  const SDL_SystemCursor shape = SystemCursorOf(state_->cursor);
  // A shape is made on first use and kept in the map until Close. A failed creation leaves null
  // there, so the next call tries again.
  SDL_Cursor*& made = state_->cursors[shape];
  if (made == nullptr) made = SDL_CreateSystemCursor(shape);
  if (made != nullptr) SDL_SetCursor(made);
}

void SdlWindowBackend::StartTextInput(const RECT& caret) {
  if (!state_) return;
  SDL_Rect area{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

// Text input stays on, as Open set it, so characters typed with no field active still arrive as
// WM_CHAR.
void SdlWindowBackend::StopTextInput() {}

// The hub serves the whole thread, so the message may belong to another of its windows; its hwnd
// tells which.
bool SdlWindowBackend::PollInput(MSG* out) { return state_ && state_->hub->PollInput(out); }

void SdlWindowBackend::WaitInput(uint32_t timeout_ms) {
  if (state_) state_->hub->WaitInput(timeout_ms);
}

void SdlWindowBackend::Wake() {
  std::lock_guard<std::mutex> lock(wake_mutex_);
  if (open_) Hub::PushWakeEvent();
}

void SdlWindowBackend::ShowWaitCursor(bool wait) {
  if (state_) state_->hub->ShowWaitCursor(wait);
}

uint32_t SdlWindowBackend::GetSdlWindowId() const { return state_ ? state_->window_id : 0; }

unsigned long SdlWindowBackend::GetX11Window() const {
  return state_ ? X11WindowOf(state_->window) : 0;
}

bool SdlWindowBackend::ReadSurface(std::vector<uint32_t>* pixels, int* width, int* height) const {
  SDL_Surface* surface = state_ ? SDL_GetWindowSurface(state_->window) : nullptr;
  if (surface == nullptr) return false;
  *width = surface->w;
  *height = surface->h;
  pixels->assign(static_cast<size_t>(surface->w) * surface->h, 0);
  SDL_LockSurface(surface);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      // Starts at 0 because a pixel may fill only part of it. On a little-endian machine the
      // RGB565 pixel 0xF800 lands in the low two bytes, and SDL_GetRGB widens it to red 255, which
      // is stored as 0xFFFF0000.
      uint32_t value = 0;
      std::memcpy(&value, row + x * bytes, bytes);
      uint8_t r = 0, g = 0, b = 0;
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      (*pixels)[static_cast<size_t>(y) * surface->w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  SDL_UnlockSurface(surface);
  return true;
}

}  // namespace plat
