/*
 * Keeps the main window and the open backends by handle behind one mutex. It holds plain pointers
 * and deletes none, so a backend must unregister before it goes, and a pointer handed out is good
 * only until then.
 */
#include "platform/window/main_window.h"

#include <map>
#include <mutex>

namespace plat {
namespace {

struct Windows {
  std::mutex mutex;
  WindowBackend* main = nullptr;
  std::map<HWND, WindowBackend*> open;
};

Windows& State() {
  static Windows windows;
  return windows;
}

}  // namespace

void SetMainWindow(WindowBackend* window) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().main = window;
}

WindowBackend* GetMainWindow() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().main;
}

WindowBackend* FindWindowBackend(HWND hwnd) {
  std::lock_guard<std::mutex> lock(State().mutex);
  auto it = State().open.find(hwnd);
  return it == State().open.end() ? nullptr : it->second;
}

void RegisterWindowBackend(HWND hwnd, WindowBackend* window) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().open[hwnd] = window;
}

void UnregisterWindowBackend(WindowBackend* window) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().main == window) State().main = nullptr;
  // Searches by backend, not handle, so the entry goes whatever handle it was stored under.
  std::erase_if(State().open, [window](const auto& entry) { return entry.second == window; });
}

}  // namespace plat
