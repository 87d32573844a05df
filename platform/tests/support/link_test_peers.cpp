/*
 * Provides both ends of the hall link for tests, over Unix sockets in a temporary link folder.
 * TempLinkFolder redirects VEMO_LINK_DIR and must outlive the windows and peers that use its
 * paths. RawLinkPeer is the connecting end, driven directly by the test. FakeLinkWindow is the
 * listening end: its thread decodes each frame, asks the policy for a reply, writes the answers
 * and then lists the frame under the lock, where the test's thread can wait for it.
 */
#include "platform/tests/support/link_test_peers.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/link/link_folder.h"
#include "platform/tests/support/wait_until.h"

namespace testsupport {
namespace {

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and its last byte is never written, so sun_path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

int PollMs(std::chrono::milliseconds timeout) { return static_cast<int>(timeout.count()); }

}  // namespace

TempLinkFolder::TempLinkFolder() {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable string that
  // then holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vemo_link_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  root_ = pattern;
  // Remembers the earlier value for the destructor; an empty optional means the variable was not
  // set and is to be removed again.
  if (const char* value = std::getenv("VEMO_LINK_DIR")) previous_ = value;
  ::setenv("VEMO_LINK_DIR", folder().c_str(), 1);
}

TempLinkFolder::~TempLinkFolder() {
  if (previous_) {
    ::setenv("VEMO_LINK_DIR", previous_->c_str(), 1);
  } else {
    ::unsetenv("VEMO_LINK_DIR");
  }
  // The overload with an error code reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempLinkFolder::EndpointOf(plat::HWND id) const {
  return plat::EndpointPath(folder(), id);
}

std::vector<uint8_t> LinkFrameBytes(plat::LinkFrameKind kind, plat::HWND target, uint32_t message,
                                    uint32_t wparam, uint32_t lparam, uint32_t data_type,
                                    std::string_view data, uint32_t sequence) {
  plat::LinkFrame frame;
  frame.kind = kind;
  frame.sequence = sequence;
  frame.target = target;
  frame.sender = static_cast<uint32_t>(getpid());
  frame.message = message;
  frame.wparam = wparam;
  frame.lparam = lparam;
  frame.data_type = data_type;
  frame.data = {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
  return plat::EncodeLinkFrame(frame);
}

RawLinkPeer::RawLinkPeer(const std::string& endpoint) {
  // A SEQPACKET socket keeps message boundaries, so one send arrives as one recv and frames need
  // no length prefix or reassembly.
  fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(endpoint);
  // A refused connection does not throw: fd_ goes back to -1, connected() answers false and the
  // other methods check for it.
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawLinkPeer::~RawLinkPeer() {
  if (fd_ >= 0) close(fd_);
}

bool RawLinkPeer::Send(std::span<const uint8_t> bytes) {
  return fd_ >= 0 &&
         send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::optional<plat::LinkFrame> RawLinkPeer::ReceiveAnswer(std::chrono::milliseconds timeout) {
  pollfd p{fd_, POLLIN, 0};
  if (fd_ < 0 || poll(&p, 1, PollMs(timeout)) <= 0) return std::nullopt;
  // Restores the full size before each receive; recv hands over one packet, and the bytes beyond n
  // are not decoded.
  received_.resize(plat::kLinkFrameMax);
  const ssize_t n = recv(fd_, received_.data(), received_.size(), 0);
  if (n <= 0) return std::nullopt;
  plat::LinkFrame frame;
  if (plat::DecodeLinkFrame({received_.data(), static_cast<size_t>(n)}, &frame) !=
      plat::LinkFrameError::kNone) {
    return std::nullopt;
  }
  return frame;
}

bool RawLinkPeer::WaitClosed(std::chrono::milliseconds timeout) {
  // A peer that never connected counts as closed.
  if (fd_ < 0) return true;
  // The deadline is fixed once, so frames that keep arriving cannot stretch the wait beyond the
  // time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, PollMs(left)) <= 0) return false;
    char byte;
    // Taking one byte discards the rest of that packet, so pending frames are drained one per turn
    // until recv reports the hang-up with 0. Errors other than EAGAIN, such as a reset, count as
    // closed too.
    const ssize_t n = recv(fd_, &byte, 1, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
  }
}

plat::LinkFrame AnswerTo(const FakeLinkFrame& frame, bool handled) {
  plat::LinkFrame answer;
  answer.kind = plat::LinkFrameKind::kAnswer;
  answer.sequence = frame.sequence;
  answer.target = frame.target;
  // The answer comes from the window the frame was addressed to, so that id is both target and
  // sender; the sequence number is copied to pair it with its request.
  answer.sender = frame.target;
  answer.message = frame.message;
  answer.wparam = handled ? 1 : 0;
  return answer;
}

FakeLinkReply AnswerSends(const FakeLinkFrame& frame) {
  FakeLinkReply reply;
  // Other kinds of frame get an empty reply: nothing is written and the connection stays open.
  if (frame.kind == plat::LinkFrameKind::kSend) reply.answers.push_back(AnswerTo(frame));
  return reply;
}

FakeLinkWindow::FakeLinkWindow(const TempLinkFolder& folder, plat::HWND id, FakeLinkPolicy policy)
    : id_(id), path_(folder.EndpointOf(id)), policy_(std::move(policy)) {
  // An existing folder is no error here, so several windows can share one TempLinkFolder.
  std::filesystem::create_directory(folder.folder());
  std::filesystem::permissions(folder.folder(), std::filesystem::perms::owner_all);
  listen_fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(path_);
  // The socket is listening before the constructor returns, so a peer can connect at once, even if
  // the thread has not run yet.
  if (bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 16) != 0) {
    throw std::system_error(errno, std::generic_category(), "listen at " + path_);
  }
  // Serve polls without a time-out; this descriptor is what wakes it up for the destructor.
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { Serve(); });
}

FakeLinkWindow::~FakeLinkWindow() {
  const uint64_t one = 1;
  // Without this wake-up the join below could wait forever, so a failed write ends the process
  // instead.
  if (write(stop_fd_, &one, sizeof one) < 0) std::abort();
  // The thread must be gone before the descriptors it polls are closed.
  thread_.join();
  close(stop_fd_);
  close(listen_fd_);
  unlink(path_.c_str());
}

std::vector<FakeLinkFrame> FakeLinkWindow::Frames() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return frames_;
}

bool FakeLinkWindow::WaitForFrames(size_t count) const {
  // Each check takes a new copy through Frames, so the lock is not held between checks and Serve
  // can go on adding.
  return WaitUntil([&] { return Frames().size() >= count; }, kLinkWait);
}

void FakeLinkWindow::Serve() {
  struct Connection {
    int fd;
    int number;
  };
  std::vector<Connection> connections;
  std::vector<uint8_t> buffer(plat::kLinkFrameMax);
  int accepted = 0;
  for (;;) {
    // Rebuilt each turn with fixed places: the stop descriptor at 0, the listener at 1, and
    // connection i at i + 2.
    std::vector<pollfd> polled = {{stop_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
    for (const Connection& c : connections) polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) continue;
    if (polled[0].revents) break;
    if (polled[1].revents & POLLIN) {
      const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      // The new connection goes to the end and is first polled in the next turn, so the places of
      // those already polled still match.
      if (fd >= 0) connections.push_back({fd, ++accepted});
    }
    std::vector<int> closed;
    for (size_t i = 2; i < polled.size(); ++i) {
      if (!polled[i].revents) continue;
      const Connection connection = connections[i - 2];
      const ssize_t n = recv(connection.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n < 0 && errno == EAGAIN) continue;
      plat::LinkFrame frame;
      if (n <= 0 || plat::DecodeLinkFrame({buffer.data(), static_cast<size_t>(n)}, &frame) !=
                        plat::LinkFrameError::kNone) {
        // Closing and erasing wait until after the loop, because removing an element now would
        // shift the i - 2 mapping.
        closed.push_back(connection.fd);
        continue;
      }
      const FakeLinkFrame got{
          frame.kind,       frame.sequence,  frame.target,
          frame.sender,     frame.message,   frame.wparam,
          frame.lparam,     frame.data_type, std::string(frame.data.begin(), frame.data.end()),
          connection.number};
      // The policy runs on this thread without the lock, so it may call Frames, but while it
      // blocks no other connection is served.
      const FakeLinkReply reply = policy_(got);
      for (const plat::LinkFrame& answer : reply.answers) {
        const std::vector<uint8_t> bytes = plat::EncodeLinkFrame(answer);
        send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      }
      if (reply.hang_up) {
        close(connection.fd);
        // The descriptor is closed already; -1 marks the element for the erase below, so it is not
        // closed a second time.
        connections[i - 2].fd = -1;
      }
      const std::lock_guard<std::mutex> guard(lock_);  // listed once handled
      frames_.push_back(got);
    }
    for (int fd : closed) close(fd);
    std::erase_if(connections, [&](const Connection& c) {
      return c.fd < 0 || std::find(closed.begin(), closed.end(), c.fd) != closed.end();
    });
  }
  // On stop, connections that are still open are closed here, so their peers see a hang-up.
  for (const Connection& c : connections) close(c.fd);
}

size_t OpenDescriptorCount() {
  size_t count = 0;
  // The iterator's own descriptor on the folder is counted as well; it adds the same one to each
  // call, so comparing two counts still works.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace testsupport
