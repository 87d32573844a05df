/*
 * Posts and sends window messages to windows that live behind hall link endpoints. A post or send
 * first checks the id range and builds a frame maker, then takes this thread's connection to the
 * window, opening one if needed, and writes the frame with that connection's next sequence number.
 * A post ends with the write; a send goes on to read until the answer with its number comes or the
 * deadline passes. When the write finds the connection dead, it is dropped and the message tried
 * once more on a new one. The connections are thread-local, so no lock guards them.
 */
#include "platform/link/link_sender.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/link/hall_link.h"
#include "platform/link/link_folder.h"
#include "platform/link/link_frame.h"
#include "platform/link/link_socket.h"
#include "platform/log/platform_log.h"
#include "platform/msg/copy_data.h"
#include "platform/time/chrono.h"

namespace plat::link_detail {
namespace {

using Clock = std::chrono::steady_clock;

// How long a send waits before connecting again to an endpoint whose backlog is full.
constexpr auto kBusyRetry = std::chrono::milliseconds(2);

bool IsPublishedId(HWND hwnd) { return hwnd >= kPublishedIdFirst && hwnd <= kPublishedIdLast; }

// Sets *state only when the folder cannot be used; with a path returned, the state has to come
// from connecting.
std::string EndpointOf(HWND window, EndpointState* state) {
  std::string reason;
  const std::string folder = OpenLinkFolder(&reason);
  if (folder.empty()) {
    *state = EndpointState::kUnusable;
    return {};
  }
  return EndpointPath(folder, window);
}

struct Connection {
  HWND window = kNoWindow;
  int fd = -1;
  uint32_t next_sequence = 1;
  uint64_t last_use = 0;
};

// The calling thread's connections, the least recently used closed first.
class ThreadConnections {
 public:
  ThreadConnections() = default;
  ThreadConnections(const ThreadConnections&) = delete;
  ThreadConnections& operator=(const ThreadConnections&) = delete;
  ~ThreadConnections() {
    for (const Connection& c : list_) close(c.fd);
  }

  // The open connection to the window, or a new one; null with the endpoint's state when
  // none could be made. The pointer holds until the next call.
  Connection* Get(HWND window, EndpointState* state) {
    auto it = Find(window);
    if (it == list_.end()) {
      const std::string path = EndpointOf(window, state);
      if (path.empty()) return nullptr;
      // Connecting comes before making room, so a window that cannot be reached costs no working
      // connection.
      const int fd = ConnectEndpoint(path, state);
      if (fd < 0) return nullptr;
      // At the limit the connection with the smallest last_use goes: with uses 7, 3 and 9 the
      // second is closed.
      if (list_.size() >= kLinkConnectionsPerThread) {
        auto oldest =
            std::min_element(list_.begin(), list_.end(),
                             [](const auto& a, const auto& b) { return a.last_use < b.last_use; });
        close(oldest->fd);
        list_.erase(oldest);
      }
      list_.push_back(Connection{window, fd});
      it = list_.end() - 1;
    }
    it->last_use = ++uses_;
    return &*it;
  }

  void Drop(HWND window) {
    auto it = Find(window);
    if (it == list_.end()) return;
    close(it->fd);
    list_.erase(it);
  }

 private:
  std::vector<Connection>::iterator Find(HWND window) {
    return std::find_if(list_.begin(), list_.end(),
                        [window](const Connection& c) { return c.window == window; });
  }

