// Lifecycle of a connection: open, worker thread, reading and the first data, close.
#include "net/conn/ksl_connection.h"

#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "net/base/ksl_log.h"
#include "net/base/ksl_util.h"
#include "net/conn/ksl_pumped_wait.h"
#include "net/conn/ksl_session.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_framer.h"
#include "platform/process/thread_name.h"
#include "platform/time/chrono.h"

namespace {

// The connection whose worker runs on this thread, if any.
thread_local const CKslConnection* t_worker_of = nullptr;

// Workers whose connection was destroyed by one of its hooks, still finishing.
struct DetachedWorkers {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};
DetachedWorkers& TheDetachedWorkers() {
  static DetachedWorkers* workers = new DetachedWorkers;  // outlives every worker
  return *workers;
}

// KslConnectWithin with the wait running the pump: 0 or the error as there, EINTR when the
// pump answered kQuit.
int ConnectPumped(int fd, const sockaddr_in& addr, int timeout_ms, int stop_fd,
                  const ProxyWaitHooks& hooks) {
  const int started = KslConnectStart(fd, addr);
  if (started != EINPROGRESS) return started;
  KslWait outcome = KslWait::kTimeout;
  const KslPumpedEnd end =
      KslWaitPumped(&hooks, static_cast<uint32_t>(timeout_ms), [&](uint32_t ms) {
        outcome = KslWaitFd(fd, POLLOUT, stop_fd, static_cast<int>(ms));
        return outcome != KslWait::kTimeout;
      });
  if (end == KslPumpedEnd::kQuit) return EINTR;
  if (end == KslPumpedEnd::kTimedOut) return ETIMEDOUT;
  return outcome == KslWait::kStopped ? ECANCELED : KslConnectOutcome(fd);
}

}  // namespace

// ---- Session -----------------------------------------------------------------------------

CKslConnection::Session::~Session() {
  if (fd != -1) {
    KslNoteClosed(fd);
    ::close(fd);
  }
  if (stop_fd != -1) ::close(stop_fd);
}

void CKslConnection::Session::Stop() {
  stopping.store(true);
  KslSignalStop(stop_fd);
  peers.MarkClosed();
  { std::lock_guard lock(first_data_mutex); }  // a waiter between test and wait sees the stop
  first_data_cv.notify_all();
}

void CKslConnection::Session::SetFirstData(FirstData state) {
  {
    std::lock_guard lock(first_data_mutex);
    first_data = state;
  }
  first_data_cv.notify_all();
}

CKslSessionUse::CKslSessionUse(const CKslConnection& connection) {
  // Taken under the session lock, so once Close has taken the session nobody new counts in.
  std::lock_guard lock(connection.session_mutex_);
  s_ = connection.session_;
  if (!s_) return;
  std::lock_guard count(s_->inflight_mutex);
  ++s_->inflight;
}

CKslSessionUse::~CKslSessionUse() {
  if (!s_) return;
  bool last = false;
  {
    std::lock_guard count(s_->inflight_mutex);
    last = --s_->inflight == 0;
  }
  if (last) s_->inflight_cv.notify_all();  // s_ keeps the session alive until here
}

// ---- Construction ------------------------------------------------------------------------

CKslConnection::CKslConnection(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                               uint32_t compress_flags, int crc, uint32_t max_fragment)
    : crc_(crc), max_fragment_(std::min(max_fragment, KSL_MAX_FRAGMENT)) {
  if (!codec_.Set(key, key_bits, cipher_flags, compress_flags)) {
    KslLogPrintf("codec key refused: longer than %u bytes", static_cast<unsigned>(KSL_KEY_MAX));
  }
}

CKslConnection::~CKslConnection() {
  if (OnWorkerThread()) {
    // Destroyed by its own hook: stop, and let the worker end on its own with its session.
    std::shared_ptr<Session> s;
    {
      std::lock_guard lock(session_mutex_);
      s = std::move(session_);
    }
    if (s) {
      s->Stop();
      s->detached = true;
      DetachedWorkers& workers = TheDetachedWorkers();
      std::lock_guard count(workers.mutex);
      ++workers.running;
      s->worker.detach();
    }
  } else {
    std::lock_guard life(lifecycle_mutex_);
    CloseLocked();
  }
}

