/*
 * Ties the engine core to one window of the message core. Create makes the window and opens the
 * backend on it, and Start then loads the modules, sizes surface and view, adds the root object
 * and sets the timer. After that control comes in through WindowProc: timer ticks run frames, size
 * changes lay the tree out again, and input goes to the input module. Modules are looked up in the
 * core on each use, so messages that arrive before Start or after WM_DESTROY find null and are
 * skipped.
 */
#include "engine/core/host/lumora_wnd.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/entity/entity.h"
#include "engine/core/host/host_root.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"
#include "engine/media/music/music_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"

namespace {

// Shared by all host windows of the process, so that no two Starts use the same timer id.
std::atomic<uintptr_t> next_timer_id{CLumoraWnd::HOST_TIMER_ID_FIRST};

std::string LoadFailureText(const char* name) {
  char text[512];
  std::snprintf(text, sizeof text, "模块:<%s>加载失败!", name);
  return text;
}

bool MainWindowIsMinimised() {
  plat::WindowBackend* window = plat::GetMainWindow();
  // With no main window set the answer is "not minimised", so drawing goes on.
  return window != nullptr && window->IsMinimised();
}

}  // namespace

CLumoraWnd::CLumoraWnd(plat::WindowBackend* backend) : backend_(backend) {}

CLumoraWnd::~CLumoraWnd() {
  // This comes before the backend is closed, since the input module holds the same backend
  // pointer. WindowProc is reached from a destructor here, so an override in a derived class is no
  // longer called.
  if (hwnd_ != plat::kNoWindow) plat::DestroyWindow(hwnd_);  // WM_DESTROY unloads the modules
  if (backend_ != nullptr) backend_->Close();
}

bool CLumoraWnd::Create(std::string_view gbk_title, uint32_t /*style*/, uint32_t /*ex_style*/,
                        const plat::RECT& rect, plat::HWND /*parent*/) {
  if (hwnd_ != plat::kNoWindow || backend_ == nullptr) return false;
  hwnd_ = MakeWindow([this](plat::MSG& msg) { return WindowProc(msg); });
  if (hwnd_ == plat::kNoWindow) return false;
  plat::WindowOptions options;
  options.title = std::string(gbk_title);
  // Only the rectangle's size is used; its position is ignored.
  options.width = rect.right - rect.left;
  options.height = rect.bottom - rect.top;
  options.class_style = GetClassStyle();
  CompleteWindowOptions(options);
  if (!backend_->Open(hwnd_, options)) {
    plat::DestroyWindow(hwnd_);
    // Clearing the handle lets Create be tried again and keeps the destructor from destroying the
    // window a second time.
    hwnd_ = plat::kNoWindow;
    return false;
  }
  // The size is asked back from the backend because the client area it opened may differ from the
  // one requested.
  backend_->GetClientSize(&client_width_, &client_height_);
  return true;
}

plat::HWND CLumoraWnd::MakeWindow(plat::WNDPROC proc) {
  return plat::CreateWindow(std::move(proc));
}

void CLumoraWnd::Load(CEngineModule* module, int guarded) {
  const int id = module->GetId();
  // Id and name are copied before the load because the core deletes a module it refuses; reading
  // them from the module afterwards would touch freed memory.
  const std::string name = module->GetName();
  if (core_.LoadModule(module, 1, guarded) != LUMORA_RETURN_SUCCESS) {
    failed_modules_.push_back(id);
    core_.ReportFailure(LoadFailureText(name.c_str()));
  }
}

uintptr_t CLumoraWnd::Start(CEntity* root, CResourceModule* resources) {
  // Without a window nothing is taken over: a resource module passed in is neither loaded nor
  // deleted.
  if (hwnd_ == plat::kNoWindow) return 0;
  if (resources == nullptr) resources = new CResourceModule;
  auto* objects = new CObjectModule;
  auto* paint = new CGdiPaintModule;
  auto* music = new CMusicModule;
  auto* input = new CInputModule(backend_);

  // Start writes the core's default settings, so they are in place when the modules' Init runs
  // below.
  core_.Start(hwnd_);
  failed_modules_.clear();
  Load(resources, 1);
  // Guarded 0, as for the music module: an exception from its update leaves RunFrame instead of
  // being reported by the core.
  Load(objects, 0);
  Load(paint, 1);
  Load(music, 0);
  Load(input, 1);

  if (Objects() != nullptr) Objects()->SetMinimizedQuery(MainWindowIsMinimised);
  if (Paint() != nullptr && Objects() != nullptr) {
    // Surface and view get their size before the root is added, because RecalcLayout works from
    // the current view size. If either module is missing, root_ stays null and later messages skip
    // it.
    SizeSurfaceAndView();
    root_ = root;
    if (root_ != nullptr) {
      Objects()->AddObject(root_, nullptr);
      if (CHostRoot* hooks = RootHooks()) hooks->RecalcLayout();
    }
    Objects()->InvalidateAll();
  }

  timer_id_ = next_timer_id++;
  return plat::SetTimer(hwnd_, timer_id_, kFrameInterval,
                        [this](plat::HWND, plat::UINT, uintptr_t, uint32_t) { RunFrame(); });
}

void CLumoraWnd::SizeSurfaceAndView() {
  if (CPaintModule* paint = Paint()) paint->Resize(client_width_, client_height_);
  if (CObjectModule* objects = Objects()) {
    // Integer halves: a client area of 801 x 601 has its centre at 400, 300.
    objects->SetViewCenter(client_width_ / 2, client_height_ / 2);
    objects->SetViewSize(client_width_, client_height_);
  }
}

