// The host window: the one window the engine draws in and takes its input and heartbeat
// from. It embeds the GameCore, loads the five modules, sizes the paint surface and the view
// to the client area, and runs one engine frame on every tick of its 5 ms timer. Mouse and
// keyboard messages go straight to "InputModule", WM_PAINT to "PaintModule", WM_COPYDATA to
// the root object.
//
// The window is a window of the message core shown by a window backend (the SDL window, or
// the null backend of the tests), which the host window opens in Create and closes when it
// is destroyed. The program makes that backend the application's main window
// (plat::SetMainWindow) before Start: the paint module takes the screen depth from it, and the
// object module draws nothing while it is minimised.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "platform/msg/message.h"
#include "platform/window/window_backend.h"

class CEntity;
class CHostRoot;
class CInputModule;
class CObjectModule;
class CPaintModule;
class CResourceModule;

class CLumoraWnd {
 public:
  static constexpr uint32_t kFrameInterval = 5;  // ms
  // The first frame timer id; each Start takes the next one of the process.
  static constexpr uintptr_t HOST_TIMER_ID_FIRST = 19840323;

  // The backend is not owned; it must outlive the window.
  explicit CLumoraWnd(plat::WindowBackend* backend);
  virtual ~CLumoraWnd();
  CLumoraWnd(const CLumoraWnd&) = delete;
  CLumoraWnd& operator=(const CLumoraWnd&) = delete;

  // Makes the window and opens the backend on it with the rectangle's size; style,
  // extended style and parent are not used by this window. False when either fails.
  virtual bool Create(std::string_view gbk_title, uint32_t style, uint32_t ex_style,
                      const plat::RECT& rect, plat::HWND parent);
  // Creates and loads the modules ("ResourceModule" only when none is given), sizes the
  // surface and view, registers the root (an engine object; its CHostRoot hooks, when it has
  // them, are called) and starts the frame timer. A module that fails to load is reported
  // through the core's error-report hook, and the steps that need it are skipped. Answers
  // the timer's id, 0 without a window.
  virtual uintptr_t Start(CEntity* root, CResourceModule* resources);
  // After a new client size.
  virtual void OnResized();
  // One engine frame.
  virtual void RunFrame();
  // The window procedure.
  virtual plat::LRESULT WindowProc(plat::MSG& msg);

  GameCore& GetCore() { return core_; }
  CEntity* GetRootObject() const { return root_; }
  plat::HWND GetHwnd() const { return hwnd_; }
  plat::WindowBackend* GetBackend() const { return backend_; }
  uintptr_t GetTimerId() const { return timer_id_; }
  // The ids of the modules Start could not load, in load order.
  const std::vector<int>& GetFailedModules() const { return failed_modules_; }
  // True once "ObjectModule" and "PaintModule" are loaded: without them there is nothing to
  // show, and the program should not go on.
  bool CanDraw() const;

 protected:
  // The class style of the window (CS_DBLCLKS for double clicks); none here.
  virtual uint32_t GetClassStyle() const { return 0; }
  // Completes the options Create opened the backend with (title, size, class style so far).
  virtual void CompleteWindowOptions(plat::WindowOptions& /*options*/) {}
  // Makes the window of the message core with the procedure (a window of this thread).
  virtual plat::HWND MakeWindow(plat::WNDPROC proc);

 private:
  CInputModule* Input() const;
  CObjectModule* Objects() const;
  CPaintModule* Paint() const;
  CHostRoot* RootHooks() const;
  // The module loaded, or reported as failed.
  void Load(CEngineModule* module, int guarded);
  void SizeSurfaceAndView();
  bool HandleInput(const plat::MSG& msg);

  plat::WindowBackend* backend_;
  CEntity* root_ = nullptr;
  uintptr_t timer_id_ = 0;
  int client_width_ = 0;
  int client_height_ = 0;
  GameCore core_;
  plat::HWND hwnd_ = plat::kNoWindow;
  std::vector<int> failed_modules_;
};
