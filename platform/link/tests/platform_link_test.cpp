// test-label: threads
// The hall link inside one process: published windows served to raw peers of the test, and
// posts, sends and IsWindow to windows of "another process" that the test serves itself.
#include "platform/link/hall_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/link/link_frame.h"
#include "platform/link/link_publish.h"
#include "platform/link/link_receiver.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/log_capture.h"
#include "platform/tests/support/wait_until.h"

namespace plat {
namespace {

using testsupport::FakeLinkFrame;
using testsupport::FakeLinkReply;
using testsupport::FakeLinkWindow;
using testsupport::kLinkWait;
using testsupport::LinkFrameBytes;
using testsupport::RawLinkPeer;
using testsupport::WaitUntil;

constexpr UINT kAnnounce = 0x9105;
constexpr UINT kRelay = 0x9107;
// Absent from the filter that Publish installs, so a frame carrying it is refused.
constexpr UINT kUnknown = 0x9999;
constexpr HWND kFarId = 0x2345'6789;  // no window of this process

// What the published window got; WM_COPYDATA's record copied while it was handled.
struct Got {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  uintptr_t data_type = 0;
  std::string data = {};
  // Lets a test compare all of got_ with a list. Fields left out of an entry count as 0 and empty,
  // so {kRelay, 9, 0} also states that no record came with it.
  bool operator==(const Got&) const = default;
};

class LinkTest : public ::testing::Test {
 protected:
  // The window procedures capture this, so the windows are destroyed and the queue drained here,
  // while got_ still exists. A test may have destroyed a window itself; its handle is then passed
  // a second time and the result ignored.
  ~LinkTest() override {
    for (HWND hwnd : windows_) DestroyWindow(hwnd);
    Pump();
  }

  // A published window of this thread accepting kAnnounce, kRelay and records 1, 4 and 6.
  HWND Publish() {
    const HWND hwnd = CreatePublishedWindow(
        [this](MSG& msg) -> LRESULT {
          // Left out of got_, so that destroying a window adds no entry beside what the peers
          // sent.
          if (msg.message == WM_DESTROY) return 0;
          Got got{msg.message, msg.wParam, msg.lParam};
          if (msg.message == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
            // The record's address differs from run to run; 0 in its place keeps entries
            // comparable.
            got.lparam = 0;
            got.data_type = record->dwData;
            // Copied by count and not up to a terminator, because a record may hold zero bytes.
            got.data.assign(static_cast<const char*>(record->lpData), record->cbData);
          }
          got_.push_back(got);
          return 0;
        },
        LinkAcceptFilter{{kAnnounce, kRelay}, {1, 4, 6}});
    windows_.push_back(hwnd);
    return hwnd;
  }

  std::string EndpointOf(HWND hwnd) const { return folder_.EndpointOf(hwnd); }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(msg);
  }
  // Handles this thread's messages until the window got count of them.
  [[nodiscard]] bool PumpUntilGot(size_t count) {
    // got_ needs no lock: the window procedure runs on this thread, from within Pump. The
    // condition is "at least", so surplus messages pass here and only show when the test compares
    // got_.
    return WaitUntil(
        [&] {
          Pump();
          return got_.size() >= count;
        },
        kLinkWait);
  }

