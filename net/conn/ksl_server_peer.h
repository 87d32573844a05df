// Internal: one peer of a CKslServer. The loop thread owns its reading state; senders on any
// thread queue under its send lock, under which alone its descriptor is closed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_peer.h"
#include "net/conn/ksl_server.h"
#include "platform/time/chrono.h"

struct CKslServer::Peer {
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::time_point kNever = Clock::time_point::max();

  uint32_t token = 0;
  int fd = -1;
  PeerChannel channel;  // receive buffer, framing, the response slot, the refusal log

  // Loop thread only.
  bool greeted = false;
  bool gone = false;                     // retired; its last events of a round are skipped
  Clock::time_point deadline = kNever;   // greeting, then the fragment at the front
  Clock::time_point queued_at = kNever;  // earliest entry in the loop's deadline queue
  size_t incoming_counted = 0;           // received and reassembled bytes in the total

  std::atomic<size_t> incoming{0};  // the same, for senders' bound tests

  std::mutex send_mutex;
  bool closed = false;        // the descriptor is closed or shut; nothing more is sent
  bool owner_closed = false;  // ClosePeer: no notice
  bool watching_out = false;  // the loop waits for room to send the queue
  CKslBuffer send_queue;      // whole messages, the front one perhaps partly sent
};