void CKslConnection::SetWaitHooks(ProxyWaitHooks hooks) {
  std::shared_ptr<const BoundWaitHooks> bound;
  if (hooks.pump) {
    bound = std::make_shared<const BoundWaitHooks>(
        BoundWaitHooks{std::move(hooks), std::this_thread::get_id()});
  }
  std::lock_guard lock(hooks_mutex_);
  wait_hooks_ = std::move(bound);
  wait_quit_.store(false);
}

std::shared_ptr<const CKslConnection::BoundWaitHooks> CKslConnection::TakeWaitHooks() {
  std::shared_ptr<const BoundWaitHooks> bound;
  {
    std::lock_guard lock(hooks_mutex_);
    bound = wait_hooks_;
  }
  if (!bound || bound->thread != std::this_thread::get_id()) return nullptr;
  wait_quit_.store(false);
  return bound;
}

int CKslConnection::SetCodecParams(std::span<const uint8_t> key, int key_bits,
                                   uint32_t cipher_flags, uint32_t compress_flags) {
  return codec_.Set(key, key_bits, cipher_flags, compress_flags) ? 1 : 0;
}

// ---- Open --------------------------------------------------------------------------------

int CKslConnection::Connect(const char* host, uint16_t port, int connect_timeout_s,
                            plat::HWND notify_window, plat::ThreadId notify_thread, int first_data,
                            const void* greeting, uint32_t greeting_len,
                            uint32_t first_data_wait_ms) {
  ConnectParams p;
  p.socket = -1;
  p.notify_window = notify_window;
  p.notify_thread = notify_thread;
  p.first_data = first_data;
  p.greeting = greeting;
  p.greeting_len = greeting_len;
  p.first_data_wait_ms = first_data_wait_ms;
  p.host = host;
  p.port = port;
  p.connect_timeout_s = connect_timeout_s;
  p.already_connected = false;
  return Open(p);
}

int CKslConnection::Attach(int socket, plat::HWND notify_window, plat::ThreadId notify_thread,
                           int first_data, const void* greeting, uint32_t greeting_len,
                           uint32_t first_data_wait_ms, const char* host, uint16_t port,
                           int connect_timeout_s) {
  ConnectParams p;
  p.socket = socket;
  p.notify_window = notify_window;
  p.notify_thread = notify_thread;
  p.first_data = first_data;
  p.greeting = greeting;
  p.greeting_len = greeting_len;
  p.first_data_wait_ms = first_data_wait_ms;
  p.host = host;
  p.port = port;
  p.connect_timeout_s = connect_timeout_s;
  p.already_connected = true;
  return Open(p);
}

int CKslConnection::Attach(SocketHandle socket, plat::HWND notify_window,
                           plat::ThreadId notify_thread, int first_data, const void* greeting,
                           uint32_t greeting_len, uint32_t first_data_wait_ms, const char* host,
                           uint16_t port, int connect_timeout_s) {
  return Attach(socket.release(), notify_window, notify_thread, first_data, greeting, greeting_len,
                first_data_wait_ms, host, port, connect_timeout_s);
}

int CKslConnection::Open(const ConnectParams& p) {
  auto s = std::make_shared<Session>();
  s->fd = p.socket;  // taken over: the session closes it whatever happens
  if (OnWorkerThread()) return 0;
  const uint64_t closes_seen = close_requests_.load();

  std::lock_guard life(lifecycle_mutex_);
  CloseLocked();
  s->stop_fd = KslCreateStopFd();
  if (s->stop_fd == -1) return 0;
  {
    // From here a Close on another thread stops this open in whatever step it waits.
    std::lock_guard lock(session_mutex_);
    opening_ = s;
  }
  const std::shared_ptr<const BoundWaitHooks> hooks = TakeWaitHooks();
  const int opened = close_requests_.load() == closes_seen
                         ? OpenSession(s, p, hooks ? &hooks->hooks : nullptr)
                         : 0;
  {
    std::lock_guard lock(session_mutex_);
    opening_.reset();
  }
  if (!opened) CloseLocked();
  return opened;
}