  testsupport::TempLinkFolder folder_;
  testsupport::LogCapture log_;
  std::vector<HWND> windows_;
  std::vector<Got> got_;
};

TEST_F(LinkTest, PostsAndSendsArriveInOrderAndSendsAreAnsweredAtOnce) {
  const HWND hwnd = Publish();
  EXPECT_GE(hwnd, kPublishedIdFirst);
  EXPECT_LE(hwnd, kPublishedIdLast);
  ASSERT_TRUE(IsWindowPublished(hwnd));
  RawLinkPeer peer(EndpointOf(hwnd));
  ASSERT_TRUE(peer.connected());
  // lParam travels as 32 bits and is sign-extended on arrival, so 0xFFFFFFFD is expected as -3
  // below. wParam is not: the 0xFFFFFFFF of the last send arrives unchanged.
  ASSERT_TRUE(peer.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce, 5, 0xFFFFFFFD)));
  ASSERT_TRUE(peer.Send(
      LinkFrameBytes(LinkFrameKind::kSend, hwnd, WM_COPYDATA, 77, 0, 1, "hello", /*seq=*/41)));
  // A record of no bytes is still delivered, with its type 4 and empty data.
  ASSERT_TRUE(peer.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, WM_COPYDATA, 78, 0, 4, "")));
  ASSERT_TRUE(peer.Send(LinkFrameBytes(LinkFrameKind::kSend, hwnd, kRelay, 0xFFFFFFFF, 12, 0, {},
                                       /*seq=*/42)));
  // Both sends are answered while this thread, the window's, has not handled anything.
  for (uint32_t sequence : {41u, 42u}) {
    const std::optional<LinkFrame> answer = peer.ReceiveAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, LinkFrameKind::kAnswer);
    EXPECT_EQ(answer->sequence, sequence);
    EXPECT_EQ(answer->sender, hwnd);
    EXPECT_EQ(answer->wparam, 1u) << "queued for the window";
  }
  EXPECT_TRUE(got_.empty());
  ASSERT_TRUE(PumpUntilGot(4));
  EXPECT_EQ(got_, (std::vector<Got>{{kAnnounce, 5, -3},
                                    {WM_COPYDATA, 77, 0, 1, "hello"},
                                    {WM_COPYDATA, 78, 0, 4, ""},
                                    {kRelay, 0xFFFFFFFF, 12}}));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(LinkTest, TheLargestRecordArrivesWhole) {
  const HWND hwnd = Publish();
  std::string record(kLinkCopyDataMax, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes, so a lost or shifted block
  // shows. Byte 0 is 0, while byte 256 is 1792 + 1, which is 1 after the cast.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7 + i / 251);
  RawLinkPeer peer(EndpointOf(hwnd));
  ASSERT_TRUE(peer.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, WM_COPYDATA, 1, 0, 6, record)));
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(got_[0].data, record);
}

TEST_F(LinkTest, MalformedOrRefusedFramesCloseThePeerAndAreLogged) {
  const HWND hwnd = Publish();
  // Returns a copy with one 32-bit word replaced, lowest byte first; word 9, for example, is bytes
  // 36 to 39. The cases below change word 0 for the magic, word 1 for the kind and word 9 for a
  // record's byte count.
  auto with_word = [](std::vector<uint8_t> bytes, size_t word, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(word * 4 + i) = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  const std::vector<uint8_t> post = LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce);
  const std::vector<uint8_t> record =
      LinkFrameBytes(LinkFrameKind::kPost, hwnd, WM_COPYDATA, 0, 0, 1, "abcd");
  // One byte is appended to a record of the largest size and the count is raised to match, so that
  // only the size is wrong and the unequal count cannot be the reason for the refusal.
  std::vector<uint8_t> oversized = LinkFrameBytes(LinkFrameKind::kPost, hwnd, WM_COPYDATA, 0, 0, 1,
                                                  std::string(kLinkCopyDataMax, 'x'));
  oversized.push_back('x');
  oversized = with_word(oversized, 9, kLinkCopyDataMax + 1);
  std::vector<uint8_t> trailing = post;
  trailing.push_back(0);
  // Each case pairs a bad frame with a part of the line it must log. The counts of 5 and 3 stand
  // against the four bytes "abcd", type 99 is not among the accepted 1, 4 and 6, and the last case
  // names a window other than the one whose endpoint it uses.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* logged;
  } kCases[] = {
      {"short", std::vector<uint8_t>(post.begin(), post.begin() + 20), "short frame"},
      {"empty record header", std::vector<uint8_t>(record.begin(), record.begin() + 36),
       "short frame"},
      {"truncated", oversized, "truncated frame"},
      {"magic", with_word(post, 0, 0x12345678), "wrong magic"},
      {"kind 0", with_word(post, 1, 0), "wrong kind"},
      {"kind 4", with_word(post, 1, 4), "wrong kind"},
      {"answer", LinkFrameBytes(LinkFrameKind::kAnswer, hwnd, kAnnounce), "wrong kind"},
      {"count above", with_word(record, 9, 5), "cbData unequal"},
      {"count below", with_word(record, 9, 3), "cbData unequal"},
      {"trailing", trailing, "bytes after the frame"},
      {"message", LinkFrameBytes(LinkFrameKind::kPost, hwnd, kUnknown), "0x9999 (type 0) not"},
      {"record type", LinkFrameBytes(LinkFrameKind::kSend, hwnd, WM_COPYDATA, 0, 0, 99, "x"),
       "0x4A (type 99) not"},
      {"target", LinkFrameBytes(LinkFrameKind::kPost, hwnd + 1, kAnnounce), "another window"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Several cases expect the same text, such as "wrong kind"; without this, a line from the case
    // before could satisfy the wait.
    log_.Clear();
    RawLinkPeer bad(EndpointOf(hwnd));
    ASSERT_TRUE(bad.Send(c.bytes));
    // The result is ignored, since the link may have closed the connection by now.
    bad.Send(post);  // behind the bad frame: never delivered
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_TRUE(log_.WaitFor(c.logged));
  }
  // Uses kRelay where the valid frames behind the bad ones used kAnnounce. Had one of those been
  // queued, it would stand ahead of this message in got_ and the comparison would fail.
  RawLinkPeer good(EndpointOf(hwnd));
  ASSERT_TRUE(good.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kRelay, 9)));
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(got_, (std::vector<Got>{{kRelay, 9, 0}})) << "nothing of the bad peers arrived";
}

