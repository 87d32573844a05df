// The application object the frame's fuzz targets load outside bytes into.
#pragma once

#include <cstdlib>

#include "frame/app/platform_app.h"

class FuzzApp : public CPlatformApp {
 public:
  FuzzApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
};

// One per process; the display query answers without a screen.
inline FuzzApp& TheFuzzApp() {
  static FuzzApp* app = [] {
    setenv("VEMO_WINDOW", "null", 1);
    return new FuzzApp;
  }();
  return *app;
}
