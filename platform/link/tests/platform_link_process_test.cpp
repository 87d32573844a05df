// test-label: threads
// The hall link between two processes: this test and the peer program (link_peer_main.cpp),
// which reaches the test's window through the link as the test reaches its.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/link/hall_link.h"
#include "platform/link/link_publish.h"
#include "platform/link/tests/link_peer_messages.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"

extern char** environ;

namespace plat {
namespace {

using testsupport::kLinkWait;

// The peer program, started with pipes on its standard input and output; it ends when its
// input is closed.
class PeerProcess {
 public:
  // Returns once the peer has written its first line, so by then its window is published; if no
  // line comes, the number stays empty. A null argument ends argv early.
  explicit PeerProcess(const char* argument = nullptr) {
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting the parent's pipe ends: with its own copy of
    // in[1] it would not see its input end. dup2 leaves the flag off on descriptors 0 and 1.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(VEMO_LINK_PEER_PROGRAM), const_cast<char*>(argument),
                    nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With out[1] still open here, a read from a peer that died would wait instead of reporting
    // the end.
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    first_number_ = ReadNumber();
  }
  ~PeerProcess() {
    End();
    if (output_ >= 0) close(output_);
  }

  // The number the program wrote first; by default its window's id.
  std::optional<uint32_t> first_number() const { return first_number_; }
  HWND id() const { return first_number_.value_or(kNoWindow); }

  // Closes its input and waits for it; answers its exit code.
  int End() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    return Wait();
  }
  void Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Wait();
  }

