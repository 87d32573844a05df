#include "frame/app/program_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/app/platform_app.h"
#include "net/base/ksl_log.h"
#include "net/conn/ksl_connection.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/process/process.h"
#include "platform/text/gbk.h"
#include "platform/window/display_info.h"
#include "platform/window/sdl_video.h"

namespace {

constexpr uint32_t kDetachedWorkersWaitMs = 2000;

// The window backend the environment names; false, after saying why, when it cannot run.
bool StartDisplay(bool* sdl_started) {
  *sdl_started = false;
  const char* name = std::getenv("VEMO_WINDOW");
  if (name != nullptr && *name != '\0' && std::strcmp(name, "sdl") != 0 &&
      std::strcmp(name, "null") != 0) {
    std::fprintf(stderr, "VEMO_WINDOW=%s: the window backend is sdl or null\n", name);
    return false;
  }
  if (plat::IsNullWindowRequested()) return true;
  if (!plat::StartSdlVideo()) {
    std::fprintf(stderr, "no display to open the window on (VEMO_WINDOW=null runs without one)\n");
    return false;
  }
  *sdl_started = true;
  return true;
}

std::string LaunchText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return plat::Utf8ToGbk(text);
}

}  // namespace

int RunProgram(int argc, char** argv, const PlatformAppFactory& factory) {
  bool sdl_started = false;
  if (!StartDisplay(&sdl_started)) return 1;
  int status = 1;
  {
    std::unique_ptr<CPlatformApp> app = factory();
    app->SetCommandLine(LaunchText(argc, argv));
    if (app->InitInstance()) {
      plat::MSG msg;
      while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(msg);
      status = 0;
    }
    app->ExitInstance();
    app->DestroyMainFrame();
  }
  const std::string relaunch = TakePendingRelaunchRecord();
  if (!relaunch.empty() &&
      !plat::SpawnDetached({plat::OwnProgramPath(), plat::GbkToUtf8(relaunch)})) {
    KslLogPrintf("relaunch: the program could not be started again");
  }
  KslWaitDetachedWorkers(kDetachedWorkersWaitMs);
  plat::ShutdownHallLink();
  if (sdl_started) plat::StopSdlVideo();
  return status;
}