int CKslConnection::OpenSession(const std::shared_ptr<Session>& s, const ConnectParams& p,
                                const ProxyWaitHooks* hooks) {
  const bool expects_greeting = p.first_data == KSL_FIRST_DATA_EXPECT_GREETING;
  if ((p.host && std::strlen(p.host) > KSL_PEER_HOST_MAX) || p.first_data < 0 ||
      p.first_data > KSL_FIRST_DATA_EXPECT_GREETING || (!p.greeting && p.greeting_len > 0) ||
      (expects_greeting && p.greeting_len == 0)) {
    KslLogPrintf("connection open refused: bad parameters");
    return 0;
  }
  if (s->fd == -1 && !p.already_connected) s->fd = KslCreateSocket();
  if (s->fd == -1) return 0;

  notify_window_.store(p.notify_window);
  notify_thread_.store(p.notify_thread);
  s->first_data_mode = p.first_data;
  s->first_data_awaited =
      p.first_data == KSL_FIRST_DATA_WAIT || (expects_greeting && p.first_data_wait_ms > 0);
  if (expects_greeting) {
    auto* text = static_cast<const uint8_t*>(p.greeting);
    s->expected_greeting.resize(4);
    std::memcpy(s->expected_greeting.data(), &p.greeting_len, 4);
    s->expected_greeting.insert(s->expected_greeting.end(), text, text + p.greeting_len);
  }
  socket_.store(s->fd);
  SetToken(KslNextToken());

  if (!ConnectSocket(*s, p, hooks)) return 0;
  KslNoteConnected(s->fd);
  std::shared_ptr<PeerChannel> peer = s->peers.Create(p.host, p.port);
  peer->SetAddress(KslPeerAddress(s->fd));
  // One peer: its reassembly keeps the storage of long messages for the next one.
  peer->Framing().SetIdleStorage(KSL_MAX_MESSAGE_SIZE);
  if (p.first_data == KSL_FIRST_DATA_GREETING && !SendRaw(*s, p.greeting, p.greeting_len)) {
    return 0;
  }
  {
    std::lock_guard lock(session_mutex_);
    session_ = s;  // senders may use it from now on
  }
  try {
    s->worker = std::thread(&CKslConnection::ThreadMain, this, s);
  } catch (const std::system_error&) {
    return 0;
  }
  if (s->first_data_awaited && !WaitFirstData(*s, p.first_data_wait_ms, hooks)) return 0;
  return s->stopping.load() ? 0 : 1;
}

bool CKslConnection::ConnectSocket(Session& s, const ConnectParams& p,
                                   const ProxyWaitHooks* hooks) {
  if (p.already_connected) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    return KslPrepareSocket(s.fd) &&
           ::getpeername(s.fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
  }
  sockaddr_in addr{};
  if (!KslMakeSockAddr(p.host, p.port, &addr)) {
    KslLogPrintf("connect to %s:%u failed: host does not resolve", p.host ? p.host : "",
                 static_cast<unsigned>(p.port));
    return false;
  }
  const int timeout_ms = std::clamp(p.connect_timeout_s, 0, 24 * 3600) * 1000;
  const int error = hooks ? ConnectPumped(s.fd, addr, timeout_ms, s.stop_fd, *hooks)
                          : KslConnectWithin(s.fd, addr, timeout_ms, s.stop_fd);
  if (error == EINTR) {
    wait_quit_.store(true);
    KslLogPrintf("connect to %s:%u given up: the wait was told to quit", p.host ? p.host : "",
                 static_cast<unsigned>(p.port));
  } else if (error != 0) {
    KslLogPrintf("connect to %s:%u failed: %s", p.host ? p.host : "", static_cast<unsigned>(p.port),
                 std::strerror(error));
  }
  return error == 0;
}

