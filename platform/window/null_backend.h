// A window backend without a screen, for tests: input is scripted, presented frames are
// composed into a pixel image that the test reads back, and minimise and focus changes are
// set by the test (each with the messages a real window would get). Scripted input can wait
// for a tick, so it follows a FakeClock. The options it was opened with are kept; flashes
// and raises are counted. The null windows of one thread deliver their scripted input in
// the order it was queued. The window lies on a desktop whose work area is the display's
// (SetDisplayInfoForTesting sets it): it opens at its options' place (centred in the work
// area, or at its top-left), and the pointer is one point seen in client and in screen
// coordinates.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/window/window_backend.h"

namespace plat {

class NullWindowBackend final : public WindowBackend {
 public:
  // The composed content of the window: pixels as 0xAARRGGBB values, rows top first.
  struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };

  NullWindowBackend() = default;
  ~NullWindowBackend() override;

  // WindowBackend
  bool Open(HWND hwnd, const WindowOptions& options) override;
  void Close() override;
  bool IsOpen() const override;
  HWND GetWindow() const override;
  void SetTitle(std::string_view gbk_title) override;
  void GetClientSize(int* width, int* height) const override;
  int GetScreenDepth() const override;
  void Present(const FrameView& frame, const RECT* dirty, size_t dirty_count) override;
  bool IsMinimised() const override;
  bool HasFocus() const override;
  void TakeFocus() override { SetFocus(true); }
  void Flash() override;
  void Raise() override;
  bool GetCursorPos(int* x, int* y) const override;
  bool GetGlobalCursorPos(int* x, int* y) const override;
  RECT GetWindowRect() const override;
  // A new size changes the composed image as Resize does.
  void SetWindowRect(const RECT& rect) override;
  void Minimise() override { SetMinimised(true); }
  void SetMouseCapture(bool capture) override;
  void SetCursor(HCURSOR cursor) override;
  HCURSOR GetCursor() const override;
  int ShowCursor(bool show) override;
  void StartTextInput(const RECT& caret) override;
  void StopTextInput() override;
  // The composed frame, alpha 0xFF.
  bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height) const override;

  // InputSource
  bool PollInput(MSG* out) override;
  void WaitInput(uint32_t timeout_ms) override;
  void Wake() override;
  void ShowWaitCursor(bool wait) override;

  // Scripting; any thread. Input is delivered in the order queued, each message once
  // GetTickCount() has reached its tick (0: at once).
  void QueueInput(UINT message, WPARAM wParam, LPARAM lParam, uint32_t at_tick = 0);
  // A mouse message at (x, y); the pointer position follows it when it is delivered.
  void QueueMouse(UINT message, int x, int y, WPARAM keys = 0, uint32_t at_tick = 0);
  // WM_MOUSEWHEEL at (x, y) with the signed delta, as QueueMouse.
  void QueueWheel(int x, int y, int delta, WPARAM keys = 0, uint32_t at_tick = 0);
  // The pointer moves without a message, as when it passes outside the window.
  void MoveCursor(int x, int y);
  // The same at a point of the desktop.
  void MoveGlobalCursor(int x, int y);
  // WM_SIZE SIZE_MINIMIZED with 0 x 0, or SIZE_RESTORED with the client size.
  void SetMinimised(bool minimised);
  // WM_SETFOCUS or WM_KILLFOCUS.
  void SetFocus(bool focus);
  // New client size (the composed image keeps its overlap) and WM_SIZE SIZE_RESTORED.
  void Resize(int width, int height);
  size_t PendingInput() const;
  // The depth GetScreenDepth reports (32 at first); frames of 24 and 16 bits are composed
  // with their colours widened back to 8 bits and alpha 0xFF.
  void SetScreenDepth(int bits);

  Frame GetFrame() const;
  int GetPresentCount() const;
  int GetFlashCount() const;
  int GetRaiseCount() const;
  WindowOptions GetOptions() const;        // as opened; the title is the one Open set
  std::vector<RECT> GetLastDirty() const;  // clipped to the window
  std::string GetTitle() const;
  bool HasMouseCapture() const;
  int GetCursorShowCount() const;
  bool IsTextInputActive() const;
  RECT GetTextInputCaret() const;

 private:
  class Hub;
  struct ScriptedInput {
    MSG msg;
    uint32_t at_tick = 0;
    uint64_t order = 0;  // across the windows of all null backends
  };
  void QueueLocked(UINT message, WPARAM wParam, LPARAM lParam, uint32_t at_tick);
  bool HeadDueLocked(uint32_t now) const;
  void TakeHeadLocked(MSG* out);
  void ResizeFrameLocked(int width, int height);

  // Guarded by the lock all null backends share (null_backend.cpp):
  Hub* hub_ = nullptr;  // the thread's input source while open; set on that thread
  bool open_ = false;
  HWND hwnd_ = kNoWindow;
  WindowOptions options_;
  std::string title_;
  int left_ = 0;  // the window's top-left on the desktop
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool minimised_ = false;
  bool focus_ = true;
  bool capture_ = false;
  bool cursor_known_ = false;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  HCURSOR cursor_ = SystemCursor(CursorShape::kArrow);
  int cursor_show_count_ = 0;
  bool text_input_ = false;
  RECT caret_;
  std::deque<ScriptedInput> script_;
  Frame frame_;
  int present_count_ = 0;
  int screen_depth_ = 32;
  int flash_count_ = 0;
  int raise_count_ = 0;
  std::vector<RECT> last_dirty_;
};

}  // namespace plat
