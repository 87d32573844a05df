// The program's entry around an application: the window backend (VEMO_WINDOW=sdl, the
// default, or null), the display, the launch text, InitInstance, the message loop until
// WM_QUIT, ExitInstance, the application's end, and the relaunch RestartSelf asked for.
#pragma once

#include <functional>
#include <memory>

class CPlatformApp;

using PlatformAppFactory = std::function<std::unique_ptr<CPlatformApp>()>;

// The launch text is argv[1] and the further arguments, joined with one space (UTF-8 on the
// command line, GBK for the application); the process command line puts the program's path
// before them. The option --register-file-type is the runner's: it is in neither text and asks
// the application to register its file types. Answers the exit code: 0, or 1 when start-up
// failed.
int RunProgram(int argc, char** argv, const PlatformAppFactory& factory);