 private:
  // The first line's number, if one comes.
  std::optional<uint32_t> ReadNumber() {
    std::string line;
    // A pipe may deliver the line in pieces, and the wait applies to each piece anew.
    while (line.find('\n') == std::string::npos) {
      pollfd p{output_, POLLIN, 0};
      char chunk[32];
      if (poll(&p, 1, static_cast<int>(kLinkWait.count() * 1000)) <= 0) return std::nullopt;
      const ssize_t n = read(output_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      line.append(chunk, static_cast<size_t>(n));
    }
    return static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
  }
  int Wait() {
    // The pid is forgotten once reaped, so a later call answers -1 and Kill cannot hit a process
    // that took over the number.
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<uint32_t> first_number_;
};

// A WM_COPYDATA has its dwData in lparam and its bytes in data; the other messages leave data
// empty.
struct Got {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::string data;
  bool operator==(const Got&) const = default;
};

class LinkProcessTest : public ::testing::Test {
 protected:
  ~LinkProcessTest() override {
    // The handler writes to got_ through this, so the window goes while the fixture still exists;
    // the pump then clears this thread's queue for the next test.
    DestroyWindow(mine_);
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(msg);
  }

  // The filter lets in the peer's two private messages and records of type 2. WM_DESTROY is left
  // out of got_, so that the tests compare just what came over the link.
  void PublishMine() {
    mine_ = CreatePublishedWindow(
        [this](MSG& msg) -> LRESULT {
          if (msg.message == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
            // The bytes are copied because the record is valid only while the handler runs.
            got_.push_back({WM_COPYDATA, msg.wParam, static_cast<LPARAM>(record->dwData),
                            std::string(static_cast<const char*>(record->lpData), record->cbData)});
          } else if (msg.message != WM_DESTROY) {
            got_.push_back({msg.message, msg.wParam, msg.lParam, {}});
          }
          return 0;
        },
        LinkAcceptFilter{{link_peer::kEchoed, link_peer::kSentBack}, {2}});
  }

  [[nodiscard]] bool PumpUntilGot(size_t count) {
    // The window's handler runs when this thread dispatches, so the wait itself must pump.
    return testsupport::WaitUntil(
        [&] {
          MSG msg;
          while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(msg);
          return got_.size() >= count;
        },
        kLinkWait);
  }

  testsupport::TempLinkFolder folder_;  // before the peer starts: it inherits the folder
  HWND mine_ = kNoWindow;
  std::vector<Got> got_;
};

TEST_F(LinkProcessTest, TwoProcessesPostAndSendToEachOther) {
  PublishMine();
  ASSERT_TRUE(IsWindowPublished(mine_));
  PeerProcess peer;
  ASSERT_NE(peer.id(), kNoWindow);
  EXPECT_TRUE(IsWindow(peer.id()));
  const std::string ping = "ping \x01\x02";
  COPYDATASTRUCT record{1, static_cast<uint32_t>(ping.size()), ping.data()};
  // Starts at 9 to show that the call overwrites it: a send over the link sets the result to 0,
  // and only the return value carries the answer.
  LRESULT result = 9;
  // The peer's handler sends back to this thread's window while this thread may still wait.
  EXPECT_EQ(SendMessageTimeout(peer.id(), WM_COPYDATA, mine_, reinterpret_cast<LPARAM>(&record),
                               SMTO_NORMAL, 5000, &result),
            1);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(PostMessage(peer.id(), link_peer::kEcho, mine_, 41));
  ASSERT_TRUE(PumpUntilGot(3));
  // The order is fixed: the peer's one thread writes all three to one connection. Its handler
  // sends the record back and reports 1 for it before it takes up kEcho, where 41 comes back as
  // 42.
  EXPECT_EQ(got_, (std::vector<Got>{{WM_COPYDATA, peer.id(), 2, ping},
                                    {link_peer::kSentBack, peer.id(), 1, {}},
                                    {link_peer::kEchoed, peer.id(), 42, {}}}));
  EXPECT_EQ(peer.End(), 0);
}

TEST_F(LinkProcessTest, IsWindowTurnsFalseOnceThePeerEnds) {
  // No window is published here, so the link has to be installed by hand.
  InstallHallLink();
  PeerProcess peer;
  const HWND far = peer.id();
  ASSERT_NE(far, kNoWindow);
  EXPECT_TRUE(IsWindow(far));
  // Leaves this thread with an open connection. The post after the peer's end finds it broken,
  // drops it, fails to connect again and answers false.
  EXPECT_TRUE(PostMessage(far, link_peer::kEcho, 0, 0));
  EXPECT_EQ(peer.End(), 0);
  EXPECT_FALSE(IsWindow(far));
  EXPECT_FALSE(std::filesystem::exists(folder_.EndpointOf(far))) << "removed with its window";
  EXPECT_FALSE(PostMessage(far, link_peer::kEcho, 0, 0));
  EXPECT_EQ(SendMessageTimeout(far, link_peer::kEcho, 0, 0, SMTO_NORMAL, 1000, nullptr), 0);
}

TEST_F(LinkProcessTest, AKilledPeersEndpointIsStaleAndReclaimed) {
  InstallHallLink();
  PeerProcess peer;
  const HWND far = peer.id();
  ASSERT_NE(far, kNoWindow);
  // SIGKILL gives the peer no chance to remove its endpoint; connecting to the file is refused
  // from then on, which IsWindow reads as no window.
  peer.Kill();
  EXPECT_TRUE(std::filesystem::exists(folder_.EndpointOf(far))) << "left behind";
  EXPECT_FALSE(IsWindow(far));
  // The drawing function offers the dead peer's id each time, so the window can be published only
  // by taking over the stale endpoint's address.
  mine_ = link_detail::CreatePublishedWindowDrawing(
      nullptr, LinkAcceptFilter{{link_peer::kEcho}, {}}, [far] { return far; });
  EXPECT_EQ(mine_, far);
  EXPECT_TRUE(IsWindowPublished(mine_));
  testsupport::RawLinkPeer raw(folder_.EndpointOf(far));
  EXPECT_TRUE(raw.connected());
}

// The process holds a listening socket, an accepted peer and an outgoing connection when the child
// starts. The child counts the sockets among its open descriptors, and close-on-exec must leave 0;
// its pipes do not count.
TEST_F(LinkProcessTest, NoSocketOfTheLinkReachesAStartedProgram) {
  PublishMine();
  testsupport::RawLinkPeer in(folder_.EndpointOf(mine_));
  ASSERT_TRUE(
      in.Send(testsupport::LinkFrameBytes(LinkFrameKind::kPost, mine_, link_peer::kEchoed)));
  ASSERT_TRUE(PumpUntilGot(1));  // the link holds the accepted peer
  testsupport::FakeLinkWindow far(folder_, kPublishedIdLast);
  ASSERT_TRUE(PostMessage(far.id(), link_peer::kEcho, 0, 0));  // and a connection of its own
  ASSERT_TRUE(far.WaitForFrames(1));
  PeerProcess child("--sockets");
  EXPECT_EQ(child.first_number(), std::optional<uint32_t>(0)) << "sockets it was started with";
  EXPECT_EQ(child.End(), 0);
}

}  // namespace
}  // namespace plat
