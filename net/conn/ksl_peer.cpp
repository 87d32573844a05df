/*
 * Hands a response from the thread that receives it to the caller waiting for it, and keeps the
 * peers of a connection in a locked list. A wait opens with BeginWait before the request leaves;
 * StoreResponse, RefuseResponse or MarkClosed then ends it, and WaitResponse collects the outcome
 * and frees the slot. The slot's fields are guarded by response_mutex_, while the closed count and
 * the logged bits are atomics. There is one slot per peer, so a second BeginWait takes it from the
 * first.
 */
#include "net/conn/ksl_peer.h"

#include <cstring>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_pumped_wait.h"
#include "platform/time/chrono.h"

std::string KslMakePeerKey(const char* host, uint16_t port) {
  return std::string(host ? host : "") + ":" + std::to_string(port);
}

// ---- PeerChannel -------------------------------------------------------------------------

void PeerChannel::LogRefusal(KslRefusal reason) {
  static_assert(KSL_REFUSAL_COUNT <= 32);
  const uint32_t bit = 1u << static_cast<uint32_t>(reason);
  // fetch_or returns the bits from before the call, so of two threads reporting the same reason
  // just one logs it.
  if (reason == KslRefusal::kNone || (logged_.fetch_or(bit) & bit) != 0) return;
  KslLogPrintf("peer %s refused: %s", address_.empty() ? "?" : address_.c_str(),
               KslRefusalText(reason));
}

size_t PeerChannel::NextReadSize(size_t read_size, uint32_t maximum) const {
  const size_t have = receive_.GetSize();
  if (have < 4) return read_size;
  uint32_t length;
  std::memcpy(&length, receive_.GetAt(0), 4);
  if (!KslIsFramableLength(length, maximum)) return read_size;  // the next cut refuses it
  const size_t whole = size_t{length} + 4;
  // With read_size 4096, 100 bytes held and a length word of 1000, the fragment is 1004 bytes long
  // and lacks 904, so 5000 are asked for.
  return whole > have ? read_size + (whole - have) : read_size;
}

void PeerChannel::MarkClosed() {
  closed_.fetch_add(1);
  { std::lock_guard lock(response_mutex_); }  // so a caller between test and wait sees it
  // Notifies even while a HeldWakes is alive; closing is not held back.
  response_ready_.notify_all();
}

void PeerChannel::BeginWait(uint32_t message_id) {
  std::lock_guard lock(response_mutex_);
  waiting_id_ = message_id;
  stored_ = refused_ = false;
  response_ = MessageRecord{};
}

bool PeerChannel::StoreResponse(uint32_t message_id, MessageRecord&& record) {
  {
    std::lock_guard lock(response_mutex_);
    // Id 0 is turned away first because waiting_id_ is 0 when nobody waits, and the two would
    // match.
    if (message_id == 0 || message_id != waiting_id_) return false;
    response_ = std::move(record);
    stored_ = true;
    if (!WakeNowLocked()) return true;
  }
  response_ready_.notify_all();  // woken after the unlock, the waiter need not block on it
  return true;
}

PeerChannel::WaitResult PeerChannel::WaitResponse(uint32_t message_id, uint32_t timeout_ms,
                                                  MessageRecord* out, const ProxyWaitHooks* hooks) {
  // The id is compared too, so a result stored for another request does not end this wait.
  const auto over = [&] {
    return (waiting_id_ == message_id && (stored_ || refused_)) || IsClosed();
  };
  bool done = false;
  const KslPumpedEnd end = KslWaitPumped(hooks, timeout_ms, [&](uint32_t ms) {
    std::unique_lock lock(response_mutex_);
    done = response_ready_.wait_for(lock, std::chrono::milliseconds(ms), over);
    return done;
  });
  std::lock_guard lock(response_mutex_);
  WaitResult result = WaitResult::kTimeout;
  // Looks at the slot again under the lock, so a response that came in just after the timeout or
  // the quit still counts. A stored response also wins over a refusal and over a closed peer.
  if (stored_ && waiting_id_ == message_id) {
    result = WaitResult::kResponse;
    if (out) *out = std::move(response_);
  } else if (refused_ && waiting_id_ == message_id) {
    result = WaitResult::kRefused;
  } else if (done) {
    // Neither stored nor refused, yet the predicate held: what is left is the closed peer.
    result = WaitResult::kClosed;
  } else if (end == KslPumpedEnd::kQuit) {
    result = WaitResult::kQuit;
  }
  EndWaitLocked(message_id);
  return result;
}