TEST_F(LinkTest, APeerFailingTheUidCheckDeliversNothing) {
  std::atomic<pid_t> seen_pid{0};
  // Starts with all bits set and not at 0, which would already equal geteuid() when the test runs
  // as root.
  std::atomic<uid_t> seen_uid{~uid_t{0}};
  SetLinkPeerCheck([&](const LinkPeer& peer) {
    seen_pid = peer.pid;
    seen_uid = peer.uid;
    return false;
  });
  const HWND hwnd = Publish();
  {
    RawLinkPeer refused(EndpointOf(hwnd));
    refused.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce, 1));
    EXPECT_TRUE(refused.WaitClosed());
    EXPECT_TRUE(log_.WaitFor("refused"));
  }
  EXPECT_EQ(seen_pid.load(), getpid());
  EXPECT_EQ(seen_uid.load(), geteuid());
  // The installed check refers to this test's locals, so it must be gone before they are. Null
  // brings back a check that accepts this process's own connections.
  SetLinkPeerCheck(nullptr);
  RawLinkPeer accepted(EndpointOf(hwnd));
  ASSERT_TRUE(accepted.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce, 2)));
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(got_, (std::vector<Got>{{kAnnounce, 2, 0}}));
}

TEST_F(LinkTest, FloodsCloseTheirPeerWhileAGoodPeerIsServed) {
  const HWND hwnd = Publish();  // this thread does not handle messages while the floods run
  RawLinkPeer flood(EndpointOf(hwnd));
  const std::vector<uint8_t> small = LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce);
  // The cap of 100000 only ends the loop if the link never closes the peer; the check on sent
  // below then fails.
  int sent = 0;
  while (sent < 100000 && flood.Send(small)) ++sent;
  EXPECT_TRUE(flood.WaitClosed());
  EXPECT_LT(sent, 100000);
  EXPECT_TRUE(log_.WaitFor("too many bytes queued"));

  // Large records from several peers pass the process's bound before any one peer's.
  const std::string big(60000, 'r');
  const std::vector<uint8_t> large =
      LinkFrameBytes(LinkFrameKind::kPost, hwnd, WM_COPYDATA, 0, 0, 1, big);
  // How many large frames one peer can send and stay within its own bound. The extra 1000 bytes
  // for each frame leave room for what the queue may count beyond the frame itself.
  const size_t per_peer = link_detail::kLinkPeerQueuedMax / (large.size() + 1000);
  // Taken while flood's own descriptor is still open, so the later wait concerns only the peers
  // added from here on.
  const size_t baseline = testsupport::OpenDescriptorCount();
  std::vector<std::unique_ptr<RawLinkPeer>> peers;
  bool one_closed = false;
  // Adds peers, each sending its full share, until one is closed. The 200 ms wait is how a peer
  // that stays open is told from a closed one; 16 peers are the limit, after which one_closed is
  // still false and the test fails.
  for (int i = 0; i < 16 && !one_closed; ++i) {
    peers.push_back(std::make_unique<RawLinkPeer>(EndpointOf(hwnd)));
    for (size_t k = 0; k < per_peer; ++k) peers.back()->Send(large);
    one_closed = peers.back()->WaitClosed(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(one_closed);
  EXPECT_GT(peers.size(), 2u) << "one peer alone stayed within its bound";
  peers.clear();
  // Must come before the Pump and the clear of got_ below: a large record that the link was still
  // reading could otherwise be queued afterwards and be counted as the good peer's message.
  EXPECT_TRUE(WaitUntil([&] { return testsupport::OpenDescriptorCount() <= baseline; }, kLinkWait))
      << "the link has read and closed every peer";

  Pump();  // frees what was queued
  got_.clear();
  RawLinkPeer good(EndpointOf(hwnd));
  ASSERT_TRUE(good.Send(LinkFrameBytes(LinkFrameKind::kSend, hwnd, kRelay, 3, 0, 0, {}, 7)));
  const std::optional<LinkFrame> answer = good.ReceiveAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->wparam, 1u);
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(got_.back(), (Got{kRelay, 3, 0}));
}

