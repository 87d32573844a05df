/*
 * Runs one thread around an epoll set that accepts loopback connections, reads a request from each
 * and answers with a file or a short status text. WebHost::Start builds a Loop, which opens the
 * listener, registers it and starts the thread; the connections are then handled on that thread
 * alone. A connection goes from kReading to kWriting and back, or on to kClosing after its last
 * answer. Deadlines bound all three phases, and the nearest one sets epoll's timeout. Stopping
 * signals the wake descriptor and joins the thread.
 */
#include "standin/hall/web_host.h"

#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_socket.h"
#include "net/proxy/socket_handle.h"
#include "platform/time/chrono.h"
#include "standin/hall/web_files.h"

namespace vemo_hall {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kMaxEvents = 64;
constexpr size_t kReadChunk = 16384;
constexpr milliseconds kLinger{1000};      // for a closing peer to read its answer
constexpr milliseconds kAcceptRetry{100};  // after descriptors ran out

enum class Phase {
  kReading,  // a request is coming
  kWriting,  // its answer is going out
  kClosing,  // answered for the last time; what the peer still sends is dropped
};

struct Connection {
  Connection(SocketHandle s, std::string address)
      : socket(std::move(s)), peer(std::move(address)) {}
  // Covers a connection erased in the middle of a file; FinishAnswer closes the file otherwise and
  // sets file_fd to -1 so that it is not closed twice.
  ~Connection() {
    if (file_fd >= 0) ::close(file_fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  SocketHandle socket;
  std::string peer;
  Phase phase = Phase::kReading;
  // The event mask epoll holds for the socket; SetWatch compares with it to save a system call
  // when nothing changes.
  uint32_t watching = EPOLLIN;
  Clock::time_point deadline;
  uint64_t answered = 0;
  std::string in;          // received, not yet served: at most one request's head and body
  bool peer_done = false;  // the peer sends no more
  std::string out;         // the answer's head, or the whole of a short answer
  size_t out_sent = 0;
  int file_fd = -1;
  // The bytes from file_at up to file_end are still to be sent; both are 0 when the answer has no
  // file.
  off_t file_at = 0;
  off_t file_end = 0;
  bool close_after = false;
};

// Leaves status at 0, which Report takes to mean a connection closed at its deadline.
WebRequestRecord UnansweredRecord(const std::string& peer) {
  WebRequestRecord record;
  record.peer = peer;
  return record;
}

// The real path of an existing folder; "" for anything else.
std::string RealFolder(const std::string& folder) {
  char real[PATH_MAX];
  struct stat st {};
  // Links are resolved once here, so that root has the same resolved form as the file paths it is
  // later compared with.
  if (!::realpath(folder.c_str(), real) || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
    return "";
  return real;
}

}  // namespace

class WebHost::Loop {
 public:
  Loop(std::string root, const WebHostLimits& limits, Observer observer)
      : root_(std::move(root)), limits_(limits), observer_(std::move(observer)) {}
  ~Loop() {
    // The thread has to end before the descriptors it waits on are closed. After a failed Start
    // there is no thread, only descriptors to close.
    if (thread_.joinable()) {
      KslSignalStop(wake_fd_);
      thread_.join();
    }
    if (epoll_fd_ != -1) ::close(epoll_fd_);
    if (wake_fd_ != -1) ::close(wake_fd_);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  bool Start(uint16_t port) {
    epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_fd_ = KslCreateStopFd();
    if (epoll_fd_ == -1 || wake_fd_ == -1 || !listener_.Listen("127.0.0.1", port, 64)) return false;
    // Everything is registered before the thread starts. The wake descriptor sits in the same set
    // as the sockets, so a stop also ends a wait that has no timeout.
    if (!Watch(wake_fd_, EPOLL_CTL_ADD, EPOLLIN) || !WatchListener(true)) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  uint16_t Port() const { return listener_.GetPort(); }

 private:
  bool Watch(int fd, int op, uint32_t events) {
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    return ::epoll_ctl(epoll_fd_, op, fd, &e) == 0;
  }

  // Pausing takes the listener out of the set altogether: the set is level-triggered, so a waiting
  // connection that cannot be accepted would otherwise wake the loop again and again.
  bool WatchListener(bool on) {
    listening_ = on;
    return Watch(listener_.GetSocket(), on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, EPOLLIN);
  }

  void Run() {
    epoll_event events[kMaxEvents];
    for (;;) {
      const int n = ::epoll_wait(epoll_fd_, events, kMaxEvents, NextTimeoutMs());
      if (n < 0 && errno != EINTR) break;
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        // A stop drops the rest of the batch and any unfinished answers, and the connections are
        // destroyed on this thread.
        if (fd == wake_fd_) {
          connections_.clear();
          return;
        }
        if (fd == listener_.GetSocket()) {
          Accept();
        } else if (auto found = connections_.find(fd); found != connections_.end()) {
          Serve(*found->second);
        }
      }
      // Runs after the events, so a request that came in this round is served before its deadline
      // is checked. An interrupted wait (EINTR) passes the loop above with no events and also gets
      // here.
      Expire(Clock::now());
    }
    connections_.clear();
  }

  int NextTimeoutMs() const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [fd, c] : connections_) next = std::min(next, c->deadline);
    if (!listening_) next = std::min(next, resume_listening_);
    if (next == Clock::time_point::max()) return -1;
    // Rounds up: with 0.4 ms left, rounding down would give a timeout of 0 and spin until the
    // deadline, while this waits 1 ms. A deadline already past gives 0.
    const auto left = std::chrono::ceil<milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
  }

  void Accept() {
    for (;;) {
      const int fd =
          ::accept4(listener_.GetSocket(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // Any error ends this round of accepting. When descriptors or memory ran out, the listener
      // is paused as well, until Close frees a connection or Expire finds the retry time reached.
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          KslLogPrintf("web: no descriptor for a connection, accepting again shortly");
          WatchListener(false);
          resume_listening_ = Clock::now() + kAcceptRetry;
        }
        return;
      }
      SocketHandle socket(fd);
      std::string peer = KslPeerAddress(fd);
      // The new connection is not in the count yet: with a limit of 32, the 33rd finds a size of
      // 32 and is refused.
      if (connections_.size() >= limits_.max_connections) {
        KslLogPrintf("web %s: refused, %zu connections open", peer.c_str(), connections_.size());
        continue;
      }
      KslPrepareSocket(fd);
      if (!Watch(fd, EPOLL_CTL_ADD, EPOLLIN)) continue;
      auto c = std::make_unique<Connection>(std::move(socket), std::move(peer));
      c->deadline = Clock::now() + milliseconds(limits_.deadline_ms);
      connections_.emplace(fd, std::move(c));
    }
  }

  // Destroys c, so a caller must not touch it afterwards. Since this frees descriptors, a paused
  // listener resumes at once and does not wait for resume_listening_.
  void Close(Connection& c) {
    connections_.erase(c.socket.get());  // c is gone from here on
    if (!listening_) WatchListener(true);
  }

  void SetWatch(Connection& c, uint32_t events) {
    if (c.watching != events && Watch(c.socket.get(), EPOLL_CTL_MOD, events)) c.watching = events;
  }

  // The event's bits are not looked at: the phase decides what to do, and an error on the socket
  // shows in the next receive or send.
  void Serve(Connection& c) {
    if (c.phase == Phase::kReading && !Receive(c)) return Close(c);
    if (c.phase == Phase::kClosing) return Drain(c);
    Advance(c);
  }

  // Takes in what the peer sent, up to one request's bounds; false after a receive error.
  bool Receive(Connection& c) {
    // Bounds the memory of one connection. Bytes past the cap stay in the socket, and
    // level-triggered epoll reports them again once reading resumes.
    const size_t cap = limits_.http.max_head_bytes + limits_.http.max_body_bytes;
    char buffer[kReadChunk];
    while (c.in.size() < cap && !c.peer_done) {
      const long n = KslReceive(c.socket.get(), buffer, std::min(sizeof buffer, cap - c.in.size()));
      if (n > 0) {
        c.in.append(buffer, static_cast<size_t>(n));
      } else if (n == 0) {
        c.peer_done = true;
      } else {
        // -1 means there is nothing to read for now and keeps the connection; any other negative
        // value ends it.
        return n == -1;
      }
    }
    return true;
  }

  // Serves the requests the connection holds until it waits for the peer or is closed.
  void Advance(Connection& c) {
    // Loops because c.in may already hold the next request of a peer that sent several at once;
    // epoll would report no event for bytes that have been read.
    for (;;) {
      if (c.phase == Phase::kReading && !TakeRequest(c)) {
        if (c.peer_done) return Close(c);  // ended inside a request
        return SetWatch(c, EPOLLIN);
      }
      if (!Flush(c)) return Close(c);
      // The socket takes no more for now. Watching only EPOLLOUT leaves further requests unread
      // until this answer is out.
      if (c.out_sent < c.out.size() || c.file_at < c.file_end) return SetWatch(c, EPOLLOUT);
      FinishAnswer(c);
      if (c.phase == Phase::kClosing) return Drain(c);
    }
  }

  // Parses the request at the start of the input and readies its answer; false when it is
  // not whole yet.
  bool TakeRequest(Connection& c) {
    HttpParse parse = ParseHttpRequest(c.in, limits_.http);
    if (parse.state == HttpParseState::kIncomplete) return false;
    WebRequestRecord record;
    record.peer = c.peer;
    record.method = parse.request.method;
    record.target = parse.request.target;
    record.status = parse.status;
    if (parse.state == HttpParseState::kRefused) {
      // No further request is looked for after a refused one, so the rest of the input is dropped
      // and the connection ends after the answer.
      c.in.clear();
      c.out = StatusResponse(parse.status, false);
      c.close_after = true;
    } else {
      // Removes just this request: if 130 bytes hold one of 80 and the start of another, 50 stay
      // for the next call.
      c.in.erase(0, parse.consumed);
      // A peer that has finished sending still gets its answer, but the connection is not kept
      // open for more.
      c.close_after = !parse.request.keep_alive || c.peer_done;
      uint64_t size = 0;
      c.file_fd = OpenServedFile(root_, parse.request.path, &size);
      if (c.file_fd >= 0) {
        record.status = 200;
        record.bytes = size;
        c.out = ResponseHead(200, ContentTypeOf(parse.request.path), size, !c.close_after);
        c.file_at = 0;
        // The end is fixed at the size announced in Content-Length, so a file that grows meanwhile
        // is still sent only up to there.
        c.file_end = static_cast<off_t>(size);
      } else {
        record.status = 404;
        c.out = StatusResponse(404, !c.close_after);
      }
      record.headers = std::move(parse.request.headers);
      record.body = std::move(parse.request.body);
    }
    c.out_sent = 0;
    c.phase = Phase::kWriting;
    // Reported before anything is sent, so the record tells the answer chosen, not its delivery.
    // If sending then outlasts the deadline, Expire reports the connection again with status 0.
    Report(record);
    return true;
  }

  // Sends what the socket takes of the answer; false on a send error.
  bool Flush(Connection& c) {
    while (c.out_sent < c.out.size()) {
      const long n =
          KslSendSome(c.socket.get(), c.out.data() + c.out_sent, c.out.size() - c.out_sent);
      if (n < 0) return false;
      if (n == 0) return true;
      c.out_sent += static_cast<size_t>(n);
    }
    while (c.file_at < c.file_end) {
      // sendfile moves file_at on by what it sent, so a later call resumes at the right byte.
      const ssize_t n = ::sendfile(c.socket.get(), c.file_fd, &c.file_at,
                                   static_cast<size_t>(c.file_end - c.file_at));
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;  // an error, or the file became shorter
    }
    return true;
  }

  void FinishAnswer(Connection& c) {
    ++c.answered;
    c.out.clear();
    c.out_sent = 0;
    if (c.file_fd >= 0) ::close(c.file_fd);
    c.file_fd = -1;
    c.file_at = c.file_end = 0;
    // Only the sending side is shut here. Closing the socket with unread input could make the
    // kernel reset the connection and cost the peer the end of its answer, so Drain reads on
    // first.
    if (c.close_after) {
      ::shutdown(c.socket.get(), SHUT_WR);
      c.phase = Phase::kClosing;
      // Lingering can shorten the deadline but not extend it: with 300 ms left, it stays at 300 ms
      // and not kLinger's 1000.
      c.deadline = std::min(c.deadline, Clock::now() + kLinger);
      SetWatch(c, EPOLLIN);
    } else {
      c.phase = Phase::kReading;
      c.deadline = Clock::now() + milliseconds(limits_.deadline_ms);
    }
  }

  // Drops what a closing peer still sends; closes once it has closed its side.
  void Drain(Connection& c) {
    char buffer[kReadChunk];
    for (;;) {
      const long n = KslReceive(c.socket.get(), buffer, sizeof buffer);
      if (n == -1) return;
      if (n <= 0) return Close(c);
    }
  }

  void Expire(Clock::time_point now) {
    // Collected first, because Close erases from connections_ and would invalidate the iterator of
    // a loop over it.
    std::vector<int> due;
    for (const auto& [fd, c] : connections_) {
      if (c->deadline <= now) due.push_back(fd);
    }
    for (int fd : due) {
      Connection& c = *connections_.at(fd);
      // An idle connection between requests is no news.
      if (c.phase != Phase::kClosing &&
          (c.answered == 0 || !c.in.empty() || c.phase == Phase::kWriting))
        Report(UnansweredRecord(c.peer));
      Close(c);
    }
    if (!listening_ && now >= resume_listening_) WatchListener(true);
  }

  void Report(const WebRequestRecord& r) {
    if (r.status == 0) {
      KslLogPrintf("web %s: closed at its deadline", r.peer.c_str());
    } else {
      KslLogPrintf("web %s: %s %s -> %d, file of %llu bytes, body of %zu bytes", r.peer.c_str(),
                   r.method.empty() ? "-" : r.method.c_str(),
                   r.target.empty() ? "-" : r.target.c_str(), r.status,
                   static_cast<unsigned long long>(r.bytes), r.body.size());
    }
    // Runs on the loop's thread, so a slow observer holds up all connections.
    if (observer_) observer_(r);
  }

  const std::string root_;
  const WebHostLimits limits_;
  const Observer observer_;
  CKslListener listener_;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  bool listening_ = false;
  // Has a meaning only while listening_ is false.
  Clock::time_point resume_listening_;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  std::thread thread_;
};

WebHost::WebHost() = default;

WebHost::~WebHost() { Stop(); }

bool WebHost::Start(const std::string& folder, uint16_t port, const WebHostLimits& limits,
                    Observer observer) {
  // Stopping first frees the old port for reuse. If a later step fails, the host stays stopped.
  Stop();
  std::string root = RealFolder(folder);
  if (root.empty()) return false;
  auto loop = std::make_unique<Loop>(std::move(root), limits, std::move(observer));
  if (!loop->Start(port)) return false;
  loop_ = std::move(loop);
  // Comes after loop_ is set, because Address reads the port from it; with port 0 this logs the
  // one really taken.
  KslLogPrintf("web: serving %s on %s", folder.c_str(), Address().c_str());
  return true;
}

// Destroying the Loop joins its thread, so no observer call comes after this returns. It must not
// be called from the observer, which runs on that thread.
void WebHost::Stop() { loop_.reset(); }

bool WebHost::IsRunning() const { return loop_ != nullptr; }

uint16_t WebHost::Port() const { return loop_ ? loop_->Port() : 0; }

std::string WebHost::Address() const { return "127.0.0.1:" + std::to_string(Port()); }

}  // namespace vemo_hall
