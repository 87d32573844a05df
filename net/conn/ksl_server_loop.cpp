/*
 * Runs the server's epoll loop on one thread, which alone reads the peers, keeps their deadlines
 * and retires them. Received bytes go from Read to TakeIn, which checks the greeting and cuts
 * fragments; the Receiver has them reassembled, decodes what completes and hands requests to
 * DeliverMessage and responses to the waiting caller. Read then accounts for the storage held and
 * moves the fragment deadline. A registered peer ends in Retire, which closes it under its send
 * lock, takes its bytes out of the total and parks the object until the round of events is over.
 */
#include "net/conn/ksl_server_loop.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_connection.h"
#include "net/base/ksl_util.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_framer.h"

namespace {

constexpr int kEventsPerWait = 256;
constexpr int kAcceptsPerEvent = 64;
constexpr int kReadsPerEvent = 16;  // then the next peer's turn; the level-triggered set returns
constexpr size_t kIdleSendQueueBytes = 64 * 1024;  // larger queues are given back once empty

// Callers pass no EPOLLET, so a descriptor left partly read, or with connections still pending, is
// reported again on the next wait. The per-event limits above rest on this.
bool SetEvents(int epoll_fd, int op, int fd, uint32_t events, void* tag) {
  epoll_event ev{};
  ev.events = events;
  ev.data.ptr = tag;
  return ::epoll_ctl(epoll_fd, op, fd, &ev) == 0;
}

}  // namespace

// The framing layer's callbacks for one peer: decoding and delivery of what completes.
class CKslServer::Loop::Receiver final : public CFragmentHandler, public CMessageSink {
 public:
  Receiver(Loop& loop, Peer& peer) : loop_(loop), peer_(peer) {}

  KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) override {
    return KslCheckFragment(fragment, length, loop_.server_.max_fragment_);
  }
  // The refusal returned here goes back through KslCutFragments to TakeIn, which decides whether
  // the peer goes on.
  KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
    CPeerFraming& framing = peer_.channel.Framing();
    KslRefusal result = KslRefusal::kNone;
    {
      // A caller waiting for a response wakes once the framing has let go of its response lock.
      PeerChannel::HeldWakes held(peer_.channel);
      if (!framing.ProcessFragment(fragment, length, {peer_.fd, peer_.token}, *this)) {
        result = framing.TakeRefusal();
      }
    }
    if (request_) {
      // The framing has given back the request's reassembly storage: counted without it, the
      // peer's bound leaves the owner room to answer at once.
      loop_.Count(peer_);
      loop_.server_.DeliverMessage(std::move(request_));
    }
    return result;
  }
  void OnRequestComplete(const uint8_t* message, size_t len) override {
    request_ = Decode(message, len);  // delivered once the framing is done with the fragment
  }
  void OnResponseComplete(const uint8_t* message, size_t len) override {
    if (std::unique_ptr<KslMessage> decoded = Decode(message, len)) {
      peer_.channel.StoreResponse(decoded->envelope.message_id, std::move(decoded->record));
    } else if (len >= sizeof(MessageEnvelope)) {
      // Even when the body does not decode, the envelope at the front can name the request to
      // fail. A message shorter than an envelope names none, so nothing is stored or refused for
      // it.
      MessageEnvelope envelope;
      std::memcpy(&envelope, message, sizeof envelope);
      peer_.channel.RefuseResponse(envelope.message_id);  // fails at once, no time-out
    }
  }
  void OnResponseRefused(uint32_t message_id) override { peer_.channel.RefuseResponse(message_id); }

 private:
  // Null, and logged, for a message that does not decode; no notice follows.
  std::unique_ptr<KslMessage> Decode(const uint8_t* message, size_t len) {
    KslCodecParams params;
    loop_.server_.codec_.Get(0, 0, &params);
    KslRefusal why = KslRefusal::kNone;
    std::unique_ptr<KslMessage> decoded =
        KslDecodeMessage(message, len, params.Key(), params.key_bits, params.cipher_flags,
                         params.compress_flags, loop_.server_.max_fragment_, &why);
    if (!decoded) peer_.channel.LogRefusal(why);
    return decoded;
  }

  Loop& loop_;
  Peer& peer_;
  std::unique_ptr<KslMessage> request_;  // decoded, not yet delivered
};