TEST_F(LinkTest, ConnectAndCloseLoopsAndTooManyPeersLeaveAGoodPeerServed) {
  const HWND hwnd = Publish();
  const std::string endpoint = EndpointOf(hwnd);
  RawLinkPeer good(endpoint);
  ASSERT_TRUE(good.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kAnnounce, 0)));
  ASSERT_TRUE(PumpUntilGot(1));  // the link has accepted it
  const size_t baseline = testsupport::OpenDescriptorCount();

  std::atomic<int> passed{0};
  // Only this thread changes passed, and the loop below runs until it reaches 2000. Every third
  // connection, starting with the first, leaves a frame of three bytes before it closes.
  std::thread churn([&] {
    for (; passed < 2000; ++passed) {
      RawLinkPeer passing(endpoint);
      if (passed % 3 == 0) passing.Send(std::vector<uint8_t>{1, 2, 3});  // a short frame
    }
  });
  // Served while the others come and go.
  uint32_t sent = 0;
  while (passed < 2000) {
    ++sent;
    // The running number serves as both wParam and sequence, so an answer that belongs to another
    // send is noticed.
    ASSERT_TRUE(
        good.Send(LinkFrameBytes(LinkFrameKind::kSend, hwnd, kAnnounce, sent, 0, 0, {}, sent)));
    const std::optional<LinkFrame> answer = good.ReceiveAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sequence, sent);
    Pump();
  }
  churn.join();
  // One entry for the post before the churn and one for each send; the three-byte frames add none.
  ASSERT_TRUE(PumpUntilGot(1 + sent));

  std::vector<std::unique_ptr<RawLinkPeer>> held;
  // Eight more than the link serves at once, besides good, which still holds its connection. The
  // last one to connect is therefore among those turned away.
  for (size_t i = 0; i < link_detail::kLinkPeersMax + 8; ++i) {
    held.push_back(std::make_unique<RawLinkPeer>(endpoint));
  }
  EXPECT_TRUE(log_.WaitFor("peers served"));
  EXPECT_TRUE(held.back()->WaitClosed());
  held.clear();
  // The baseline includes the connection of good, which stays open, so the count can return to it
  // only when both ends of the others are closed.
  EXPECT_TRUE(WaitUntil([&] { return testsupport::OpenDescriptorCount() <= baseline; }, kLinkWait))
      << "every peer that left was closed";

  RawLinkPeer later(endpoint);
  ASSERT_TRUE(later.Send(LinkFrameBytes(LinkFrameKind::kPost, hwnd, kRelay, 21)));
  // The first post, the sends of the loop and this one make 2 + sent.
  ASSERT_TRUE(PumpUntilGot(2 + sent));
  EXPECT_EQ(got_.back(), (Got{kRelay, 21, 0}));
}