  std::vector<Connection> list_;
  uint64_t uses_ = 0;
};

thread_local ThreadConnections t_connections;

// The frame of a post or send with its sequence; empty (and logged) when the message cannot
// travel.
using FrameMaker = std::function<std::vector<uint8_t>(uint32_t sequence)>;

// The maker leaves the sequence open because a retry goes out on a new connection with its own
// count. For WM_COPYDATA the frame only points at the caller's bytes, so the maker must be used
// before the post or send returns.
FrameMaker MakerFor(LinkFrameKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LinkFrame frame;
  frame.kind = kind;
  frame.target = hwnd;
  frame.sender = static_cast<uint32_t>(getpid());
  frame.message = message;
  frame.wparam = static_cast<uint32_t>(wParam);
  frame.lparam = static_cast<uint32_t>(lParam);
  if (message == WM_COPYDATA) {
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // An empty record may have a null lpData; a null record, or a count without bytes, is refused.
    if (!record || (record->cbData != 0 && !record->lpData) || record->cbData > kLinkCopyDataMax) {
      PlatformLog("hall link: WM_COPYDATA to window %u not sent: %s", hwnd,
                  record && record->cbData > kLinkCopyDataMax ? "too many bytes" : "no record");
      return nullptr;
    }
    // The record's address means nothing in another process; its type and bytes travel instead.
    frame.lparam = 0;
    frame.data_type = static_cast<uint32_t>(record->dwData);
    frame.data = {static_cast<const uint8_t*>(record->lpData), record->cbData};
  }
  return [frame](uint32_t sequence) mutable {
    frame.sequence = sequence;
    return EncodeLinkFrame(frame);
  };
}

bool ConnectionLost(int error) {
  return error == EPIPE || error == ECONNRESET || error == ENOTCONN;
}

// Milliseconds left until the deadline, rounded up; 0 once it has passed.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounding down would turn the last 0.4 ms into a poll of 0 and a timeout before the deadline;
  // here it waits 1 ms.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

enum class Written { kYes, kLost, kTimedOut };

// A SEQPACKET send takes the whole frame or none, so there is no partial write to resume. A full
// buffer waits for room until the deadline, and a poll broken by a signal just leads to another
// try. MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE.
Written WriteUntil(int fd, const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
  for (;;) {
    if (send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
      return Written::kYes;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return Written::kLost;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, MillisecondsUntil(deadline)) == 0) return Written::kTimedOut;
  }
}

// Reads answers until the one to the sequence; earlier ones belong to sends that timed out.
bool AwaitAnswer(HWND window, int fd, uint32_t sequence, Clock::time_point deadline) {
  // One byte longer than an answer, so an overlong frame shows: MSG_TRUNC makes recv report the
  // full length, the size is capped at the buffer, and the decoder refuses the extra byte.
  uint8_t buffer[kLinkHeaderBytes + 1];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsUntil(deadline));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // The other side hung up or the socket failed. The send is not repeated, as the window may
    // already have got the message.
    if (n <= 0) {
      t_connections.Drop(window);
      return false;
    }
    LinkFrame answer;
    const size_t size = std::min(static_cast<size_t>(n), sizeof buffer);
    if (DecodeLinkFrame({buffer, size}, &answer) != LinkFrameError::kNone ||
        answer.kind != LinkFrameKind::kAnswer) {
      PlatformLog("hall link: window %u answered with a malformed frame", window);
      t_connections.Drop(window);
      return false;
    }
    // After send 5 timed out, send 6 may first read answer 5; it passes it by and reads on.
    if (answer.sequence == sequence) return answer.wparam != 0;
  }
}

class LinkWindows final : public RemoteWindows {
 public:
  // A full backlog also counts as accepting, so a busy window is still a window. The probe makes
  // its own connection and leaves the thread's kept ones alone.
  bool IsWindow(HWND hwnd) override {
    if (!IsPublishedId(hwnd)) return false;
    EndpointState state = EndpointState::kUnusable;
    const std::string path = EndpointOf(hwnd, &state);
    return !path.empty() && ProbeEndpoint(path) == EndpointState::kAccepting;
  }

  bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!IsPublishedId(hwnd)) return false;
    const FrameMaker make = MakerFor(LinkFrameKind::kPost, hwnd, message, wParam, lParam);
    if (!make) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {  // once more when the connection was lost
      EndpointState state;
      Connection* connection = t_connections.Get(hwnd, &state);
      if (!connection) return false;
      const std::vector<uint8_t> bytes = make(connection->next_sequence++);
      // MSG_DONTWAIT keeps a post from blocking: when there is no room it fails with EAGAIN, which
      // is logged and not retried.
      if (send(connection->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
        return true;
      }
      if (!ConnectionLost(errno)) {
        PlatformLog("hall link: post 0x%X to window %u failed: %s", message, hwnd,
                    std::strerror(errno));
        return false;
      }
      // The kept connection may date from an earlier owner of the endpoint; the next round
      // connects to whoever listens now.
      t_connections.Drop(hwnd);
    }
    return false;
  }

  bool SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t timeout_ms,
                   LRESULT* result) override {
    *result = 0;
    if (!IsPublishedId(hwnd)) return false;
    // One deadline covers connecting, writing, waiting and the second attempt together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    const FrameMaker make = MakerFor(LinkFrameKind::kSend, hwnd, message, wParam, lParam);
    if (!make) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {  // once more when the connection was lost
      Connection* connection = ConnectUntil(hwnd, deadline);
      if (!connection) return false;
      const int fd = connection->fd;
      const uint32_t sequence = connection->next_sequence++;
      switch (WriteUntil(fd, make(sequence), deadline)) {
        case Written::kYes:
          return AwaitAnswer(hwnd, fd, sequence, deadline);
        case Written::kTimedOut:
          return false;
        case Written::kLost:
          t_connections.Drop(hwnd);
          break;
      }
    }
    return false;
  }

 private:
  // A connection, trying again while the endpoint's backlog is full.
  static Connection* ConnectUntil(HWND hwnd, Clock::time_point deadline) {
    for (;;) {
      EndpointState state;
      if (Connection* connection = t_connections.Get(hwnd, &state)) return connection;
      // kAccepting without a connection means a full backlog, the one state that is waited out.
      // The check follows the attempt, so a timeout of 0 still tries once.
      if (state != EndpointState::kAccepting || Clock::now() >= deadline) return nullptr;
      std::this_thread::sleep_for(std::min<Clock::duration>(kBusyRetry, deadline - Clock::now()));
    }
  }
};

}  // namespace

RemoteWindows& LinkRemoteWindows() {
  static LinkWindows* windows = new LinkWindows;  // never destroyed: the core keeps it
  return *windows;
}

}  // namespace plat::link_detail
