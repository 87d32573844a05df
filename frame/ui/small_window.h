// A small window of its own beside the main window (the modal box, the wait box): a window of
// the message core with a backend and a 32-bit surface drawn with fills, pictures and the
// engine's text renderer. Input and paint messages reach OnWindowMessage on the thread that
// opened it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/text/text_renderer.h"
#include "platform/msg/message.h"
#include "platform/window/window_backend.h"

// Makes the backend of every small window; tests give null backends they script. Unset, a
// window opens on the screen, and none opens without one (VEMO_WINDOW=null or no video).
using SmallWindowBackendFactory = std::function<std::unique_ptr<plat::WindowBackend>()>;
void SetSmallWindowBackendFactory(SmallWindowBackendFactory factory);

class CSmallWindow;
// Runs on the window's thread once a small window that opened has been painted and presented
// for the first time; tests read the picture and script the window's input there.
using SmallWindowShownHook = std::function<void(CSmallWindow& window)>;
void SetSmallWindowShownHook(SmallWindowShownHook hook);

class CSmallWindow {
 public:
  struct Options {
    std::string title;  // GBK
    int width = 300;
    int height = 100;
    bool borderless = false;
    bool always_on_top = false;
    bool no_activate = false;  // never the active window (see plat::WindowOptions)
    // Centred over this window (kNoWindow: the display) and modal for it.
    plat::HWND owner = plat::kNoWindow;
  };

  CSmallWindow();
  virtual ~CSmallWindow();
  CSmallWindow(const CSmallWindow&) = delete;
  CSmallWindow& operator=(const CSmallWindow&) = delete;

  // False when no window opens (no display): the caller falls back to text.
  bool Open(const Options& options);
  void Close();
  bool IsOpen() const { return backend_ != nullptr; }
  plat::HWND GetWindow() const { return hwnd_; }
  plat::WindowBackend* GetBackend() const { return backend_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Drawing on the surface; colours are 0x00BBGGRR.
  void Fill(uint32_t colour);
  void FillRect(int left, int top, int right, int bottom, uint32_t colour);
  void FrameRect(int left, int top, int right, int bottom, uint32_t colour);
  // The disc of that radius around the centre of pixel (cx, cy), its edge smoothed.
  void FillCircle(int cx, int cy, int radius, uint32_t colour);
  // One line with its top-left at (x, y).
  void DrawText(int x, int y, const char* text, int size, uint32_t colour, int weight = 400);
  // The text wrapped in the box (left, top, right, bottom), lines from its top, drawn only
  // inside it.
  void DrawTextIn(const plat::RECT& box, const char* text, int size, uint32_t colour,
                  int weight = 400);
  // A picture of blue, green, red, alpha pixels (rows top first) stretched over the
  // rectangle, each pixel taking the nearest source pixel.
  void StretchPicture(const uint8_t* bgra, int width, int height, const plat::RECT& to);
  // The width of a line at that size: a one-byte character is half the size wide (rounded
  // up), a two-byte one the size.
  static int TextWidth(const char* text, int size);
  // Shows the surface.
  void Present();
  const uint8_t* Pixels() const { return pixels_.data(); }

 protected:
  // Redraws the surface; Present follows.
  virtual void Paint() {}
  // A message of this window (input, paint, close); answers whether it was handled.
  virtual bool OnWindowMessage(plat::MSG& msg);

 private:
  static plat::LRESULT Proc(CSmallWindow* self, plat::MSG& msg);
  // Draws the text into a width x height buffer with the pen at (x, y).
  void RenderText(uint8_t* pixels, int width, int height, int x, int y, const char* text, int size,
                  uint32_t colour, int weight, bool wrap);

  plat::HWND hwnd_ = plat::kNoWindow;
  std::unique_ptr<plat::WindowBackend> backend_;
  int width_ = 0;
  int height_ = 0;
  bool shown_ = false;           // painted since it opened
  std::vector<uint8_t> pixels_;  // blue, green, red, alpha
  CTextRenderer text_;
};
