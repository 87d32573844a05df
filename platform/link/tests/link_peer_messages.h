// The private messages the link tests exchange with the peer program (link_peer_main.cpp).
#pragma once

#include "platform/msg/messages.h"

namespace plat::link_peer {

inline constexpr uint32_t kEcho = WM_USER + 101;
inline constexpr uint32_t kEchoed = WM_USER + 102;
inline constexpr uint32_t kSentBack = WM_USER + 103;

}  // namespace plat::link_peer