// ---- Set-up ------------------------------------------------------------------------------

CKslServer::Loop::Loop(CKslServer& server, plat::HWND notify_window, plat::ThreadId notify_thread,
                       const void* greeting, uint32_t greeting_len)
    : server_(server), notify_window_(notify_window), notify_thread_(notify_thread) {
  // Laid out as on the wire, length word first and in host byte order: a 5-byte greeting takes 9
  // bytes here.
  greeting_.resize(4 + size_t{greeting_len});
  std::memcpy(greeting_.data(), &greeting_len, 4);
  if (greeting_len > 0) std::memcpy(greeting_.data() + 4, greeting, greeting_len);
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = KslCreateStopFd();
  // A loop that cannot watch its wake-up descriptor could not be stopped while it waits, so the
  // descriptor is set to -1, which makes Ready() false.
  if (!Ready() || !SetEvents(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, EPOLLIN, &wake_tag_)) {
    if (wake_fd_ != -1) ::close(wake_fd_);
    wake_fd_ = -1;
    return;
  }
  WatchListener(true);
}

CKslServer::Loop::~Loop() {
  if (epoll_fd_ != -1) ::close(epoll_fd_);
  if (wake_fd_ != -1) ::close(wake_fd_);
}

// May be called from another thread: it only signals the descriptor, and the loop sets stop_
// itself when that event comes up.
void CKslServer::Loop::RequestStop() { KslSignalStop(wake_fd_); }

int CKslServer::Loop::Post(std::unique_ptr<KslMessage> message) {
  return KslPostMessage(notify_window_, notify_thread_, std::move(message));
}

void CKslServer::Loop::WatchListener(bool on) {
  if (on == listening_) return;
  const int fd = server_.listener_.GetSocket();
  // listening_ follows what epoll_ctl achieved: a failed add leaves it false and a failed removal
  // leaves it true, so a later call tries again.
  listening_ = on ? SetEvents(epoll_fd_, EPOLL_CTL_ADD, fd, EPOLLIN, &listener_tag_)
                  : !SetEvents(epoll_fd_, EPOLL_CTL_DEL, fd, 0, nullptr);
}

// ---- The loop ----------------------------------------------------------------------------

void CKslServer::Loop::Run() {
  epoll_event events[kEventsPerWait];
  while (!stop_) {
    const KslServerLimits limits = server_.GetLimits();
    const int n = ::epoll_wait(epoll_fd_, events, kEventsPerWait, NextTimeoutMs());
    // A signal is no failure: with n at -1 the loop over the events runs zero times and the
    // deadlines are still checked.
    if (n < 0 && errno != EINTR) {
      KslLogPrintf("server loop ended: %s", std::strerror(errno));
      break;
    }
    for (int i = 0; i < n; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &wake_tag_) {
        stop_ = true;
      } else if (tag == &listener_tag_) {
        Accept(limits);
      } else {
        Peer& peer = *static_cast<Peer*>(tag);
        if (!peer.gone && (events[i].events & EPOLLOUT)) Flush(peer);
        // Flush may have retired the peer, so gone is tested again. Error and hang-up events
        // arrive without being asked for and also go to Read, where the receive tells what
        // happened.
        if (!peer.gone && (events[i].events & ~uint32_t{EPOLLOUT})) Read(peer, limits);
      }
    }
    Expire();
    retired_.clear();
  }
  RetireAll();
}