bool CKslConnection::SendRaw(Session& s, const void* data, uint32_t len) {
  CKslBuffer raw;
  if (!KslBuildRaw(data, len, raw) || !KslIsSocketConnected(s.fd)) return false;
  return KslSendAll(s.fd, raw.GetAt(0), raw.GetSize(), s.stop_fd, stall_ms_.load()) ==
         raw.GetSize();
}

bool CKslConnection::WaitFirstData(Session& s, uint32_t wait_ms, const ProxyWaitHooks* hooks) {
  const auto over = [&] {
    return s.first_data != Session::FirstData::kPending || s.stopping.load();
  };
  const KslPumpedEnd end = KslWaitPumped(hooks, wait_ms, [&](uint32_t ms) {
    std::unique_lock lock(s.first_data_mutex);
    return s.first_data_cv.wait_for(lock, std::chrono::milliseconds(ms), over);
  });
  if (end == KslPumpedEnd::kQuit) {
    wait_quit_.store(true);
    return false;
  }
  std::lock_guard lock(s.first_data_mutex);
  return s.first_data == Session::FirstData::kDone && !s.stopping.load();
}

// ---- Close -------------------------------------------------------------------------------

void CKslConnection::Close() {
  if (OnWorkerThread()) {
    StopFromWorker();
    return;
  }
  // Stopping first ends an open that is still connecting or waiting for the first data,
  // instead of waiting behind it; an open that has not got that far sees the request.
  close_requests_.fetch_add(1);
  std::shared_ptr<Session> open, opening;
  {
    std::lock_guard lock(session_mutex_);
    open = session_;
    opening = opening_;
  }
  if (open) open->Stop();
  if (opening) opening->Stop();
  std::lock_guard life(lifecycle_mutex_);
  CloseLocked();
}

void CKslConnection::CloseLocked() {
  std::shared_ptr<Session> s;
  {
    std::lock_guard lock(session_mutex_);
    s = std::move(session_);
  }
  if (s) {
    s->Stop();
    if (s->worker.joinable()) s->worker.join();
    std::unique_lock count(s->inflight_mutex);
    s->inflight_cv.wait(count, [&] { return s->inflight == 0; });
  }
  socket_.store(-1);
  token_.store(0);
  if (s) {
    // Nobody uses the socket now: close it here rather than when the session goes. The stop
    // descriptor goes with the session, since a Close on another thread may still signal it.
    KslNoteClosed(s->fd);
    ::close(s->fd);
    s->fd = -1;
    s->peers.Clear();
  }
}

void CKslConnection::StopFromWorker() {
  if (std::shared_ptr<Session> s = CurrentSession()) s->Stop();
}

bool CKslConnection::OnWorkerThread() const { return t_worker_of == this; }

std::shared_ptr<CKslConnection::Session> CKslConnection::CurrentSession() const {
  std::lock_guard lock(session_mutex_);
  return session_;
}

int CKslConnection::IsConnected() const { return KslIsSocketConnected(GetSocket()) ? 1 : 0; }

uint64_t CKslConnection::GetBytesReceived() const {
  std::shared_ptr<Session> s = CurrentSession();
  return s ? s->bytes_received.load() : 0;
}

uint64_t CKslConnection::GetReadEvents() const {
  std::shared_ptr<Session> s = CurrentSession();
  return s ? s->read_events.load() : 0;
}

// ---- Worker ------------------------------------------------------------------------------

// Hands the framing layer's callbacks to the connection's hooks. Once the connection stops
// (perhaps destroyed by a hook) it refuses everything, so no hook runs on a stopped one.
class CKslConnection::Receiver final : public CFragmentHandler, public CMessageSink {
 public:
  Receiver(CKslConnection& connection, Session* session, PeerChannel& peer)
      : connection_(connection), session_(session), peer_(peer) {}

  KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) override {
    if (Stopped()) return KslRefusal::kFragment;
    return connection_.VerifyFragment(fragment, length, peer_) != 0 ? KslRefusal::kNone
                                                                    : KslRefusal::kCrc;
  }
  KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
    if (Stopped()) return KslRefusal::kFragment;
    if (connection_.ProcessFragment(fragment, length, peer_) != 0) return KslRefusal::kNone;
    const KslRefusal reason = peer_.Framing().TakeRefusal();
    return reason != KslRefusal::kNone ? reason : KslRefusal::kFragment;
  }
  void OnRequestComplete(const uint8_t* message, size_t len) override {
    if (!Stopped()) connection_.OnRequestComplete(message, len, peer_);
  }
  void OnResponseComplete(const uint8_t* message, size_t len) override {
    if (!Stopped()) connection_.OnResponseComplete(message, len, peer_);
  }
  void OnResponseRefused(uint32_t message_id) override { peer_.RefuseResponse(message_id); }

 private:
  bool Stopped() const { return session_ && session_->stopping.load(); }

  CKslConnection& connection_;
  Session* session_;  // null when the framing is driven outside the worker's loop
  PeerChannel& peer_;
};

void CKslConnection::ThreadMain(CKslConnection* self, std::shared_ptr<Session> s) {
  plat::SetCurrentThreadName("vemo-net");
  t_worker_of = self;
  std::vector<uint8_t> block(KSL_READ_SIZE);
  bool reading = true;
  while (!s->stopping.load()) {
    pollfd fds[2] = {{s->stop_fd, POLLIN, 0}, {reading ? s->fd : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      if (!s->stopping.load()) self->OnSocketError({});
      break;
    }
    if (fds[0].revents != 0) break;
    // After a hook `self` may be gone; OnSocketRead touches it only while not stopping.
    if (fds[1].revents != 0) {
      reading = self->OnSocketRead(*s, block);
      // Nothing more is read, so no response can come: a waiting request ends now.
      if (!reading) s->peers.MarkClosed();
    }
  }
  t_worker_of = nullptr;
  const bool detached = s->detached;
  s.reset();  // a detached worker is the last owner: the session goes here
  if (detached) {
    DetachedWorkers& workers = TheDetachedWorkers();
    std::lock_guard count(workers.mutex);
    if (--workers.running == 0) workers.ended.notify_all();
  }
}

bool KslWaitDetachedWorkers(uint32_t timeout_ms) {
  DetachedWorkers& workers = TheDetachedWorkers();
  std::unique_lock count(workers.mutex);
  return workers.ended.wait_for(count, std::chrono::milliseconds(timeout_ms),
                                [&] { return workers.running == 0; });
}

bool CKslConnection::OnSocketRead(Session& s, std::vector<uint8_t>& block) {
  s.read_events.fetch_add(1);
  std::shared_ptr<PeerChannel> peer = s.peers.First();
  bool sign_of_life = false;  // in the wait mode all the first read event brings is dropped
  for (;;) {
    if (s.stopping.load()) return false;
    // Received straight behind the bytes already buffered; they join the data only once they
    // go to the framing. block serves when there is no peer or no storage.
    CKslBuffer* buffered = peer ? &peer->ReceiveBuffer() : nullptr;
    const size_t kept = buffered ? buffered->GetSize() : 0;
    const size_t want = buffered ? peer->NextReadSize(block.size(), max_fragment_) : 0;
    uint8_t* room = buffered ? buffered->Extend(want) : nullptr;
    if (room != nullptr) buffered->Truncate(kept);
    uint8_t* into = room != nullptr ? room : block.data();
    const size_t asked = room != nullptr ? want : block.size();
    const long n = KslReceive(s.fd, into, asked);
    // The waiting open goes on only once that read is over, so nothing the peer sends after
    // the open has succeeded is dropped with the sign of life.
    if (sign_of_life && n <= 0) s.SetFirstData(Session::FirstData::kDone);
    if (n == -1) return true;  // all read for now
    if (s.broken.load()) {
      // A send stalled inside a message; nothing more is read.
      OnSocketError({KSL_NOTICE_STOPPED, KslRefusal::kSendStalled});
      return false;
    }
    if (n <= 0) {
      const bool awaited = s.first_data_awaited && s.first_data == Session::FirstData::kPending;
      if (awaited) {
        s.SetFirstData(Session::FirstData::kFailed);  // the waiting open reports it
      } else if (n == 0) {
        OnSocketClose();
      } else {
        OnSocketError({});
      }
      return false;
    }
    s.bytes_received.fetch_add(static_cast<uint64_t>(n));
    if (s.first_data_mode == KSL_FIRST_DATA_WAIT && s.first_data == Session::FirstData::kPending) {
      sign_of_life = true;
    }
    if (sign_of_life) continue;
    if (!peer || FilterIncoming(*peer, into, static_cast<size_t>(n)) != 0) continue;
    if (room != nullptr) {
      buffered->Extend(static_cast<size_t>(n));  // within the storage: the bytes are in place
    } else {
      buffered->Append(block.data(), static_cast<size_t>(n));
    }
    if (!HandleReceived(s, *peer)) return false;
    // A short read drained the socket: the next poll tells when more comes, which spares the
    // receive that would only find nothing.
    if (static_cast<size_t>(n) < asked) return true;
  }
}

bool CKslConnection::HandleReceived(Session& s, PeerChannel& peer) {
  if (s.first_data_mode == KSL_FIRST_DATA_EXPECT_GREETING &&
      s.first_data == Session::FirstData::kPending) {
    const int step = TakeFirstData(s, peer);
    if (step < 0) return false;
    if (step == 0) return true;
  }
  Receiver receiver(*this, &s, peer);
  // Each round drops at least the offending fragment, so this ends.
  for (;;) {
    const KslRefusal reason = KslCutFragments(peer.ReceiveBuffer(), max_fragment_, receiver);
    if (s.stopping.load()) return false;
    if (reason == KslRefusal::kNone) return true;
    peer.LogRefusal(reason);
    if (reason == KslRefusal::kUnframeable) {
      OnSocketError({KSL_NOTICE_STOPPED, reason});  // the stream is out of step for good
      return false;
    }
    OnSocketError({KSL_NOTICE_FRAMED, reason});
  }
}

// The peer's greeting: 1 when it is taken (what follows goes to the framing), 0 while more
// of it is needed, -1 when it is wrong.
int CKslConnection::TakeFirstData(Session& s, PeerChannel& peer) {
  const int step = KslTakeGreeting(peer.ReceiveBuffer(), s.expected_greeting);
  if (step < 0) {
    peer.LogRefusal(KslRefusal::kGreeting);
    const bool awaited = s.first_data_awaited;
    s.SetFirstData(Session::FirstData::kFailed);
    peer.ReceiveBuffer().Clear();
    if (!awaited) OnSocketError({KSL_NOTICE_STOPPED, KslRefusal::kGreeting});
  } else if (step > 0) {
    s.SetFirstData(Session::FirstData::kDone);
  }
  return step;
}

int CKslConnection::VerifyFragment(const uint8_t* fragment, uint32_t length, PeerChannel&) {
  return KslVerifyFragment(fragment, length, max_fragment_) ? 1 : 0;
}

int CKslConnection::ProcessFragment(const uint8_t* fragment, uint32_t length, PeerChannel& peer) {
  Receiver sink(*this, nullptr, peer);
  const EnvelopeSource source{GetSocket(), GetToken()};
  // A caller waiting for a response wakes once the framing has let go of its response lock.
  PeerChannel::HeldWakes held(peer);
  return peer.Framing().ProcessFragment(fragment, length, source, sink) ? 1 : 0;
}

int CKslConnection::FilterIncoming(PeerChannel&, const uint8_t*, size_t) { return 0; }
