/*
 * Asks the platform's main window about its focus before flashing it.
 */
#include "engine/media/util/client_util.h"
#include "platform/window/main_window.h"

void FlashMainWndIfInactive() {
  plat::WindowBackend* window = plat::GetMainWindow();
  if (window != nullptr && !window->HasFocus()) window->Flash();
}