TEST_F(LinkTest, TheEndpointGoesWithItsWindowOrItsThread) {
  const HWND hwnd = Publish();
  const std::string endpoint = EndpointOf(hwnd);
  EXPECT_TRUE(std::filesystem::exists(endpoint));
  EXPECT_EQ(std::filesystem::status(folder_.folder()).permissions(),
            std::filesystem::perms::owner_all);
  RawLinkPeer peer(endpoint);
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindowPublished(hwnd));
  EXPECT_FALSE(std::filesystem::exists(endpoint));
  EXPECT_TRUE(peer.WaitClosed()) << "its peers are closed";

  HWND other = kNoWindow;
  // The thread ends without destroying its window, so the endpoint has to go with the thread. The
  // join makes other readable here; the wait allows for a removal that comes a little later.
  std::thread([&] { other = CreatePublishedWindow(nullptr, {}); }).join();
  EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(EndpointOf(other)); }, kLinkWait));
  EXPECT_FALSE(IsWindowPublished(other));
}

TEST_F(LinkTest, ShutdownEndsTheThreadAndClosesEndpointsAndALaterWindowStartsItAgain) {
  const HWND open = Publish();
  const std::string endpoint = EndpointOf(open);
  RawLinkPeer peer(endpoint);
  // The window itself is not destroyed here, only its endpoint and connections go. The destructor
  // of the fixture still destroys it.
  ShutdownHallLink();
  EXPECT_FALSE(IsWindowPublished(open));
  EXPECT_FALSE(std::filesystem::exists(endpoint));
  EXPECT_TRUE(peer.WaitClosed());
  ShutdownHallLink();  // harmless once stopped

  const HWND later = Publish();
  ASSERT_TRUE(IsWindowPublished(later));
  RawLinkPeer again(EndpointOf(later));
  ASSERT_TRUE(again.Send(LinkFrameBytes(LinkFrameKind::kPost, later, kRelay, 7, 8)));
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(got_[0].message, kRelay);
}

TEST_F(LinkTest, AStaleEndpointIsReclaimedAndTakenIdsAreDrawnAgain) {
  InstallHallLink();
  const HWND stale = 0x0100'0001, live = 0x0100'0002;
  {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);  // bound, never listening: refuses
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = EndpointOf(stale);
    // No window has been published yet, so the test makes the folder itself, with the owner-only
    // permissions that a published window's folder has.
    std::filesystem::create_directory(folder_.folder());
    std::filesystem::permissions(folder_.folder(), std::filesystem::perms::owner_all);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the socket leaves its file in the folder. With no socket behind it, a connection is
    // refused, which marks the endpoint as stale.
    close(fd);
  }
  EXPECT_FALSE(IsWindow(stale)) << "a refusing endpoint is no window";
  FakeLinkWindow other_process(folder_, live);
  const HWND local = Publish();
  // Ids in the order they are drawn. The first two are unusable, local belongs to a window of this
  // process and live has an endpoint that answers. The fifth, stale, is taken once its dead
  // endpoint is replaced, so next ends at 5 and the last id is never drawn.
  std::vector<HWND> draws = {0, 0x8000'0000, local, live, stale, 0x0100'0003};
  size_t next = 0;
  const HWND hwnd = link_detail::CreatePublishedWindowDrawing(
      nullptr, LinkAcceptFilter{{kAnnounce}, {}}, [&] { return draws[next++]; });
  windows_.push_back(hwnd);
  EXPECT_EQ(hwnd, stale);
  EXPECT_EQ(next, 5u);
  EXPECT_TRUE(IsWindowPublished(stale));
  RawLinkPeer peer(EndpointOf(stale));
  ASSERT_TRUE(peer.Send(LinkFrameBytes(LinkFrameKind::kSend, stale, kAnnounce, 0, 0, 0, {}, 1)));
  EXPECT_TRUE(peer.ReceiveAnswer()) << "the reclaimed endpoint serves";
  EXPECT_TRUE(other_process.Frames().empty()) << "the live endpoint was left alone";
}

