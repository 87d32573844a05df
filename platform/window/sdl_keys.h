// SDL's physical keys as the system's virtual keys and set-1 scan codes (US layout).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace plat {

struct SystemKey {
  uint32_t vk = 0;
  uint32_t scan = 0;
  bool extended = false;
};

// False for keys without a virtual key here.
bool MapSdlKey(SDL_Scancode scancode, SystemKey* out);

}  // namespace plat
