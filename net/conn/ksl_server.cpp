// The server's owner side: start and stop, limits, and sends from any thread.
#include "net/conn/ksl_server.h"

#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_message_wire.h"
#include "net/conn/ksl_scratch.h"
#include "net/conn/ksl_server_loop.h"
#include "net/conn/ksl_server_peer.h"
#include "net/conn/ksl_socket.h"
#include "platform/process/thread_name.h"

// The fragment maximum is capped but may be 0, and KslPackRecord then refuses every send. A
// refused key is just logged; construction goes on.
CKslServer::CKslServer(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                       uint32_t compress_flags, int crc, uint32_t max_fragment)
    : crc_(crc), max_fragment_(std::min(max_fragment, KSL_MAX_FRAGMENT)) {
  if (!codec_.Set(key, key_bits, cipher_flags, compress_flags)) {
    KslLogPrintf("codec key refused: longer than %u bytes", static_cast<unsigned>(KSL_KEY_MAX));
  }
}

// The loop's thread must be joined before loop_thread_ is destroyed, since destroying a joinable
// std::thread ends the process.
CKslServer::~CKslServer() { Stop(); }

int CKslServer::SetCodecParams(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                               uint32_t compress_flags) {
  return codec_.Set(key, key_bits, cipher_flags, compress_flags) ? 1 : 0;
}

void CKslServer::SetLimits(const KslServerLimits& limits) {
  std::lock_guard lock(limits_mutex_);
  limits_ = limits;
}

KslServerLimits CKslServer::GetLimits() const {
  std::lock_guard lock(limits_mutex_);
  return limits_;
}

// The counters are read one after another, not as one snapshot, so they may differ slightly in
// time.
KslServerStats CKslServer::GetStats() const {
  KslServerStats stats;
  {
    std::lock_guard lock(peers_mutex_);
    stats.peers = peers_.size();
  }
  stats.buffered_bytes = total_bytes_.load();
  stats.refused_peers = refused_peers_.load();
  return stats;
}

int CKslServer::Start(const char* host, uint16_t port, plat::HWND notify_window,
                      plat::ThreadId notify_thread, const void* greeting, uint32_t greeting_len,
                      const KslServerLimits& limits) {
  // Stop() takes lifecycle_mutex_ itself, so it runs before the lock below. A running server is
  // therefore ended even when this start then fails.
  Stop();
  std::lock_guard life(lifecycle_mutex_);
  if (greeting_len == 0 || greeting == nullptr) return 0;
  // Set before listening, so the limits are in place for the first peer.
  SetLimits(limits);
  if (!listener_.Listen(host, port, SOMAXCONN)) return 0;
  auto loop = std::make_unique<Loop>(*this, notify_window, notify_thread, greeting, greeting_len);
  if (!loop->Ready()) {
    listener_.Close();
    return 0;
  }
  loop_ = std::move(loop);
  // The thread gets a plain pointer; loop_ keeps the object alive, and Stop() joins before it
  // resets loop_.
  loop_thread_ = std::thread([loop = loop_.get()] {
    plat::SetCurrentThreadName("vemo-server");
    loop->Run();
  });
  return 1;
}

// Must not be called on the loop's own thread, which would then have to join itself. The order
// matters: the thread has to be finished before the Loop it runs on is destroyed. A second call
// finds no loop_ and does nothing.
void CKslServer::Stop() {
  std::lock_guard life(lifecycle_mutex_);
  if (!loop_) return;
  loop_->RequestStop();
  loop_thread_.join();
  loop_.reset();  // the loop has closed every peer
  listener_.Close();
  total_bytes_.store(0);
}

// The shared_ptr keeps the Peer usable for the caller even if its entry leaves the map meanwhile.
std::shared_ptr<CKslServer::Peer> CKslServer::FindPeer(uint32_t token) const {
  std::lock_guard lock(peers_mutex_);
  auto it = peers_.find(token);
  return it != peers_.end() ? it->second : nullptr;
}

int CKslServer::DeliverMessage(std::unique_ptr<KslMessage> message) {
  return loop_ ? loop_->Post(std::move(message)) : 0;
}

