// The record a browser-opening thread carries: the window told when it is done and the
// address, NUL-terminated.
#pragma once

#include <cstdint>

#include "platform/msg/message.h"

struct UrlOpenRecord {
  plat::HWND window;
  char url[1024];
};
static_assert(sizeof(UrlOpenRecord) == 1028);
