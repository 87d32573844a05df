// Internal: publishing a window with ids from a given source, so tests can choose them.
#pragma once

#include <functional>

#include "platform/link/hall_link.h"

namespace plat::link_detail {

// CreatePublishedWindow with ids from draw: an id out of range, taken by a window of this
// process or by a live endpoint is drawn again; a stale endpoint is reclaimed.
HWND CreatePublishedWindowDrawing(WNDPROC proc, LinkAcceptFilter accepts,
                                  const std::function<HWND()>& draw);

}  // namespace plat::link_detail