TEST_F(LinkTest, IsWindowOfAnotherProcessFollowsItsEndpoint) {
  InstallHallLink();
  EXPECT_FALSE(IsWindow(kFarId)) << "no endpoint";
  {
    FakeLinkWindow far(folder_, kFarId);
    EXPECT_TRUE(IsWindow(kFarId));
  }
  EXPECT_FALSE(IsWindow(kFarId)) << "gone";
  {
    // An endpoint nobody accepts at: connections wait until the backlog is full.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = EndpointOf(kFarId);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 0), 0);
    std::vector<int> waiting;
    // The sockets are non-blocking, so a connect that finds the backlog full fails at once with
    // EAGAIN where a blocking one would hang the test. The accepted ones stay open in waiting to
    // keep the backlog full during the IsWindow call.
    for (int i = 0; i < 64; ++i) {
      const int c = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
      if (connect(c, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        EXPECT_EQ(errno, EAGAIN);
        close(c);
        break;
      }
      waiting.push_back(c);
    }
    EXPECT_TRUE(IsWindow(kFarId)) << "a full backlog is alive";
    for (int c : waiting) close(c);
    close(fd);
    // Closing a bound socket does not remove its path.
    unlink(path.c_str());
  }
  // This id has a live endpoint, yet IsWindow must say no: the id's range counts as well as the
  // endpoint.
  FakeLinkWindow outside_range(folder_, 0x0000'1234);
  EXPECT_FALSE(IsWindow(0x0000'1234)) << "not a published id";
}

TEST_F(LinkTest, PostsAndSendsReachAWindowOfAnotherProcess) {
  InstallHallLink();
  FakeLinkWindow far(folder_, kFarId);
  const std::string record = "record bytes";
  // lParam is an address in this process, so the record's type and bytes have to travel in the
  // frame; the checks on data_type and data below show that they do.
  COPYDATASTRUCT copy{7, static_cast<uint32_t>(record.size()), record.data()};
  EXPECT_TRUE(PostMessage(kFarId, kAnnounce, 0x1234, -2));
  EXPECT_TRUE(PostMessage(kFarId, WM_COPYDATA, 99, reinterpret_cast<LPARAM>(&copy)));
  // A value that no answer gives, so the 0 expected below proves that the call wrote the result.
  LRESULT result = 55;
  EXPECT_EQ(SendMessageTimeout(kFarId, WM_COPYDATA, 98, reinterpret_cast<LPARAM>(&copy),
                               SMTO_NORMAL, 5000, &result),
            1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(SendMessage(kFarId, kRelay, 1, 2), 0);
  ASSERT_TRUE(far.WaitForFrames(4));
  const std::vector<FakeLinkFrame> frames = far.Frames();
  const uint32_t pid = static_cast<uint32_t>(getpid());
  EXPECT_EQ(frames[0].kind, LinkFrameKind::kPost);
  EXPECT_EQ(frames[0].target, kFarId);
  EXPECT_EQ(frames[0].sender, pid);
  EXPECT_EQ(frames[0].message, kAnnounce);
  EXPECT_EQ(frames[0].wparam, 0x1234u);
  // The low 32 bits of -2.
  EXPECT_EQ(frames[0].lparam, 0xFFFFFFFEu);
  EXPECT_EQ(frames[1].message, WM_COPYDATA);
  EXPECT_EQ(frames[1].wparam, 99u);
  EXPECT_EQ(frames[1].data_type, 7u);
  EXPECT_EQ(frames[1].data, record);
  EXPECT_EQ(frames[2].kind, LinkFrameKind::kSend);
  EXPECT_EQ(frames[2].data, record);
  EXPECT_EQ(frames[3].kind, LinkFrameKind::kSend);
  EXPECT_EQ(frames[3].message, kRelay);
  for (const FakeLinkFrame& frame : frames) EXPECT_EQ(frame.connection, 1) << "one connection";
  // Answers are matched to sends by sequence, so two sends on one connection need different ones.
  EXPECT_NE(frames[2].sequence, frames[3].sequence);
}

TEST_F(LinkTest, ASendTimesOutWithoutAnAnswerAndItsLateAnswerIsSkipped) {
  InstallHallLink();
  std::atomic<uint32_t> unanswered{0};
  // Leaves the first send unanswered and remembers its sequence. The kRelay send then gets two
  // answers: first the late one, saying handled, and then its own, saying not handled. A caller
  // that took whichever came first would return 1 and not the expected 0.
  FakeLinkWindow far(folder_, kFarId, [&](const FakeLinkFrame& frame) {
    FakeLinkReply reply;
    if (frame.kind != LinkFrameKind::kSend) return reply;
    if (frame.message == kAnnounce) {  // the first send: no answer for now
      unanswered = frame.sequence;
      return reply;
    }
    FakeLinkFrame late = frame;
    late.sequence = unanswered;
    reply.answers = {testsupport::AnswerTo(late, true), testsupport::AnswerTo(frame, false)};
    return reply;
  });
  LRESULT result = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageTimeout(kFarId, kAnnounce, 0, 0, SMTO_NORMAL, 150, &result), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(SendMessageTimeout(kFarId, kRelay, 0, 0, SMTO_NORMAL, 5000, &result), 0)
      << "its own answer says not handled; the late one was skipped";
  EXPECT_TRUE(PostMessage(kFarId, kRelay, 0, 0)) << "the connection still serves";
  ASSERT_TRUE(far.WaitForFrames(3));
}

TEST_F(LinkTest, ALostConnectionIsMadeAgain) {
  InstallHallLink();
  // Answers each send and then hangs up, while a post leaves the connection open. The post and the
  // second send therefore share connection 2, which is closed only after that send.
  FakeLinkWindow far(folder_, kFarId, [](const FakeLinkFrame& frame) {
    FakeLinkReply reply = testsupport::AnswerSends(frame);
    reply.hang_up = frame.kind == LinkFrameKind::kSend;
    return reply;
  });
  EXPECT_EQ(SendMessageTimeout(kFarId, kRelay, 1, 0, SMTO_NORMAL, 5000, nullptr), 1);
  ASSERT_TRUE(far.WaitForFrames(1));  // listed once it has hung up
  EXPECT_TRUE(PostMessage(kFarId, kRelay, 2, 0));
  EXPECT_EQ(SendMessageTimeout(kFarId, kRelay, 3, 0, SMTO_NORMAL, 5000, nullptr), 1);
  ASSERT_TRUE(far.WaitForFrames(3));
  const std::vector<FakeLinkFrame> frames = far.Frames();
  EXPECT_EQ(frames[1].wparam, 2u);
  EXPECT_EQ(frames[1].connection, 2);
  EXPECT_EQ(frames[2].connection, 2);
}

TEST_F(LinkTest, WhatCannotTravelFailsAtTheCaller) {
  InstallHallLink();
  FakeLinkWindow far(folder_, kFarId);
  // One byte over the limit, so the post fails at the caller and nothing goes out.
  std::string too_big(kLinkCopyDataMax + 1, 'x');
  COPYDATASTRUCT copy{1, static_cast<uint32_t>(too_big.size()), too_big.data()};
  EXPECT_FALSE(PostMessage(kFarId, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)));
  EXPECT_EQ(SendMessageTimeout(kFarId, WM_COPYDATA, 0, 0, SMTO_NORMAL, 1000, nullptr), 0)
      << "no record";
  EXPECT_TRUE(log_.WaitFor("too many bytes"));
  EXPECT_TRUE(log_.WaitFor("no record"));
  EXPECT_FALSE(PostMessage(kFarId + 1, kRelay, 0, 0)) << "no endpoint";
  EXPECT_TRUE(PostMessage(kFarId, kRelay, 0, 0));
  ASSERT_TRUE(far.WaitForFrames(1));
  // Only the last post got through; a frame from the calls before it would have been listed too.
  EXPECT_EQ(far.Frames().size(), 1u);
}

}  // namespace
}  // namespace plat
