/*
 * Gives windows ids that other processes can address and forwards the public link calls to the
 * receiver that serves their endpoints. Publishing prepares the link folder, then draws ids until
 * one is free both as a socket path and as a window here, and registers the listening socket last.
 * When the folder or the socket is refused, the window is still created, only without an endpoint.
 */
#include "platform/link/hall_link.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/link/link_folder.h"
#include "platform/link/link_publish.h"
#include "platform/link/link_receiver.h"
#include "platform/link/link_sender.h"
#include "platform/link/link_socket.h"
#include "platform/log/platform_log.h"
#include "platform/msg/message_core.h"
#include "platform/random/random.h"

namespace plat {
namespace {

// Draws before CreatePublishedWindow gives up; each collides with a chance near 2^-31.
constexpr int kDrawsMax = 64;

HWND DrawRandomId() {
  // The range holds 0x7F000000 ids, so a random 5 gives 0x01000005 and a random 0x7F000000 wraps
  // back to 0x01000000.
  return kPublishedIdFirst + RandomU32() % (kPublishedIdLast - kPublishedIdFirst + 1);
}

}  // namespace

bool LinkAcceptFilter::Accepts(UINT message, uint32_t copy_data_type) const {
  if (message == WM_COPYDATA) {
    return std::find(copy_data_types.begin(), copy_data_types.end(), copy_data_type) !=
           copy_data_types.end();
  }
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

void InstallHallLink() {
  static std::once_flag once;
  std::call_once(once, [] { SetRemoteWindows(&link_detail::LinkRemoteWindows()); });
}

HWND CreatePublishedWindow(WNDPROC proc, LinkAcceptFilter accepts) {
  return link_detail::CreatePublishedWindowDrawing(std::move(proc), std::move(accepts),
                                                   DrawRandomId);
}

bool IsWindowPublished(HWND hwnd) { return link_detail::HasEndpoint(hwnd); }

void ShutdownHallLink() { link_detail::StopLink(); }

void SetLinkPeerCheck(LinkPeerCheck check) { link_detail::SetPeerCheck(std::move(check)); }

namespace link_detail {

HWND CreatePublishedWindowDrawing(WNDPROC proc, LinkAcceptFilter accepts,
                                  const std::function<HWND()>& draw) {
  InstallHallLink();
  std::string reason;
  std::string folder = OpenLinkFolder(&reason);
  if (folder.empty()) PlatformLog("hall link: nothing published: %s", reason.c_str());
  const WNDPROC wrapped = [proc = std::move(proc)](MSG& msg) -> LRESULT {
    // Done before the caller's handler runs, so the endpoint goes even when proc is null or
    // ignores WM_DESTROY.
    if (msg.message == WM_DESTROY) RemoveEndpoint(msg.hwnd);
    return proc ? proc(msg) : DefWindowProc(msg);
  };
  for (int draws = 0; draws < kDrawsMax; ++draws) {
    const HWND id = draw();
    if (id < kPublishedIdFirst || id > kPublishedIdLast || GetWindowThreadId(id) != 0) continue;
    if (folder.empty()) {
      if (CreateWindowWithId(id, wrapped)) return id;
      continue;
    }
    const std::string path = EndpointPath(folder, id);
    int fd = -1;
    switch (ListenAt(path, &fd, &reason)) {
      case ListenResult::kTaken:
        continue;
      case ListenResult::kFailed:
        PlatformLog("hall link: window %u not published: %s", id, reason.c_str());
        // The empty folder makes all further draws create unpublished windows; the id at hand is
        // tried first.
        folder.clear();
        if (CreateWindowWithId(id, wrapped)) return id;
        continue;
      case ListenResult::kListening:
        break;
    }
    if (!CreateWindowWithId(id, wrapped)) {  // taken here meanwhile
      // The socket is already listening, so both its file and its descriptor must go before the
      // next draw.
      unlink(path.c_str());
      close(fd);
      continue;
    }
    // From here on the receiver closes fd and removes the file.
    AddEndpoint(id, fd, path, std::move(accepts));
    return id;
  }
  PlatformLog("hall link: no free window id in %d draws", kDrawsMax);
  return kNoWindow;
}

}  // namespace link_detail
}  // namespace plat
