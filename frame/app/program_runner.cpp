/*
 * Carries one run of the application from the command line to the exit code. RunProgram starts the
 * display first, so a run without a usable one ends before an application is made. It then splits
 * the arguments, hands the joined texts to the application as GBK and dispatches messages until
 * the loop ends. The application lives in an inner block, so it is gone before the relaunch, the
 * wait for workers and the stop of the hall link and SDL.
 */
#include "frame/app/program_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
  // Unset and empty both count as no choice and pass.
  if (name != nullptr && *name != '\0' && std::strcmp(name, "sdl") != 0 &&
      std::strcmp(name, "null") != 0) {
    std::fprintf(stderr, "VEMO_WINDOW=%s: the window backend is sdl or null\n", name);
    return false;
  }
  // The null backend returns before SDL is started, so sdl_started stays false and RunProgram does
  // not stop SDL at the end.
  if (plat::IsNullWindowRequested()) return true;
  if (!plat::StartSdlVideo()) {
    std::fprintf(stderr, "no display to open the window on (VEMO_WINDOW=null runs without one)\n");
    return false;
  }
  *sdl_started = true;
  return true;
}

constexpr const char* kRegisterFileTypeOption = "--register-file-type";

// The arguments after the program's name, without the runner's own option.
std::vector<std::string> ProgramArguments(int argc, char** argv, bool* register_file_type) {
  std::vector<std::string> arguments;
  *register_file_type = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kRegisterFileTypeOption) == 0) {
      *register_file_type = true;
      continue;
    }
    arguments.emplace_back(argv[i]);
  }
  return arguments;
}

// Nothing is quoted, so the borders between words are lost: "a" and "b c" give "a b c".
std::string JoinWithSpaces(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// The program's path, then the arguments (GBK).
std::string ProcessCommandLineText(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{plat::OwnProgramPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return plat::Utf8ToGbk(JoinWithSpaces(words));
}

}  // namespace

int RunProgram(int argc, char** argv, const PlatformAppFactory& factory) {
  bool sdl_started = false;
  if (!StartDisplay(&sdl_started)) return 1;
  int status = 1;
  {
    bool register_file_type = false;
    const std::vector<std::string> arguments = ProgramArguments(argc, argv, &register_file_type);
    std::unique_ptr<CPlatformApp> app = factory();
    app->SetCommandLine(plat::Utf8ToGbk(JoinWithSpaces(arguments)));
    app->SetProcessCommandLine(ProcessCommandLineText(arguments));
    app->SetFileTypeRegistration(register_file_type ? 1 : 0);
    if (app->InitInstance()) {
      plat::MSG msg;
      while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(msg);
      status = 0;
    }
    // Both calls also run after a failed InitInstance, so they must cope with an application that
    // is only partly set up.
    app->ExitInstance();
    app->DestroyMainFrame();
  }
  const std::string relaunch = TakePendingRelaunchRecord();
  // The whole record goes back to UTF-8 as a single argument, spaces included. A failed start is
  // only logged and leaves the exit code alone.
  if (!relaunch.empty() &&
      !plat::SpawnDetached({plat::OwnProgramPath(), plat::GbkToUtf8(relaunch)})) {
    KslLogPrintf("relaunch: the program could not be started again");
  }
  KslWaitDetachedWorkers(kDetachedWorkersWaitMs);
  plat::ShutdownHallLink();
  if (sdl_started) plat::StopSdlVideo();
  return status;
}
