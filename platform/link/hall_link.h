// The hall link: windows that other processes of this user address by their ids.
//
// A published window has a random id in [kPublishedIdFirst, kPublishedIdLast] and, while it
// lives, an endpoint in the link folder (link_folder.h). Once the link is installed,
// PostMessage, SendMessage, SendMessageTimeout and IsWindow of an id that is no window of
// this process reach the other process's window:
// - IsWindow is true while the endpoint accepts connections (also with a full backlog).
// - Parameters travel as 32-bit words: wParam arrives zero-extended, lParam sign-extended.
// - WM_COPYDATA (lParam a const COPYDATASTRUCT*) carries dwData and at most
//   kLinkCopyDataMax bytes, copied during the call; posting it is allowed too.
// - A post answers whether the frame left; a send answers 1 with result 0 once the other
//   side has queued the message for its window (0 when it could not, or on time-out or a
//   lost connection), so two processes sending to each other never wait on each other's
//   handlers. SendMessage waits at most kRemoteSendTimeoutMs.
// The receiving window's thread gets posted messages in arrival order; for WM_COPYDATA,
// lParam points to a COPYDATASTRUCT owned by the message's payload, valid while the message
// is handled. Only a message the window's filter accepts is taken; anything else, a
// malformed frame, a peer of another user or one that floods closes that peer's connection,
// logged with the reason (platform_log.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/msg/message.h"

namespace plat {

inline constexpr HWND kPublishedIdFirst = 0x01000000;
inline constexpr HWND kPublishedIdLast = 0x7FFFFFFF;

// What a published window takes from other processes.
struct LinkAcceptFilter {
  std::vector<UINT> messages;             // message numbers other than WM_COPYDATA
  std::vector<uint32_t> copy_data_types;  // dwData of the WM_COPYDATA records

  bool Accepts(UINT message, uint32_t copy_data_type) const;
};

// Routes the calls above for ids of other processes through the link. CreatePublishedWindow
// installs it; a process that only addresses other processes' windows calls it once.
void InstallHallLink();

// A window of the calling thread, with a random published id, its endpoint made before this
// returns. When the folder is refused or the endpoint cannot be made, the window exists
// unpublished and the reason is logged. Destroying the window removes its endpoint (as does
// its thread's end, within a second). kNoWindow only when no free id was found.
HWND CreatePublishedWindow(WNDPROC proc, LinkAcceptFilter accepts);

// Ends the link's thread at the end of the program, once its windows are gone: endpoints
// still open are closed and their files removed. A window published later starts it again.
void ShutdownHallLink();

// Whether the window of this process has an endpoint.
bool IsWindowPublished(HWND hwnd);

// Who connected to an endpoint (SO_PEERCRED).
struct LinkPeer {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};
// Decides whether an accepted connection is served; it runs on the link's thread and must
// not call into the link. The default takes peers of this process's user only.
using LinkPeerCheck = std::function<bool(const LinkPeer& peer)>;
// Null puts the default back.
void SetLinkPeerCheck(LinkPeerCheck check);

}  // namespace plat