void CKslServer::Loop::Accept(const KslServerLimits& limits) {
  for (int i = 0; i < kAcceptsPerEvent; ++i) {
    // The address comes with the accept: a peer that resets at once has none to ask for later.
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    const int fd = ::accept4(server_.listener_.GetSocket(), reinterpret_cast<sockaddr*>(&from),
                             &from_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: new peers wait in the backlog until one goes.
        KslLogPrintf("server accept paused: %s", std::strerror(errno));
        // Left in the level-triggered set, the listener would report the waiting connections on
        // each wait and spin the loop. Retire puts it back.
        WatchListener(false);
      }
      return;
    }
    KslPrepareSocket(fd);
    std::string address = KslAddressText(from);
    size_t peers = 0;
    {
      std::lock_guard lock(server_.peers_mutex_);
      peers = server_.peers_.size();
    }
    if (peers >= limits.max_peers) {
      Refuse(fd, address, KslRefusal::kPeerCount);
      continue;
    }
    // Reaching the bound is enough to turn a newcomer away, while Account retires only above it:
    // at exactly max_total_bytes the present peers stay.
    if (server_.total_bytes_.load() >= limits.max_total_bytes) {
      Refuse(fd, address, KslRefusal::kTotalBytes);
      continue;
    }
    auto peer = std::make_shared<Peer>();
    peer->token = KslNextToken();
    peer->fd = fd;
    peer->channel.SetAddress(std::move(address));
    KslNoteConnected(fd);
    // The set holds a raw pointer, and peers_ keeps the object alive from the emplace below. No
    // event can come up before that, since this same thread does the waiting.
    if (!SetEvents(epoll_fd_, EPOLL_CTL_ADD, fd, EPOLLIN | EPOLLRDHUP, peer.get())) {
      KslNoteClosed(fd);
      ::close(fd);
      continue;
    }
    {
      std::lock_guard lock(server_.peers_mutex_);
      server_.peers_.emplace(peer->token, peer);
    }
    by_age_.insert(peer->token);
    SetDeadline(*peer, Clock::now() + std::chrono::milliseconds(limits.greeting_ms));
  }
}

// The newest peer, past a bound: logged with its address, told to the owner, closed.
void CKslServer::Loop::Refuse(int fd, const std::string& address, KslRefusal reason) {
  server_.refused_peers_.fetch_add(1);
  KslLogPrintf("peer %s refused: %s", address.c_str(), KslRefusalText(reason));
  Post(
      KslMakeNoticeMessage(KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, reason}, fd, KslNextToken()));
  ::close(fd);
}

// Each round receives, processes and accounts before the next one starts, so a fast sender is held
// to the memory bounds between reads.
void CKslServer::Loop::Read(Peer& peer, const KslServerLimits& limits) {
  CKslBuffer& received = peer.channel.ReceiveBuffer();
  for (int round = 0; round < kReadsPerEvent; ++round) {
    // Received straight behind the bytes already buffered.
    const size_t had = received.GetSize();
    const size_t asked = peer.channel.NextReadSize(KSL_READ_SIZE, server_.max_fragment_);
    uint8_t* room = received.Extend(asked);
    if (room == nullptr) {
      Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kPeerBytes});
      return;
    }
    // Extend only made room; the size goes back so that nothing counts as received if the receive
    // brings nothing. room still points into the same storage.
    received.Truncate(had);
    const long n = KslReceive(peer.fd, room, asked);
    if (n == -1) {  // all read for now
      if (had == 0) received.Release();
      break;
    }
    if (n <= 0) {
      Retire(peer, n == 0 ? KSL_REQ_PEER_CLOSED : KSL_REQ_SOCKET_ERROR,
             {KSL_NOTICE_STOPPED, n == 0 ? KslRefusal::kNone : KslRefusal::kSocket});
      return;
    }
    received.Extend(static_cast<size_t>(n));  // within the storage: the bytes are in place
    const bool greeted = peer.greeted;
    if (!TakeIn(peer)) {
      if (!peer.gone)
        Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kPeerBytes});
      return;
    }
    // The fragment deadline runs from the first byte of the fragment now at the front.
    const size_t left = received.GetSize();
    if (left == 0) received.Release();  // an idle peer holds no receive storage
    if (!Account(peer, limits)) return;
    if (!peer.greeted) {
      // the greeting deadline set at the accept stays
    } else if (left == 0) {
      SetDeadline(peer, Peer::kNever);
    } else if (!greeted || had == 0 || left < had + static_cast<size_t>(n)) {
      // A new fragment is at the front: the greeting just ended, the buffer was empty, or bytes
      // were consumed. With had 100 and n 50, left 30 means an earlier fragment was cut off and
      // the clock restarts; left 150 means nothing completed, so the old deadline stands and a
      // trickle of bytes cannot extend it.
      SetDeadline(peer, Clock::now() + std::chrono::milliseconds(limits.fragment_ms));
    }
    // A short read means the socket was drained; bytes that come later raise a new event.
    if (static_cast<size_t>(n) < asked) break;
  }
}

