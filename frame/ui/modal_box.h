// The program's modal box: a text with a caption and OK or Yes/No buttons in a small window
// of its own, answered by a click, Enter (the focused button, at first the first), Esc (No,
// or OK) or a Yes/No box's Y and N; Tab and the arrows move the focus. While it is open the
// restricted pump runs, so the program's logic waits. Without a display the text goes to
// standard error and the log, and the answer is No, or OK.
#pragma once

#include <cstdint>

#include "platform/msg/window_handle.h"

inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The box over owner (kNoWindow: centred on the display), captioned as given.
int ShowModalBox(const char* text, const char* caption, unsigned type,
                 plat::HWND owner = plat::kNoWindow);

// The box captioned with the application's display name, else its short name, over the
// program's main window.
int AfxMessageBox(const char* text, unsigned type = MB_OK);

// Makes AfxMessageBox the engine's message-box hook.
void InstallModalBoxAsEngineHook();
