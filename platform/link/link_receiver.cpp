/*
 * Serves the sockets of this process's published windows on one background thread and turns
 * accepted frames into window messages. Other threads add and remove endpoints under a mutex that
 * the link thread also holds while it handles events. A connection is checked and stored as a
 * peer; its frames are decoded, filtered, held to the queue bounds and posted, and a send is
 * answered right after its post. Epoll knows each socket by a number from one counter, so an event
 * for a socket closed meanwhile finds no entry.
 */
#include "platform/link/link_receiver.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/link/link_frame.h"
#include "platform/log/platform_log.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/process/thread_name.h"
#include "platform/time/chrono.h"

namespace plat::link_detail {
namespace {

// Frames read from one peer, and connections accepted at one endpoint, before the others
// get their turn.
constexpr int kFramesPerTurn = 32;
constexpr int kAcceptsPerTurn = 16;
// How often endpoints of windows that went away without WM_DESTROY (their thread ended) are
// looked for.
constexpr int kSweepMs = 500;

// Bytes counted against a peer's and the process's bounds until the message is freed.
class QueuedBytes {
 public:
  QueuedBytes(std::shared_ptr<std::atomic<size_t>> peer, std::atomic<size_t>& total, size_t bytes)
      : peer_(std::move(peer)), total_(total), bytes_(bytes) {
    *peer_ += bytes_;
    total_ += bytes_;
  }
  ~QueuedBytes() {
    *peer_ -= bytes_;
    total_ -= bytes_;
  }
  QueuedBytes(const QueuedBytes&) = delete;
  QueuedBytes& operator=(const QueuedBytes&) = delete;

 private:
  // Shared, because a message can still wait in the window's queue after its peer was closed and
  // erased.
  std::shared_ptr<std::atomic<size_t>> peer_;
  std::atomic<size_t>& total_;
  size_t bytes_;
};

// The payload of every received message; for WM_COPYDATA lParam points to copy_data.
struct Delivery {
  Delivery(std::shared_ptr<std::atomic<size_t>> peer, std::atomic<size_t>& total, size_t bytes)
      : queued(std::move(peer), total, bytes) {}
  size_t HeapBytes() const { return data.capacity(); }

  // lpData points into data, and since queued cannot be copied the whole Delivery stays where it
  // was made.
  COPYDATASTRUCT copy_data;
  std::vector<uint8_t> data;
  QueuedBytes queued;
};

// A published window's listening socket; the receiver owns fd and the file at path until
// RemoveEndpointLocked.
struct Endpoint {
  HWND window = kNoWindow;
  int fd = -1;
  std::string path;
  LinkAcceptFilter accepts;
};

// One accepted connection. endpoint is its key in endpoints_, and window repeats that entry's
// window for checks and log lines.
struct Peer {
  uint64_t endpoint = 0;
  HWND window = kNoWindow;
  int fd = -1;
  pid_t pid = 0;
  std::shared_ptr<std::atomic<size_t>> queued = std::make_shared<std::atomic<size_t>>(0);
};

bool SameUser(const LinkPeer& peer) { return peer.uid == geteuid(); }

class Receiver {
 public:
  void Add(HWND window, int fd, std::string path, LinkAcceptFilter accepts) {
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
    const uint64_t key = next_key_++;
    endpoints_[key] = Endpoint{window, fd, std::move(path), std::move(accepts)};
    Watch(fd, key);
  }

  // Finds nothing for a window that was never published, so the WM_DESTROY of such a window may
  // call it too.
  void Remove(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, endpoint] : endpoints_) {
      if (endpoint.window != window) continue;
      RemoveEndpointLocked(key);
      return;
    }
  }

