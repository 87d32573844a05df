// Internal: the sending side of the hall link, the message core's handler for windows of
// other processes. Each thread keeps its own connection to each window it addresses, so its
// frames arrive in the order it wrote them and it reads the answers to its own sends.
#pragma once

#include "platform/msg/message_core.h"

namespace plat::link_detail {

// Connections one thread keeps; past this the oldest is closed.
inline constexpr size_t kLinkConnectionsPerThread = 32;

RemoteWindows& LinkRemoteWindows();

}  // namespace plat::link_detail