void CLumoraWnd::OnResized() {
  SizeSurfaceAndView();
  CObjectModule* objects = Objects();
  if (objects == nullptr) return;
  if (root_ != nullptr) {
    if (CHostRoot* hooks = RootHooks()) hooks->RecalcLayout();
  }
  objects->InvalidateAll();
}

void CLumoraWnd::RunFrame() { core_.Run(); }

bool CLumoraWnd::CanDraw() const { return Objects() != nullptr && Paint() != nullptr; }

CInputModule* CLumoraWnd::Input() const {
  // Null when the module isn't loaded, and also when the module under this id is of another class,
  // so callers must check. The same holds for the two lookups below.
  return dynamic_cast<CInputModule*>(core_.GetModule(MODULE_ID_INPUT));
}

CObjectModule* CLumoraWnd::Objects() const {
  return dynamic_cast<CObjectModule*>(core_.GetModule(MODULE_ID_OBJECT));
}

CPaintModule* CLumoraWnd::Paint() const {
  return dynamic_cast<CPaintModule*>(core_.GetModule(MODULE_ID_PAINT));
}

// A cast across to an interface the root may not implement; null for a root without the hooks as
// well as for no root.
CHostRoot* CLumoraWnd::RootHooks() const { return dynamic_cast<CHostRoot*>(root_); }

plat::LRESULT CLumoraWnd::WindowProc(plat::MSG& msg) {
  using namespace plat;
  switch (msg.message) {
    case WM_PAINT:
      core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
      return DefWindowProc(msg);
    case WM_SIZE: {
      const LRESULT result = DefWindowProc(msg);
      // The low word is the width and the high word the height: 0x02580320 means 800 x 600.
      const int width = LoWord(static_cast<uintptr_t>(msg.lParam));
      const int height = HiWord(static_cast<uintptr_t>(msg.lParam));
      // A size with a zero side keeps the old surface and layout, and a repeated size causes no
      // new layout.
      if (width != 0 && height != 0 && (width != client_width_ || height != client_height_)) {
        client_width_ = width;
        client_height_ = height;
        OnResized();
      }
      return result;
    }
    case WM_DESTROY:
      core_.UnloadAllModules();
      // After the unload no later message may reach the root through this pointer, and the timer
      // goes so that no more frames run.
      root_ = nullptr;
      KillTimer(hwnd_, timer_id_);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells the sender that the background is dealt with, so nothing is erased before
      // the engine paints.
      return 1;
    case WM_SETCURSOR:
      if (CInputModule* input = Input()) input->UpdateCursor();
      return 0;
    case WM_KILLFOCUS:
      // Key releases go to another window once the focus is lost, so the input state is reset here
      // instead of waiting for them.
      if (CInputModule* input = Input()) input->ResetInput();
      return DefWindowProc(msg);
    case WM_COPYDATA:
      if (root_ != nullptr) {
        if (CHostRoot* hooks = RootHooks()) {
          hooks->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam));
        }
      }
      return DefWindowProc(msg);
    default:
      if (HandleInput(msg)) return 0;
      return DefWindowProc(msg);
  }
}

bool CLumoraWnd::HandleInput(const plat::MSG& msg) {
  using namespace plat;
  // The ranges are wider than the cases below. With an input module loaded, a message in range but
  // without a case ends in default and goes on to DefWindowProc.
  const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL;
  const bool keys = msg.message >= WM_KEYDOWN && msg.message <= WM_CHAR;
  if (!mouse && !keys) return false;
  CInputModule* input = Input();
  if (input == nullptr) return true;  // before Start or after WM_DESTROY: dropped
  // Coordinates are signed: with the mouse captured they can be negative, left of or above the
  // client area.
  const int x = GetXLParam(msg.lParam);
  const int y = GetYLParam(msg.lParam);
  const uint32_t flags = LoWord(msg.wParam);
  const uint32_t key = static_cast<uint32_t>(msg.wParam);
  const uint32_t repeat = LoWord(static_cast<uintptr_t>(msg.lParam));
  const uint32_t key_flags = HiWord(static_cast<uintptr_t>(msg.lParam));
  switch (msg.message) {
    case WM_MOUSEMOVE:
      input->OnMouseMove(x, y, flags);
      break;
    case WM_LBUTTONDOWN:
      backend_->TakeFocus();
      // Capture keeps moves and the button release coming while the mouse is dragged outside the
      // window.
      backend_->SetMouseCapture(true);
      input->OnLButtonDown(x, y, flags);
      break;
    case WM_LBUTTONUP:
      backend_->SetMouseCapture(false);
      input->OnLButtonUp(x, y, flags);
      break;
    case WM_LBUTTONDBLCLK:
      input->OnLButtonDblClk(x, y, flags);
      break;
    case WM_RBUTTONDOWN:
      backend_->SetMouseCapture(true);
      input->OnRButtonDown(x, y, flags);
      break;
    case WM_RBUTTONUP:
      backend_->SetMouseCapture(false);
      input->OnRButtonUp(x, y, flags);
      break;
    case WM_MBUTTONDOWN:
      input->OnMButtonDown(x, y, flags);
      break;
    case WM_MBUTTONUP:
      input->OnMButtonUp(x, y, flags);
      break;
    case WM_MOUSEWHEEL:
      // The wheel distance is the signed high word of wParam: 0xFF88 becomes -120, where without
      // the cast it would read as 65416.
      input->OnMouseWheel(x, y, static_cast<int16_t>(HiWord(msg.wParam)), flags);
      break;
    case WM_KEYDOWN:
      input->OnKeyDown(key, repeat, key_flags);
      break;
    case WM_KEYUP:
      input->OnKeyUp(key, repeat, key_flags);
      break;
    case WM_CHAR:
      input->OnChar(key, repeat, key_flags);
      break;
    default:
      return false;
  }
  return true;
}
