// The real window: an SDL window whose software surface shows the engine's frames by dirty
// rectangles, and whose events arrive as window messages (sdl_input.h) for the thread that
// opened it. Every SDL call is made on that thread but for Wake, which pushes an SDL user
// event. The SDL windows of one thread share its input source, which routes each event by
// its window id to the window's backend; events of windows of no backend of the thread are
// dropped. The pointer shows the cursor of the window it entered last.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/window/window_backend.h"

namespace plat {

class SdlWindowBackend final : public WindowBackend {
 public:
  SdlWindowBackend();
  ~SdlWindowBackend() override;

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
  void TakeFocus() override;
  void Flash() override;
  void Raise() override;
  bool GetCursorPos(int* x, int* y) const override;
  bool GetGlobalCursorPos(int* x, int* y) const override;
  RECT GetWindowRect() const override;
  void SetWindowRect(const RECT& rect) override;
  void Minimise() override;
  void SetMouseCapture(bool capture) override;
  void SetCursor(HCURSOR cursor) override;
  HCURSOR GetCursor() const override;
  int ShowCursor(bool show) override;
  void StartTextInput(const RECT& caret) override;
  void StopTextInput() override;

  // InputSource
  bool PollInput(MSG* out) override;
  void WaitInput(uint32_t timeout_ms) override;
  void Wake() override;
  void ShowWaitCursor(bool wait) override;

  // For tests: the SDL id of the window (events pushed to it carry it), the window's X11
  // id (0 for another video driver), the flashes asked for and the window surface's pixels
  // as 0xAARRGGBB values with the alpha forced to 0xFF.
  uint32_t GetSdlWindowId() const;
  unsigned long GetX11Window() const override;
  int GetFlashCount() const { return flash_count_; }
  bool ReadSurface(std::vector<uint32_t>* pixels, int* width, int* height) const;
  bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height) const override {
    return ReadSurface(pixels, width, height);
  }

 private:
  struct State;
  class Hub;
  void ApplyCursor();

  std::unique_ptr<State> state_;
  std::mutex wake_mutex_;  // Wake against Close
  std::atomic<bool> open_{false};
  int flash_count_ = 0;
};

}  // namespace plat