// Greeting, then fragments. false once the peer has been retired.
bool CKslServer::Loop::TakeIn(Peer& peer) {
  CKslBuffer& received = peer.channel.ReceiveBuffer();
  if (!peer.greeted) {
    // Negative is a wrong greeting, 0 an incomplete one that waits under the greeting deadline.
    // After a whole one the code goes straight on, since fragments may have come in the same read.
    const int step = KslTakeGreeting(received, greeting_);
    if (step < 0) {
      Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kGreeting});
      return false;
    }
    if (step == 0) return true;
    peer.greeted = true;
  }
  // Can be made afresh on each call: a decoded request leaves it before ProcessFragment returns,
  // and partly received messages stay in the peer's framing.
  Receiver receiver(*this, peer);
  for (;;) {
    const KslRefusal reason = KslCutFragments(received, server_.max_fragment_, receiver);
    if (peer.gone) return false;
    if (reason == KslRefusal::kNone) return true;
    if (reason == KslRefusal::kUnframeable) {
      Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, reason});
      return false;
    }
    peer.channel.LogRefusal(reason);
    Notify(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_FRAMED, reason});
  }
}

// The receive buffer counts with its capacity, not its size. Only the change since the last count
// goes into the total: growing from 8192 to 12288 adds 4096, falling to 0 then subtracts 12288.
// The two branches keep the unsigned difference from wrapping.
void CKslServer::Loop::Count(Peer& peer) {
  const size_t incoming =
      peer.channel.ReceiveBuffer().GetCapacity() + peer.channel.Framing().BufferedBytes();
  if (incoming >= peer.incoming_counted) {
    server_.total_bytes_.fetch_add(incoming - peer.incoming_counted);
  } else {
    server_.total_bytes_.fetch_sub(peer.incoming_counted - incoming);
  }
  peer.incoming_counted = incoming;
  peer.incoming.store(incoming);
}

bool CKslServer::Loop::Account(Peer& peer, const KslServerLimits& limits) {
  Count(peer);
  const size_t incoming = peer.incoming_counted;
  size_t queued;
  {
    // Senders grow the queue from other threads, so its size is read under their lock, which is
    // let go before Retire takes it again.
    std::lock_guard lock(peer.send_mutex);
    queued = peer.send_queue.GetSize();
  }
  if (incoming + queued > limits.max_peer_bytes) {
    server_.refused_peers_.fetch_add(1);
    Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kPeerBytes});
    return false;
  }
  while (server_.total_bytes_.load() > limits.max_total_bytes && !by_age_.empty()) {
    // The highest token counts as the newest. Retire removes it from by_age_ and its bytes from
    // the total, so each pass makes progress. It may be the very peer being read, hence the gone
    // test at the end.
    std::shared_ptr<Peer> newest = server_.FindPeer(*by_age_.rbegin());
    if (!newest) break;
    server_.refused_peers_.fetch_add(1);
    Retire(*newest, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kTotalBytes});
  }
  return !peer.gone;
}

// The queue, the epoll interest and watching_out change under one hold of the send lock, so a
// sender that queues next finds them in agreement.
void CKslServer::Loop::Flush(Peer& peer) {
  bool failed = false;
  {
    std::lock_guard lock(peer.send_mutex);
    if (peer.closed) return;
    CKslBuffer& queue = peer.send_queue;
    const long n = KslSendSome(peer.fd, queue.GetAt(0), queue.GetSize());
    if (n < 0) {
      failed = true;
    } else {
      queue.Discard(static_cast<size_t>(n));
      server_.total_bytes_.fetch_sub(static_cast<size_t>(n));
      if (queue.GetSize() == 0) {
        if (queue.GetCapacity() > kIdleSendQueueBytes) queue.Release();
        // A socket with room is writable all the time, so watching EPOLLOUT with an empty queue
        // would wake the loop without end.
        SetEvents(epoll_fd_, EPOLL_CTL_MOD, peer.fd, EPOLLIN | EPOLLRDHUP, &peer);
        peer.watching_out = false;
      }
    }
  }
  // Done after the block because Retire locks send_mutex itself and std::mutex is not recursive.
  if (failed) Retire(peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, KslRefusal::kSocket});
}

// ---- Deadlines ---------------------------------------------------------------------------

