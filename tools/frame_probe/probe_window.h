// CProbeWindow: the probe's main window. It lists the closes it gets, closes itself after
// VEMO_PROBE_SECONDS seconds when that is set, and on its end writes the last composed frame
// as a PNG file to VEMO_ARTIFACT_DIR (when set) and prints the file's path. When
// VEMO_E2E_STEPS names a pipe, it reads the test's steps from it, one a line: "chat TEXT"
// (UTF-8) types the text into the side panel's chat field and presses Enter; "safebox ..."
// runs a safe-box step (probe_safe_box_steps.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "frame/mainwnd/game_frame_wnd.h"
#include "tools/frame_probe/probe_list.h"

class CProbeWindow : public CGameFrameWnd {
 public:
  static constexpr uintptr_t TIMER_PROBE_CLOSE = 7;

  static constexpr plat::UINT WM_PROBE_INPUT = plat::WM_USER + 0x777;  // payload: the line

  CProbeWindow(plat::WindowBackend* backend, ProbeList& list);
  ~CProbeWindow() override;

  int OnCreate() override;
  void OnClose() override;
  // The frame is taken while the engine still holds it, then the window ends as ever.
  void OnDestroy() override;
  plat::LRESULT WindowProc(plat::MSG& msg) override;

  // The screenshot's path ("" until one was written).
  const std::string& GetScreenshotPath() const { return screenshot_; }

 private:
  void WriteScreenshot();
  // Reads the steps from the descriptor until they end or the window goes; closes it.
  void ReadInput(int fd, plat::HWND window);
  void OnInputLine(const std::string& line);
  void StopInput();

  ProbeList& list_;
  std::string screenshot_;
  std::thread input_;
  std::atomic<bool> stopInput_{false};
};

// The seconds of VEMO_PROBE_SECONDS: a whole number from 1 on, else 0 (no close).
int ProbeSecondsFromEnvironment();