void PeerChannel::EndWait(uint32_t message_id) {
  std::lock_guard lock(response_mutex_);
  EndWaitLocked(message_id);
}

void PeerChannel::RefuseResponse(uint32_t message_id) {
  {
    std::lock_guard lock(response_mutex_);
    // A response already stored stays valid; a later refusal of the same id does not replace it.
    if (message_id == 0 || message_id != waiting_id_ || stored_) return;
    refused_ = true;
    if (!WakeNowLocked()) return;
  }
  response_ready_.notify_all();
}

bool PeerChannel::WakeNowLocked() {
  if (wake_holds_ == 0) return true;
  wake_pending_ = true;
  return false;
}

PeerChannel::HeldWakes::HeldWakes(PeerChannel& peer) : peer_(peer) {
  std::lock_guard lock(peer_.response_mutex_);
  ++peer_.wake_holds_;
}

PeerChannel::HeldWakes::~HeldWakes() {
  bool wake = false;
  {
    std::lock_guard lock(peer_.response_mutex_);
    // The exchange runs only when the count reaches 0. With two holds alive, the first to end
    // leaves wake_pending_ set for the second, which then notifies.
    wake = --peer_.wake_holds_ == 0 && std::exchange(peer_.wake_pending_, false);
  }
  if (wake) peer_.response_ready_.notify_all();
}

void PeerChannel::EndWaitLocked(uint32_t message_id) {
  // A late call for an old id must not wipe the slot of a newer wait.
  if (waiting_id_ != message_id) return;
  waiting_id_ = 0;
  stored_ = refused_ = false;
  response_ = MessageRecord{};
}

// ---- CKslPeerTable -----------------------------------------------------------------------

std::shared_ptr<PeerChannel> CKslPeerTable::Create(const char* host, uint16_t port) {
  std::string key = KslMakePeerKey(host, port);
  auto peer = std::make_shared<PeerChannel>();
  std::lock_guard lock(mutex_);
  // Whoever still holds the replaced peer keeps it alive through its shared_ptr, and it is not
  // marked closed here. The new one goes to the back, so First() may change.
  std::erase_if(peers_, [&](const auto& entry) { return entry.first == key; });
  peers_.emplace_back(std::move(key), peer);
  return peer;
}

std::shared_ptr<PeerChannel> CKslPeerTable::Find(const char* host, uint16_t port) const {
  std::string key = KslMakePeerKey(host, port);
  std::lock_guard lock(mutex_);
  for (const auto& [k, peer] : peers_) {
    if (k == key) return peer;
  }
  return nullptr;
}

std::shared_ptr<PeerChannel> CKslPeerTable::First() const {
  std::lock_guard lock(mutex_);
  return peers_.empty() ? nullptr : peers_.front().second;
}

std::shared_ptr<PeerChannel> CKslPeerTable::FindOrFirst(const char* host, uint16_t port) const {
  std::lock_guard lock(mutex_);
  if (peers_.empty()) return nullptr;
  // With one peer (every TCP connection) that peer is the answer, found or not: no key to build.
  if (peers_.size() > 1) {
    const std::string key = KslMakePeerKey(host, port);
    for (const auto& [k, peer] : peers_) {
      if (k == key) return peer;
    }
  }
  return peers_.front().second;
}

void CKslPeerTable::MarkClosed() {
  std::vector<std::shared_ptr<PeerChannel>> peers;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the table's lock is not held while each peer takes its own, and so that a
    // Clear() meanwhile cannot destroy them.
    for (const auto& entry : peers_) peers.push_back(entry.second);
  }
  for (const auto& peer : peers) peer->MarkClosed();
}

void CKslPeerTable::Clear() {
  std::lock_guard lock(mutex_);
  peers_.clear();
}

size_t CKslPeerTable::Size() const {
  std::lock_guard lock(mutex_);
  return peers_.size();
}