// Each peer has at most one live entry at or before its deadline; entries a later deadline
// made stale are moved on when they come up.
void CKslServer::Loop::SetDeadline(Peer& peer, Clock::time_point when) {
  // A priority queue cannot change an entry, so a later deadline adds none. Moved from 5000 ms to
  // 5200, a peer keeps its entry at 5000; when that comes up, Expire sees 5200 still ahead and
  // queues it then.
  peer.deadline = when;
  if (when != Peer::kNever && when < peer.queued_at) {
    deadlines_.emplace(when, peer.token);
    peer.queued_at = when;
  }
}

void CKslServer::Loop::Expire() {
  const Clock::time_point now = Clock::now();
  while (!deadlines_.empty() && deadlines_.top().first <= now) {
    const auto [when, token] = deadlines_.top();
    deadlines_.pop();
    std::shared_ptr<Peer> peer = server_.FindPeer(token);
    if (!peer || peer->gone) continue;
    // The peer's live entry was just popped; without this reset SetDeadline below could take it as
    // still queued and add none.
    if (peer->queued_at == when) peer->queued_at = Peer::kNever;
    if (peer->deadline == Peer::kNever) continue;
    if (peer->deadline > now) {
      SetDeadline(*peer, peer->deadline);
      continue;
    }
    const KslRefusal reason =
        peer->greeted ? KslRefusal::kFragmentDeadline : KslRefusal::kGreetingDeadline;
    Retire(*peer, KSL_REQ_SOCKET_ERROR, {KSL_NOTICE_STOPPED, reason});
  }
}

int CKslServer::Loop::NextTimeoutMs() const {
  if (deadlines_.empty()) return -1;
  // With 0.3 ms left the wait is 1 ms. The cap, 86,400,000 ms or one day, fits an int, and waking
  // at it early only leads to another wait.
  const auto wait = deadlines_.top().first - Clock::now();
  if (wait <= Clock::duration::zero()) return 0;
  // Rounded up, so the loop never wakes just before a deadline.
  return static_cast<int>(std::min<int64_t>(
      std::chrono::ceil<std::chrono::milliseconds>(wait).count(), 24 * 3600 * 1000));
}

// ---- Closing -----------------------------------------------------------------------------

void CKslServer::Loop::Notify(const Peer& peer, uint32_t code, const KslNotice& notice) {
  server_.DeliverMessage(KslMakeNoticeMessage(code, notice, peer.fd, peer.token));
}

// A code of 0 sends no notice, which is how RetireAll closes peers. The reference stays usable for
// the caller afterwards, because retired_ takes over the map's hold on the object.
void CKslServer::Loop::Retire(Peer& peer, uint32_t code, const KslNotice& notice) {
  peer.gone = true;
  peer.channel.LogRefusal(notice.reason);
  const int fd = peer.fd;
  bool owner_closed;
  {
    // Closing under the send lock keeps a sender from writing to a descriptor number that the
    // system has already given to another connection.
    std::lock_guard lock(peer.send_mutex);
    peer.closed = true;
    owner_closed = peer.owner_closed;
    ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
    KslNoteClosed(fd);
    ::close(fd);
    // Flush takes out only what it sent; the unsent rest leaves the total here.
    server_.total_bytes_.fetch_sub(peer.send_queue.GetSize());
    peer.send_queue.Release();
  }
  peer.channel.MarkClosed();
  server_.total_bytes_.fetch_sub(peer.incoming_counted);
  peer.incoming_counted = 0;
  {
    std::lock_guard lock(server_.peers_mutex_);
    auto it = server_.peers_.find(peer.token);
    if (it != server_.peers_.end()) {
      retired_.push_back(std::move(it->second));  // the loop's round may still name it
      server_.peers_.erase(it);
    }
  }
  by_age_.erase(peer.token);
  if (!owner_closed && code != 0) {
    // Neither lock is held by now, so an override of DeliverMessage may call back into the server.
    server_.DeliverMessage(KslMakeNoticeMessage(code, notice, fd, peer.token));
  }
  WatchListener(true);  // a descriptor is free again
}

void CKslServer::Loop::RetireAll() {
  // Collected first, because Retire locks peers_mutex_ itself and erases from the map.
  std::vector<std::shared_ptr<Peer>> all;
  {
    std::lock_guard lock(server_.peers_mutex_);
    for (auto& [token, peer] : server_.peers_) all.push_back(peer);
  }
  for (const std::shared_ptr<Peer>& peer : all) Retire(*peer, 0, {});
  retired_.clear();
}
