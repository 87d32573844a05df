// Internal: the receiving side of the hall link. One thread of the process waits on every
// published window's endpoint and its peers (epoll), checks each frame and posts what a
// window accepts into the window's thread queue; sends are answered at once.
#pragma once

#include <string>

#include "platform/link/hall_link.h"

namespace plat::link_detail {

// Peers served at once by the process, all endpoints together.
inline constexpr size_t kLinkPeersMax = 64;
// Bytes of received messages queued for window threads and not yet handled, from one peer
// and from all; a frame past either bound closes its peer.
inline constexpr size_t kLinkPeerQueuedMax = size_t{1} << 20;
inline constexpr size_t kLinkQueuedMax = size_t{8} << 20;
// What a queued message counts beyond its frame's bytes.
inline constexpr size_t kLinkMessageOverhead = 128;

// Serves the listening socket for the window; the endpoint belongs to the link from now on.
void AddEndpoint(HWND window, int listen_fd, std::string path, LinkAcceptFilter accepts);
// Closes the window's endpoint and its peers and removes the endpoint's file.
void RemoveEndpoint(HWND window);
bool HasEndpoint(HWND window);
void SetPeerCheck(LinkPeerCheck check);
// Ends the receiving thread; endpoints still open are closed and removed.
void StopLink();

}  // namespace plat::link_detail
