// CProbeWindow: the probe's main window. It lists the closes it gets, closes itself after
// VEMO_PROBE_SECONDS seconds when that is set, and on its end writes the last composed frame
// as a PNG file to VEMO_ARTIFACT_DIR (when set) and prints the file's path.
#pragma once

#include <cstdint>
#include <string>

#include "frame/mainwnd/game_frame_wnd.h"
#include "tools/frame_probe/probe_list.h"

class CProbeWindow : public CGameFrameWnd {
 public:
  static constexpr uintptr_t TIMER_PROBE_CLOSE = 7;

  CProbeWindow(plat::WindowBackend* backend, ProbeList& list);

  int OnCreate() override;
  void OnClose() override;
  // The frame is taken while the engine still holds it, then the window ends as ever.
  void OnDestroy() override;

  // The screenshot's path ("" until one was written).
  const std::string& GetScreenshotPath() const { return screenshot_; }

 private:
  void WriteScreenshot();

  ProbeList& list_;
  std::string screenshot_;
};

// The seconds of VEMO_PROBE_SECONDS: a whole number from 1 on, else 0 (no close).
int ProbeSecondsFromEnvironment();