  bool Has(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& item : endpoints_) {
      if (item.second.window == window) return true;
    }
    return false;
  }

  // Ends the thread and closes what it served; the next Add starts it again.
  void Stop() {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (epoll_ < 0) return;
      stopping_ = true;
      // Ends epoll_wait at once; without it the thread could sleep on for up to kSweepMs.
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
      thread = std::move(thread_);
    }
    // Joined without the lock, because the thread must take mutex_ to see stopping_ and return.
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    while (!endpoints_.empty()) RemoveEndpointLocked(endpoints_.begin()->first);
    while (!peers_.empty()) ClosePeer(peers_.begin()->first);
    // Closed only now, as the removals above still unwatch their sockets through epoll_.
    close(wake_);
    close(epoll_);
    wake_ = epoll_ = -1;
    stopping_ = false;
  }

  void SetCheck(LinkPeerCheck check) {
    std::lock_guard<std::mutex> lock(mutex_);
    check_ = check ? std::move(check) : LinkPeerCheck(SameUser);
  }

 private:
  // Does nothing while the thread runs. The caller holds mutex_, so the new thread handles no
  // event until the caller is done.
  void StartLocked() {
    if (epoll_ >= 0) return;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
      PlatformLog("hall link: no epoll: %s", std::strerror(errno));
      return;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
      PlatformLog("hall link: no eventfd: %s", std::strerror(errno));
      close(epoll_);
      epoll_ = -1;
      return;
    }
    Watch(wake_, kWakeKey);
    // Room for the longest frame. All peers share it, so a frame must be used or copied before the
    // next recv.
    buffer_.resize(kLinkFrameMax);
    thread_ = std::thread([this] {
      SetCurrentThreadName("vemo-link");
      Run();
    });
  }

  void Watch(int fd, uint64_t key) {
    epoll_event event{};
    // Level-triggered: when a turn ends with frames or connections left over, the next epoll_wait
    // reports the socket again.
    event.events = EPOLLIN;
    event.data.u64 = key;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }

  void Unwatch(int fd) { epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }

  void Run() {
    epoll_event events[32];
    auto next_sweep = std::chrono::steady_clock::now();
    for (;;) {
      // Waits without the lock so that other threads can add and remove; the time-out keeps the
      // sweep going when no socket stirs.
      const int n = epoll_wait(epoll_, events, 32, kSweepMs);
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      for (int i = 0; i < n; ++i) {
        const uint64_t key = events[i].data.u64;
        // An earlier event of the same batch may have closed this key, hence the lookup; kWakeKey
        // is in neither table.
        if (endpoints_.count(key)) {
          AcceptPeers(key);
        } else if (peers_.count(key)) {
          ServePeer(key);
        }  // else closed meanwhile
      }
      // Traffic can end the wait early, so the clock and not the time-out decides when a sweep is
      // due.
      if (const auto now = std::chrono::steady_clock::now(); now >= next_sweep) {
        RemoveEndpointsOfEndedWindows();
        next_sweep = now + std::chrono::milliseconds(kSweepMs);
      }
    }
  }

  // GetWindowThreadId, unlike IsWindow, never asks the link.
  static bool WindowLives(HWND window) { return GetWindowThreadId(window) != 0; }

  void RemoveEndpointsOfEndedWindows() {
    // Keys are collected first, because erasing inside the loop would invalidate its iterator.
    std::vector<uint64_t> ended;
    for (const auto& [key, endpoint] : endpoints_) {
      if (!WindowLives(endpoint.window)) ended.push_back(key);
    }
    for (uint64_t key : ended) RemoveEndpointLocked(key);
  }

  // Takes the endpoint's connections along, so a stored peer always has its endpoint and the
  // lookup in TakeFrame cannot fail.
  void RemoveEndpointLocked(uint64_t key) {
    Endpoint& endpoint = endpoints_.at(key);
    // Unlinked while still listening: once closed, the path would count as stale, another process
    // could reclaim it, and the unlink would then delete that process's socket.
    unlink(endpoint.path.c_str());
    Unwatch(endpoint.fd);
    close(endpoint.fd);
    std::vector<uint64_t> peers;
    for (const auto& [peer_key, peer] : peers_) {
      if (peer.endpoint == key) peers.push_back(peer_key);
    }
    for (uint64_t peer_key : peers) ClosePeer(peer_key);
    endpoints_.erase(key);
  }

  void AcceptPeers(uint64_t key) {
    const Endpoint& endpoint = endpoints_.at(key);
    if (!WindowLives(endpoint.window)) {
      RemoveEndpointLocked(key);
      return;
    }
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      const int fd = accept4(endpoint.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
          PlatformLog("hall link: window %u: accept: %s", endpoint.window, std::strerror(errno));
        }
        return;
      }
      ucred cred{};
      socklen_t size = sizeof cred;
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
        PlatformLog("hall link: window %u: peer refused: no credentials", endpoint.window);
        close(fd);
        continue;
      }
      if (!check_(LinkPeer{cred.pid, cred.uid, cred.gid})) {
        PlatformLog("hall link: window %u: peer pid %d uid %u refused", endpoint.window,
                    static_cast<int>(cred.pid), static_cast<unsigned>(cred.uid));
        close(fd);
        continue;
      }
      // peers_ spans all endpoints, so this limit is for the whole process and not for one window.
      if (peers_.size() >= kLinkPeersMax) {
        PlatformLog("hall link: window %u: peer pid %d refused: %zu peers served", endpoint.window,
                    static_cast<int>(cred.pid), peers_.size());
        close(fd);
        continue;
      }
      // Keys are not reused as descriptor numbers are, so a late event cannot reach a newer
      // connection.
      const uint64_t peer_key = next_key_++;
      Peer& peer = peers_[peer_key];
      peer.endpoint = key;
      peer.window = endpoint.window;
      peer.fd = fd;
      peer.pid = cred.pid;
      Watch(fd, peer_key);
    }
  }

  void ClosePeer(uint64_t key) {
    auto it = peers_.find(key);
    Unwatch(it->second.fd);
    close(it->second.fd);
    peers_.erase(it);
  }

  void DropPeer(uint64_t key, const char* reason) {
    const Peer& peer = peers_.at(key);
    PlatformLog("hall link: window %u: frame of pid %d dropped, peer closed: %s", peer.window,
                static_cast<int>(peer.pid), reason);
    ClosePeer(key);
  }

  void ServePeer(uint64_t key) {
    for (int i = 0; i < kFramesPerTurn; ++i) {
      const int fd = peers_.at(key).fd;
      // With MSG_TRUNC the result is the record's true length: a record of 70000 bytes gives n =
      // 70000 though only 65536 are stored, which the size check below catches.
      const ssize_t n = recv(fd, buffer_.data(), buffer_.size(), MSG_TRUNC | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return;
        ClosePeer(key);  // reset by the peer
        return;
      }
      if (n == 0) {  // hung up
        ClosePeer(key);
        return;
      }
      if (static_cast<size_t>(n) > buffer_.size()) {
        DropPeer(key, "truncated frame");
        return;
      }
      if (!TakeFrame(key, std::span<const uint8_t>(buffer_.data(), static_cast<size_t>(n)))) {
        return;
      }
    }
  }

  // False when the peer was closed.
  bool TakeFrame(uint64_t key, std::span<const uint8_t> bytes) {
    LinkFrame frame;
    if (const LinkFrameError error = DecodeLinkFrame(bytes, &frame);
        error != LinkFrameError::kNone) {
      DropPeer(key, LinkFrameErrorText(error));
      return false;
    }
    Peer& peer = peers_.at(key);
    if (frame.kind == LinkFrameKind::kAnswer) {
      DropPeer(key, "wrong kind: an answer to no send");
      return false;
    }
    if (frame.target != peer.window) {
      DropPeer(key, "addressed to another window");
      return false;
    }
    const Endpoint& endpoint = endpoints_.at(peer.endpoint);
    if (!endpoint.accepts.Accepts(frame.message, frame.data_type)) {
      char reason[96];
      std::snprintf(reason, sizeof reason, "message 0x%X (type %u) not accepted", frame.message,
                    frame.message == WM_COPYDATA ? frame.data_type : 0);
      DropPeer(key, reason);
      return false;
    }
    // The overhead is added to each frame, so a flood of tiny messages reaches the bounds too.
    const size_t bytes_queued = bytes.size() + kLinkMessageOverhead;
    // Only the link thread raises these counts and other threads can only lower them, so the
    // result still holds when Deliver adds the bytes.
    if (*peer.queued + bytes_queued > kLinkPeerQueuedMax ||
        total_queued_ + bytes_queued > kLinkQueuedMax) {
      DropPeer(key, "too many bytes queued for the window");
      return false;
    }
    const bool queued = Deliver(peer, frame, bytes_queued);
    // A failed post does not cost the peer its connection; a send learns of it from the 0 in its
    // answer.
    if (!queued) {
      PlatformLog("hall link: window %u: message 0x%X of pid %d not queued", peer.window,
                  frame.message, static_cast<int>(peer.pid));
    }
    if (frame.kind == LinkFrameKind::kSend && !Answer(peer, frame, queued)) {
      DropPeer(key, "answers not read");
      return false;
    }
    return true;
  }

  bool Deliver(const Peer& peer, const LinkFrame& frame, size_t bytes_queued) {
    auto delivery = std::make_unique<Delivery>(peer.queued, total_queued_, bytes_queued);
    // Cast through int32_t to keep the sign: 0xFFFFFFFF becomes -1, not 4294967295.
    LPARAM lparam = static_cast<int32_t>(frame.lparam);
    if (frame.message == WM_COPYDATA) {
      // The frame only views buffer_, which the next recv overwrites, so the message needs its own
      // bytes.
      delivery->data.assign(frame.data.begin(), frame.data.end());
      delivery->copy_data.dwData = frame.data_type;
      delivery->copy_data.cbData = static_cast<uint32_t>(delivery->data.size());
      delivery->copy_data.lpData = delivery->data.data();
      lparam = reinterpret_cast<LPARAM>(&delivery->copy_data);
    }
    // The handler runs later on the window's own thread and without mutex_, so it can destroy the
    // window and reach Remove.
    return PostMessage(peer.window, frame.message, delivery, frame.wparam, lparam);
  }

  bool Answer(const Peer& peer, const LinkFrame& frame, bool queued) {
    LinkFrame answer;
    answer.kind = LinkFrameKind::kAnswer;
    answer.sequence = frame.sequence;
    answer.target = frame.target;
    answer.sender = peer.window;
    answer.message = frame.message;
    answer.wparam = queued ? 1 : 0;
    const std::vector<uint8_t> bytes = EncodeLinkFrame(answer);
    const ssize_t n = send(peer.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // A full socket buffer (EAGAIN) means the peer does not read its answers and counts as
    // failure; other errors, such as a hang-up, are left to the next recv.
    return n == static_cast<ssize_t>(bytes.size()) || (n < 0 && errno != EAGAIN);
  }

  static constexpr uint64_t kWakeKey = 0;  // endpoints and peers count from 1

  // Held whenever endpoints_, peers_ or check_ is used. check_ is called under it, so a check that
  // called into the link would wait for itself.
  std::mutex mutex_;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd that ends the thread
  bool stopping_ = false;
  std::thread thread_;
  uint64_t next_key_ = 1;
  std::unordered_map<uint64_t, Endpoint> endpoints_;
  std::unordered_map<uint64_t, Peer> peers_;
  // Atomic, because QueuedBytes lowers it without mutex_ on whichever thread frees the message.
  std::atomic<size_t> total_queued_{0};
  LinkPeerCheck check_ = SameUser;
  std::vector<uint8_t> buffer_;  // the link thread's receive buffer
};

// Never destroyed: its thread serves until the process ends or StopLink.
Receiver& TheReceiver() {
  static Receiver* receiver = new Receiver;
  return *receiver;
}

}  // namespace

void AddEndpoint(HWND window, int listen_fd, std::string path, LinkAcceptFilter accepts) {
  TheReceiver().Add(window, listen_fd, std::move(path), std::move(accepts));
}

void RemoveEndpoint(HWND window) { TheReceiver().Remove(window); }

bool HasEndpoint(HWND window) { return TheReceiver().Has(window); }

void SetPeerCheck(LinkPeerCheck check) { TheReceiver().SetCheck(std::move(check)); }

void StopLink() { TheReceiver().Stop(); }

}  // namespace plat::link_detail