// Packs the record before taking send_mutex, so slow encoding does not hold up other senders to
// this peer. Numbering, sealing and writing happen under one lock, so the fragments reach the
// socket in the order of their numbers. True means the bytes were taken by the socket or queued,
// not that they arrived.
bool CKslServer::Send(Peer& peer, const MessageRecord& record, uint32_t response_to,
                      bool response_expected, uint32_t cipher_flags, uint32_t compress_flags,
                      int crc, uint32_t* message_id) {
  KslScratch wire_scratch(KslScratch::kWire);
  CKslBuffer& wire = wire_scratch.get();
  {
    KslCodecParams params;
    codec_.Get(cipher_flags, compress_flags, &params);
    if (!KslPackRecord(record, params, max_fragment_, wire)) return false;
  }
  const KslServerLimits limits = GetLimits();
  std::lock_guard lock(peer.send_mutex);
  if (peer.closed) return false;
  if (!KslSealMessageWire(peer.channel, wire, {response_to, response_expected, message_id},
                          crc != 0 || crc_ != 0, max_fragment_)) {
    return false;
  }
  const size_t queued = peer.send_queue.GetSize();
  KslRefusal bound = KslRefusal::kNone;
  // The whole wire is counted, even if the socket could take it at once. With a limit of 1000000,
  // 300000 incoming and 600000 queued, a wire of 100000 bytes still passes and one of 100001 is
  // refused.
  if (peer.incoming.load() + queued + wire.GetSize() > limits.max_peer_bytes) {
    bound = KslRefusal::kPeerBytes;
  } else if (total_bytes_.load() + wire.GetSize() > limits.max_total_bytes) {
    bound = KslRefusal::kTotalBytes;
  }
  if (bound != KslRefusal::kNone) {
    peer.channel.LogRefusal(bound);
    return false;
  }
  size_t sent = 0;
  // With bytes still queued, a direct write would overtake them and break the stream, so the wire
  // then goes behind them whole.
  if (queued == 0) {
    // Nothing waits before it: straight out, and only what the socket does not take is queued.
    const long n = KslSendSome(peer.fd, wire.GetAt(0), wire.GetSize());
    if (n < 0) {
      peer.closed = true;  // the loop sees the shut socket and retires the peer
      ::shutdown(peer.fd, SHUT_RDWR);
      return false;
    }
    sent = static_cast<size_t>(n);
    if (sent == wire.GetSize()) return true;
  }
  // If the socket took 1500 of 2200 bytes, the 700 from offset 1500 on are queued and added to the
  // total. A socket that takes nothing leaves sent at 0 and all of it is queued.
  const size_t rest = wire.GetSize() - sent;
  if (!peer.send_queue.Append(wire.GetAt(sent), rest)) return false;
  total_bytes_.fetch_add(rest);
  if (!peer.watching_out) {
    epoll_event ev{};
    // EPOLL_CTL_MOD replaces the whole registration, so the read events and the pointer are given
    // again along with EPOLLOUT. The watching_out flag spares this call while output is already
    // watched.
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLOUT;
    ev.data.ptr = &peer;
    if (loop_) ::epoll_ctl(loop_->EpollFd(), EPOLL_CTL_MOD, peer.fd, &ev);
    peer.watching_out = true;
  }
  return true;
}

// Returns 1 for an answer, or for a notification that was sent. A 0 with *timed_out at 1 means the
// request was sent but got no answer; with *timed_out at 0 the send failed. For an unknown or
// closed peer it returns before *timed_out is written.
int CKslServer::SendRequest(uint32_t peer_token, const MessageEnvelope& envelope,
                            const MessageRecord& request, MessageRecord* response, int* timed_out,
                            uint32_t timeout_ms, uint32_t cipher_flags, uint32_t compress_flags,
                            int crc) {
  std::shared_ptr<Peer> peer = FindPeer(peer_token);
  if (!peer || peer->channel.IsClosed()) return 0;
  if (timed_out) *timed_out = 0;
  const bool wants_response = envelope.response_expected != 0;
  uint32_t message_id = 0;
  if (!Send(*peer, request, 0, wants_response, cipher_flags, compress_flags, crc, &message_id)) {
    // A nonzero id means the numbering was reached, and the wait may have begun while sealing,
    // before a limit or the socket stopped the send. Ending it frees the peer's slot.
    if (wants_response && message_id != 0) peer->channel.EndWait(message_id);
    return 0;
  }
  if (!wants_response) return 1;
  // Waits into a local record, so *response stays untouched unless an answer came.
  MessageRecord answer;
  const PeerChannel::WaitResult waited =
      peer->channel.WaitResponse(message_id, timeout_ms, &answer);
  if (waited != PeerChannel::WaitResult::kResponse) {
    // Timed out, closed, or refused at once: the request went out whole, its answer never came.
    if (timed_out) *timed_out = 1;
    return 0;
  }
  if (response) *response = std::move(answer);
  return 1;
}

int CKslServer::SendResponse(uint32_t peer_token, uint32_t request_id,
                             const MessageRecord& response, uint32_t cipher_flags,
                             uint32_t compress_flags, int crc) {
  // In KslWireKind a response_to of 0 marks a request, so an id of 0 would send this response as
  // one.
  if (request_id == 0) return 0;
  std::shared_ptr<Peer> peer = FindPeer(peer_token);
  if (!peer || peer->channel.IsClosed()) return 0;
  return Send(*peer, response, request_id, false, cipher_flags, compress_flags, crc, nullptr) ? 1
                                                                                              : 0;
}

void CKslServer::ClosePeer(uint32_t peer_token) {
  std::shared_ptr<Peer> peer = FindPeer(peer_token);
  if (!peer) return;
  // Done before send_mutex is taken, so the waiting caller wakes even while another thread is
  // sending to this peer.
  peer->channel.MarkClosed();  // wakes a request waiting on it
  std::lock_guard lock(peer->send_mutex);
  // Set even when the peer is already closed, which keeps the owner's close on record beside a
  // failed send.
  peer->owner_closed = true;
  if (peer->closed) return;
  peer->closed = true;
  ::shutdown(peer->fd, SHUT_RDWR);  // the loop retires it
}
