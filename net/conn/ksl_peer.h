// The per-peer state of a connection (one peer per remote host and port; a TCP connection has
// exactly one): receive buffer, framing state and the slot in which the response to the one
// waiting request is handed from the worker to the waiting caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_record.h"
#include "net/proxy/proxy_wait_hooks.h"
#include "net/proto/ksl_framer.h"

inline constexpr size_t KSL_PEER_HOST_MAX = 31;  // bytes of a host text in a peer key

// "host:port", an absent host written as empty (":0" for a connection attached without one).
std::string KslMakePeerKey(const char* host, uint16_t port);

class PeerChannel {
 public:
  // kQuit: the hooks' pump answered kQuit.
  enum class WaitResult { kResponse, kClosed, kTimeout, kRefused, kQuit };

  // The peer's address for the log ("a.b.c.d:port"); set before the peer is shared.
  void SetAddress(std::string address) { address_ = std::move(address); }
  const std::string& Address() const { return address_; }
  // Logs the reason with the peer's address, once per reason over the peer's life.
  void LogRefusal(KslRefusal reason);

  // Greater than 0 once the connection is closing; sends then fail.
  bool IsClosed() const { return closed_.load() > 0; }
  void MarkClosed();

  // From now until WaitResponse returns, a response with this id is kept for the caller;
  // any stored response is dropped.
  void BeginWait(uint32_t message_id);
  // Keeps the response when its id is the one a caller waits for and wakes that caller;
  // false (record dropped) otherwise, e.g. for a late answer to a request that timed out.
  bool StoreResponse(uint32_t message_id, MessageRecord&& record);
  // Waits up to timeout_ms for the response to message_id, or until the peer is closed, running
  // the hooks' pump meanwhile when there are hooks (KslWaitPumped). Ends the wait in every
  // case, so a later response to this id is dropped.
  WaitResult WaitResponse(uint32_t message_id, uint32_t timeout_ms, MessageRecord* out,
                          const ProxyWaitHooks* hooks = nullptr);
  // Gives up the wait for message_id without waiting (a send that failed).
  void EndWait(uint32_t message_id);
  // Its response was refused: the caller waiting for message_id returns kRefused at once.
  void RefuseResponse(uint32_t message_id);

  // While one lives, StoreResponse and RefuseResponse leave the waiting caller asleep until the
  // last one ends. The receive path holds one across the framing's callbacks, which run under
  // the framing's response lock: the caller wakes once that lock is free, so a caller that
  // sends again at once does not block on it.
  class HeldWakes {
   public:
    explicit HeldWakes(PeerChannel& peer);
    ~HeldWakes();
    HeldWakes(const HeldWakes&) = delete;
    HeldWakes& operator=(const HeldWakes&) = delete;

   private:
    PeerChannel& peer_;
  };

  // Worker only: bytes read but not yet cut into fragments.
  CKslBuffer& ReceiveBuffer() { return receive_; }
  // Bytes the next receive asks for: read_size for what is yet unknown, plus what the fragment
  // at the front of the receive buffer still lacks once its length word is in, so that one
  // receive completes that fragment and goes on into the next.
  size_t NextReadSize(size_t read_size, uint32_t maximum) const;
  // Send counters, request and response reassembly.
  CPeerFraming& Framing() { return framing_; }

 private:
  void EndWaitLocked(uint32_t message_id);
  // Under response_mutex_: true when the waiter is to be woken now (no HeldWakes alive).
  bool WakeNowLocked();

  std::atomic<int32_t> closed_{0};
  std::string address_;
  std::atomic<uint32_t> logged_{0};  // a bit per KslRefusal already logged
  CKslBuffer receive_;
  CPeerFraming framing_;

  std::mutex response_mutex_;
  std::condition_variable response_ready_;
  uint32_t waiting_id_ = 0;  // 0 = nobody waits
  bool stored_ = false;
  bool refused_ = false;
  int wake_holds_ = 0;         // HeldWakes alive
  bool wake_pending_ = false;  // a wake held back by them
  MessageRecord response_;
};

// The peers of one open connection, in the order they were added; safe from any thread.
class CKslPeerTable {
 public:
  // A fresh peer under the key of host and port; one stored under the same key goes first.
  std::shared_ptr<PeerChannel> Create(const char* host, uint16_t port);
  std::shared_ptr<PeerChannel> Find(const char* host, uint16_t port) const;
  std::shared_ptr<PeerChannel> First() const;
  // The peer of host and port, else the first one (receive and send fall back to it).
  std::shared_ptr<PeerChannel> FindOrFirst(const char* host, uint16_t port) const;
  // Marks every peer closed and wakes its waiting caller.
  void MarkClosed();
  void Clear();
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::shared_ptr<PeerChannel>>> peers_;
};
