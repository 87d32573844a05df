/*
 * Picks the window backend at each call: a factory set earlier wins, then the null backend if
 * requested, and SDL otherwise.
 */
#include "frame/mainwnd/main_window_backend.h"

#include <utility>

#include "platform/window/display_info.h"
#include "platform/window/null_backend.h"
#include "platform/window/sdl_window_backend.h"

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
MainWindowBackendFactory& Factory() {
  static MainWindowBackendFactory factory;
  return factory;
}

}  // namespace

void SetMainWindowBackendFactory(MainWindowBackendFactory factory) {
  Factory() = std::move(factory);
}

std::unique_ptr<plat::WindowBackend> MakeMainWindowBackend() {
  if (Factory()) return Factory()();
  if (plat::IsNullWindowRequested()) return std::make_unique<plat::NullWindowBackend>();
  return std::make_unique<plat::SdlWindowBackend>();
}
