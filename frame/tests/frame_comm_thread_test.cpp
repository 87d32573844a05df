// test-label: threads
// The communication thread: the network library's messages forwarded to the target in their
// order (held, within bounds, until the target is named), the status texts and their
// time-outs, the bar's rotation, the skin, the stop that gives up after a second, and the
// application's start, stop and status texts.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "frame/comm/comm_thread.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/comm/net_forwarder.h"
#include "frame/comm/wait_box_state.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "net/base/ksl_log.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"

namespace {

using testsupport::WaitUntil;
using namespace std::chrono_literals;

// Drives the communication thread from outside, through messages posted to its thread id, and
// watches what comes out: forwarded messages at a Target window, the shared box state, the sign
// reply handler and the log. Because net messages, target changes and status texts go through one
// thread queue, the order of posting decides the expected result. Results are polled for up to ten
// seconds, while things that must not happen get a short real sleep. The last tests go through the
// application object and the real wait box on a null backend.
constexpr COLORREF kDefaultBar = 0x1A462E;
// Both defaults apply when the skin names no colours, so the skin table below expects them in
// every case without a CommColors section.
constexpr COLORREF kDefaultBarBackground = 0x429473;

// Token and fill letter both follow from the code, so a receiver can check a message without
// knowing what was sent: code 5 gives token 1005 and data of the letter f.
std::unique_ptr<KslMessage> NetMessage(uint32_t code, size_t data_bytes = 4) {
  auto message = std::make_unique<KslMessage>();
  message->envelope.token = code + 1000;
  const std::string data(data_bytes, static_cast<char>('a' + code % 26));
  message->record = KslMakeMessageRecord(code, data.data(), data.size());
  return message;
}

// Posts as a connection does: a thread message with the token and the code.
bool PostNet(plat::ThreadId thread, std::unique_ptr<KslMessage> message) {
  // Token and code are read out first, while the pointer surely holds the message; the post is
  // then handed the pointer itself.
  const plat::WPARAM token = message->envelope.token;
  const plat::LPARAM code = message->record.Code();
  return plat::PostThreadMessage(thread, plat::WM_GAME_NET_NOTIFY, message, token, code);
}

// A log that cannot be opened reads as an empty string, so a search in it finds nothing and the
// expectation fails.
std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A window of the test's thread that keeps the codes of the forwarded messages.
class Target {
 public:
  Target() {
    // The window belongs to the test's thread, so this handler runs only while that thread
    // dispatches, and codes_ needs no lock.
    hwnd_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
      if (msg.message != plat::WM_GAME_NET_NOTIFY) return plat::DefWindowProc(msg);
      // Taking the payload makes the handler its owner; the message is freed on return.
      std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg);
      EXPECT_NE(message, nullptr);
      // The expectation above records a failure but goes on, so a null payload has to be left
      // here.
      if (!message) return 0;
      EXPECT_EQ(msg.wParam, message->envelope.token);
      EXPECT_EQ(static_cast<uint32_t>(msg.lParam), message->record.Code());
      // An empty record compares as 0 and fails, since the expected letter is never 0.
      EXPECT_EQ(message->record.Bytes().size() > 0 ? message->record.Bytes()[0] : 0,
                static_cast<uint8_t>('a' + message->record.Code() % 26));
      codes_.push_back(message->record.Code());
      return 0;
    });
  }
  // The window's handler holds this object's address, so the window must go before the object
  // does.
  ~Target() { plat::DestroyWindow(hwnd_); }
  plat::HWND hwnd() const { return hwnd_; }

  // Dispatches this thread's messages until n codes came (or ten seconds passed).
  const std::vector<uint32_t>& WaitFor(size_t n) {
    // A time-out is only recorded; the codes so far are still returned, and the caller's
    // comparison then shows which are missing.
    EXPECT_TRUE(WaitUntil(
        [&] {
          plat::MSG msg;
          // The queue is emptied before counting, so the result may hold more than n codes, and
          // surplus ones show up in the comparison.
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          return codes_.size() >= n;
        },
        10s))
        << codes_.size() << " of " << n;
    return codes_;
  }
  // What came within a moment more.
  const std::vector<uint32_t>& Settled() {
    std::this_thread::sleep_for(50ms);
    // A count of 0 is met after one pass over the queue, which collects late or doubled messages.
    return WaitFor(0);
  }

 private:
  plat::HWND hwnd_ = plat::kNoWindow;
  std::vector<uint32_t> codes_;
};

// Both ends are included: Range(1, 3) gives 1, 2, 3.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> out;
  for (uint32_t c = first; c <= last; ++c) out.push_back(c);
  return out;
}

// Runs one thread against a box state the test can read. Assertions inside the helpers leave only
// the helper, not the test that called it.
class CommThreadTest : public ::testing::Test {
 protected:
  void Start(std::string skin = "") {
    CGameCommThread::Options options;
    // An empty path stands for no skin, and the defaults then apply.
    options.skin_ini_path = std::move(skin);
    options.box = box_;
    options.on_sign_reply = [this](const plat::COPYDATASTRUCT& record) {
      // Only the record's size is kept, which is enough to tell that the reply came through.
      replies_.push_back(record.cbData);
    };
    ASSERT_TRUE(thread_.Start(std::move(options)));
    ASSERT_NE(thread_.GetThreadId(), 0u);
  }
  plat::ThreadId Id() const { return thread_.GetThreadId(); }
  void SetTarget(plat::HWND hwnd) {
    // The target travels in the same queue as the net messages: those posted earlier are held for
    // it, later ones pass straight on.
    ASSERT_TRUE(plat::PostThreadMessage(Id(), plat::WM_GAME_COMM_SET_TARGET, hwnd, 0));
  }
  void Status(const char* text, int seconds) {
    // The message carries its own copy of the text, so nothing of the caller's has to live until
    // the thread reads it.
    auto copy = std::make_unique<std::string>(text);
    ASSERT_TRUE(plat::PostThreadMessage(Id(), plat::WM_GAME_COMM_STATUS_TEXT, copy, 0, seconds));
  }
  void HideStatus() {
    // The same message without a text hides the box.
    ASSERT_TRUE(plat::PostThreadMessage(Id(), plat::WM_GAME_COMM_STATUS_TEXT, 0, 0));
  }
  bool Shows(const std::string& text) {
    return WaitUntil(
        [&] {
          const WaitBoxView view = box_->Snapshot();
          // Both must hold in one snapshot, as a hidden box might still carry the text.
          return view.shown && view.text == text;
        },
        10s);
  }
  bool Hidden() {
    return WaitUntil([&] { return !box_->Snapshot().shown; }, 10s);
  }
  // The skin is loaded once the bar has its colours.
  bool SkinLoaded() {
    // Band 3 is the peak and stays 0 until the colours are set. A skin with a black bar would
    // never satisfy this.
    return WaitUntil([&] { return box_->Snapshot().bands[3] != 0; }, 10s);
  }

  testsupport::TempLinkFolder link_;
  std::shared_ptr<CommWaitBoxState> box_ = std::make_shared<CommWaitBoxState>();
  std::vector<uint32_t> replies_;  // touched by the thread only until it is stopped
  // Declared last and so destroyed first, before the box state and the replies its handler writes
  // to.
  CGameCommThread thread_;
};

TEST_F(CommThreadTest, MessagesBeforeAndAfterTheTargetArriveInOrder) {
  Start();
  Target target;
  for (uint32_t code = 1; code <= 50; ++code) ASSERT_TRUE(PostNet(Id(), NetMessage(code)));
  SetTarget(target.hwnd());
  for (uint32_t code = 51; code <= 100; ++code) ASSERT_TRUE(PostNet(Id(), NetMessage(code)));
  EXPECT_EQ(target.WaitFor(100), Range(1, 100));
  // Still 100 after a pause, so none was delivered twice.
  EXPECT_EQ(target.Settled().size(), 100u);
}

TEST_F(CommThreadTest, WaitingMessagesAreBoundedByCountAndBytesAndTheRestIsFreedAndLogged) {
  struct Case {
    const char* name;
    uint32_t posted;
    size_t data_bytes;
    uint32_t kept;
  };
  const size_t big = size_t{1} << 20;
  // How many large messages fit is worked out from the forwarder's own accounting, not from the
  // data size alone.
  const uint32_t fit = static_cast<uint32_t>(CommNetForwarder::kPendingBytesLimit /
                                             CommNetForwarder::BytesOf(*NetMessage(0, big)));
  // Each case overruns one limit only: 76 small messages beyond the count, or 5 of a mebibyte
  // where 3 fit.
  const Case cases[] = {
      {"count", static_cast<uint32_t>(CommNetForwarder::kPendingLimit) + 76, 4,
       static_cast<uint32_t>(CommNetForwarder::kPendingLimit)},
      {"bytes", fit + 2, big, fit},
  };
  // Pins the result, so a change of the limit or of the accounting is noticed here.
  ASSERT_EQ(fit, 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGameCommThread thread;
    CGameCommThread::Options options;
    options.box = box_;
    ASSERT_TRUE(thread.Start(std::move(options)));
    Target target;
    for (uint32_t code = 1; code <= c.posted; ++code) {
      ASSERT_TRUE(PostNet(thread.GetThreadId(), NetMessage(code, c.data_bytes)));
    }
    ASSERT_TRUE(plat::PostThreadMessage(thread.GetThreadId(), plat::WM_GAME_COMM_SET_TARGET,
                                        target.hwnd(), 0));
    // Posted after the target, this one must arrive even though earlier ones were dropped.
    ASSERT_TRUE(PostNet(thread.GetThreadId(), NetMessage(9999)));
    // The oldest messages are the ones kept; what arrives at a full store is dropped.
    std::vector<uint32_t> expected = Range(1, c.kept);
    expected.push_back(9999);
    EXPECT_EQ(target.WaitFor(c.kept + 1), expected);
    EXPECT_EQ(target.Settled().size(), c.kept + 1);
    // The log names the number lost, 76 in the first case and 2 in the second.
    EXPECT_NE(ReadLog().find(std::to_string(c.posted - c.kept) +
                             " messages were dropped before the target was set"),
              std::string::npos);
  }
}

TEST_F(CommThreadTest, ATargetThatIsNoWindowFreesWhatWouldGoToIt) {
  Start();
  plat::HWND gone = plat::CreateWindow(plat::DefWindowProc);
  // Leaves a handle that was once valid but names no window any more.
  plat::DestroyWindow(gone);
  for (uint32_t code = 1; code <= 3; ++code) ASSERT_TRUE(PostNet(Id(), NetMessage(code)));
  SetTarget(gone);
  // Messages 1 to 3 were held when the dead target was set; this one comes while it is current, so
  // both paths are covered.
  ASSERT_TRUE(PostNet(Id(), NetMessage(4)));
  Target target;
  SetTarget(target.hwnd());
  ASSERT_TRUE(PostNet(Id(), NetMessage(5)));
  // Only 5 arrives: 1 to 4 were not kept for the next target.
  EXPECT_EQ(target.WaitFor(1), std::vector<uint32_t>{5});
  EXPECT_EQ(target.Settled().size(), 1u);
}

// The thread's timers follow the fake clock; what must not happen is given a moment.
class CommThreadClockTest : public CommThreadTest {
 protected:
  void SetUp() override {
    Start();
    // Waiting for the skin keeps its own changes to the box state out of the versions and bands
    // compared later.
    ASSERT_TRUE(SkinLoaded());
  }
  void TearDown() override { thread_.Stop(); }  // while the clock it reads still lives

  // Built before SetUp starts the thread, so the thread runs on this clock from its beginning.
  plat::FakeClock clock_{5000};
};

TEST_F(CommThreadClockTest, ATextWithSecondsHidesAfterThemOneWithoutStays) {
  Status("正在连接游戏服务器......", 3);
  ASSERT_TRUE(Shows("正在连接游戏服务器......"));
  // Three seconds are 3000 ms: at 2999 the box must still show, and one more millisecond hides it.
  clock_.Advance(2999);
  // Real time, which the fake clock does not follow; it only lets the thread act if it wrongly
  // would.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(box_->Snapshot().shown);
  clock_.Advance(1);
  EXPECT_TRUE(Hidden());

  Status("stays", 0);
  ASSERT_TRUE(Shows("stays"));
  clock_.Advance(60000);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(box_->Snapshot().shown);
  HideStatus();
  EXPECT_TRUE(Hidden());

  // A text that stays is not hidden by the time-out of the one before it.
  Status("three seconds", 3);
  ASSERT_TRUE(Shows("three seconds"));
  Status("stays too", 0);
  ASSERT_TRUE(Shows("stays too"));
  // Well past the 3000 ms of the replaced text, whose timer must no longer count.
  clock_.Advance(5000);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(box_->Snapshot().shown);
}

TEST_F(CommThreadClockTest, HidingWhileNothingIsShownChangesNothing) {
  const uint64_t before = box_->Snapshot().version;
  HideStatus();
  // Handled after the hide request, so once this text shows, the hide has been dealt with too.
  Status("after", 0);
  ASSERT_TRUE(Shows("after"));
  EXPECT_EQ(box_->Snapshot().version, before + 1);  // the text alone
}

TEST_F(CommThreadClockTest, TheBarTurnsEveryTwoHundredMillisecondsWhileShown) {
  // A second bar with the same colours serves as the model and is turned in step with the clock.
  CWaitBarStatic expected;
  expected.SetColors(kDefaultBar, kDefaultBarBackground);
  EXPECT_EQ(box_->Snapshot().bands, expected.Colors());
  Status("turning", 0);
  ASSERT_TRUE(Shows("turning"));
  for (int tick = 1; tick <= 3; ++tick) {
    clock_.Advance(200);
    expected.Rotate();
    // Each turn is awaited before the clock moves again, so that ticks cannot merge into one.
    EXPECT_TRUE(WaitUntil([&] { return box_->Snapshot().bands == expected.Colors(); }, 10s))
        << tick;
  }
  HideStatus();
  ASSERT_TRUE(Hidden());
  // Long enough for five turns, if the timer still ran while hidden.
  clock_.Advance(1000);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(box_->Snapshot().bands, expected.Colors());
}

TEST_F(CommThreadTest, TheSkinGivesTheBarColoursAndTheBackground) {
  plat::FakeClock clock;  // the bar keeps its first turn
  testsupport::TempProgramDir dir;
  // A 4 x 2 24-bit bitmap, bottom row first: blue pixels over red ones.
  std::string bmp = std::string("BM") + std::string(12, '\0');
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  // Headers of 14 + 40 bytes, then two rows of 4 * 3 = 12 bytes, which need no padding as 12 is a
  // multiple of four.
  put32(bmp, 2, 54 + 24);
  put32(bmp, 10, 54);
  std::string info(40, '\0');
  put32(info, 0, 40);
  put32(info, 4, 4);
  // A positive height means that the rows are stored bottom up.
  put32(info, 8, 2);
  info[12] = 1;
  info[14] = 24;
  bmp += info;
  // The explicit length is needed because the pixels contain zero bytes, which would end a plain
  // literal.
  for (int i = 0; i < 4; ++i) bmp += std::string("\x00\x00\xff", 3);  // red, the bottom row
  for (int i = 0; i < 4; ++i) bmp += std::string("\xff\x00\x00", 3);  // blue
  dir.Write("panel.bmp", bmp);
  dir.Write("text.bmp", "not a bitmap");
  struct Case {
    const char* name;
    const char* ini;
    COLORREF bar, background;
    bool picture;
  };
  // The bitmap case names the file in capitals although it was written in small letters, so the
  // lookup must ignore case. A missing or unreadable picture leaves just the background out, not
  // the colours.
  const Case cases[] = {
      {"none", nullptr, kDefaultBar, kDefaultBarBackground, false},
      {"colours", "[CommColors]\nWaitBarfg=255 0 0\nWaitBarbg=0 0 0\n", 0x0000FF, 0, false},
      {"bitmap", "[BitmapResource]\nCommDlgBK=PANEL.BMP\n", kDefaultBar, kDefaultBarBackground,
       true},
      {"missing bitmap", "[BitmapResource]\nCommDlgBK=gone.bmp\n", kDefaultBar,
       kDefaultBarBackground, false},
      {"no bitmap", "[BitmapResource]\nCommDlgBK=text.bmp\n", kDefaultBar, kDefaultBarBackground,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, or the wait below could be met by the bands of the case before.
    auto box = std::make_shared<CommWaitBoxState>();
    CGameCommThread thread;
    CGameCommThread::Options options;
    if (c.ini != nullptr) options.skin_ini_path = dir.Write("skin.ini", c.ini);
    options.box = box;
    ASSERT_TRUE(thread.Start(std::move(options)));
    ASSERT_TRUE(WaitUntil([&] { return box->Snapshot().bands[3] == c.bar; }, 10s));
    const WaitBoxView view = box->Snapshot();
    EXPECT_EQ(view.bar_background, c.background);
    ASSERT_EQ(view.background != nullptr, c.picture);
    if (c.picture) {
      EXPECT_EQ(view.background->width, 4);
      EXPECT_EQ(view.background->height, 2);
      const std::vector<uint8_t> top_left(view.background->bgra.begin(),
                                          view.background->bgra.begin() + 4);
      // The first pixel is blue, so the rows were turned top down, and alpha is filled in as 255,
      // which a 24-bit file does not hold.
      EXPECT_EQ(top_left, (std::vector<uint8_t>{0xFF, 0, 0, 0xFF}));  // blue
    }
  }
}

TEST_F(CommThreadTest, SignRepliesReachTheHandlerOnTheThread) {
  Start();
  static const char kRecord[32] = "sign";
  static const plat::COPYDATASTRUCT kReply{COPYDATA_SIGN_REPLY, sizeof kRecord, kRecord};
  static const plat::COPYDATASTRUCT kOther{COPYDATA_IGNORED, sizeof kRecord, kRecord};
  // The unrelated record goes first; had it reached the handler, replies_ would hold two entries.
  plat::SendMessage(thread_.GetDialogWindow(), plat::WM_COPYDATA, 0,
                    reinterpret_cast<plat::LPARAM>(&kOther));
  plat::SendMessage(thread_.GetDialogWindow(), plat::WM_COPYDATA, 0,
                    reinterpret_cast<plat::LPARAM>(&kReply));
  EXPECT_EQ(replies_, std::vector<uint32_t>{32});  // the sends returned once handled
  EXPECT_TRUE(plat::IsWindowPublished(thread_.GetDialogWindow()));
}

TEST_F(CommThreadTest, StopEndsTheThreadAndItsWindows) {
  Start();
  // Id and window are noted before the stop, so they can still be asked about afterwards.
  const plat::ThreadId id = Id();
  const plat::HWND dialog = thread_.GetDialogWindow();
  Status("shown", 0);
  ASSERT_TRUE(Shows("shown"));
  EXPECT_TRUE(thread_.Stop());
  EXPECT_FALSE(thread_.IsRunning());
  EXPECT_FALSE(plat::IsWindow(dialog));
  EXPECT_FALSE(box_->Snapshot().shown);  // the dialog went with it
  // Posting to a thread fails once it has ended, which makes a harmless message a test for its
  // end.
  EXPECT_TRUE(WaitUntil([&] { return !plat::PostThreadMessage(id, plat::WM_NULL, 0, 0); }, 10s));
  EXPECT_TRUE(thread_.Stop());  // nothing more to do
}

// A thread stuck in a sign reply: Stop gives up after a second and leaves it; when it ends
// later it touches only what it owns.
TEST(CommThreadStopTest, AThreadThatDoesNotEndInTimeIsLeftToEndOnItsOwn) {
  testsupport::TempLinkFolder link;
  auto box = std::make_shared<CommWaitBoxState>();
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto entered = std::make_shared<std::promise<void>>();
  plat::ThreadId id = 0;
  {
    CGameCommThread thread;
    CGameCommThread::Options options;
    options.box = box;
    // Captured by value: the handler outlives this block, so it must own its share of both
    // promises' state.
    options.on_sign_reply = [entered, released](const plat::COPYDATASTRUCT&) {
      entered->set_value();
      released.wait();
    };
    ASSERT_TRUE(thread.Start(std::move(options)));
    id = thread.GetThreadId();
    // Static, because the thread may still read the record after the block has ended.
    static const char kRecord[16] = {};
    static const plat::COPYDATASTRUCT kReply{COPYDATA_SIGN_REPLY, sizeof kRecord, kRecord};
    // Posted, not sent: a send would wait for the handler, which itself waits for the release
    // further down.
    ASSERT_TRUE(plat::PostMessage(thread.GetDialogWindow(), plat::WM_COPYDATA, 0,
                                  reinterpret_cast<plat::LPARAM>(&kReply)));
    // Without this, Stop could come before the handler is entered, and the thread would end in
    // time.
    entered->get_future().wait();
    const uint32_t start = plat::GetTickCount();
    EXPECT_FALSE(thread.Stop());
    // Unsigned subtraction stays right even if the tick count wraps in between.
    EXPECT_GE(plat::GetTickCount() - start, CGameCommThread::kStopWaitMs);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_NE(ReadLog().find("communication thread: not ended after 1000 ms"), std::string::npos);
  }
  // Released only after the thread object is gone, so the thread finishes with nothing but what it
  // shares.
  release->set_value();
  EXPECT_TRUE(WaitUntil([&] { return !plat::PostThreadMessage(id, plat::WM_NULL, 0, 0); }, 10s));
  EXPECT_FALSE(box->Snapshot().shown);
}

// ---- The application's side ----------------------------------------------------------------

class CommAppTest : public ::testing::Test {
 protected:
  CommAppTest() {
    SetSmallWindowBackendFactory([this] {
      auto backend = std::make_unique<plat::NullWindowBackend>();
      // Plain pointers for looking at the backends; ownership goes to the window that asked for
      // one.
      backends_.push_back(backend.get());
      return backend;
    });
  }
  ~CommAppTest() override {
    // The thread is stopped, and the box with it, before the factory that refers to this fixture
    // is removed.
    app_.StopCommThread();
    SetSmallWindowBackendFactory(nullptr);
  }
  // Dispatches this thread's messages, as the ordinary loop does, until done holds.
  static bool LoopUntil(const std::function<bool()>& done) {
    return WaitUntil(
        [&] {
          plat::MSG msg;
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          return done();
        },
        10s);
  }
  static bool BoxShows(const std::string& text) {
    CCommWaitBox* box = GetCommWaitBox();
    // Looks at what the box has drawn, not at the shared state, so a text counts only after the UI
    // thread has taken it up. The null test comes first, as there is no box without the thread.
    return box != nullptr && box->IsOpen() && box->Drawn().shown && box->Drawn().text == text;
  }

  testsupport::TempLinkFolder link_;
  std::vector<plat::NullWindowBackend*> backends_;
  TestApp app_;
};

TEST_F(CommAppTest, StatusTextsReachTheBoxWhileTheThreadRuns) {
  app_.ShowStatusText("before", 1);  // no thread: nothing
  EXPECT_EQ(GetCommWaitBox(), nullptr);
  ASSERT_TRUE(app_.StartCommThread());
  EXPECT_TRUE(app_.IsCommThreadRunning());
  EXPECT_TRUE(app_.StartCommThread());  // running already

  app_.ShowStatusText("正在连接游戏服务器......", 1);
  ASSERT_TRUE(LoopUntil([] { return BoxShows("正在连接游戏服务器......"); }));
  ASSERT_EQ(backends_.size(), 1u);
  const plat::WindowOptions options = backends_[0]->GetOptions();
  EXPECT_TRUE(options.borderless);
  EXPECT_TRUE(options.always_on_top);
  EXPECT_TRUE(options.no_activate);
  EXPECT_EQ(options.width, 311);
  EXPECT_EQ(options.height, 68);
  // Input reaches nothing, and a close request does not close it.
  backends_[0]->QueueMouse(plat::WM_LBUTTONDOWN, 10, 10);
  backends_[0]->QueueInput(plat::WM_CLOSE, 0, 0);
  // An empty input queue shows that the click and the close request were taken, so the check that
  // follows means something.
  ASSERT_TRUE(LoopUntil([&] { return backends_[0]->PendingInput() == 0; }));
  EXPECT_TRUE(GetCommWaitBox()->IsOpen());

  app_.ShowStatusText(nullptr, 0);
  // Hiding closes the window but keeps the box object, which goes only when the thread is stopped.
  ASSERT_TRUE(LoopUntil([] { return !GetCommWaitBox()->IsOpen(); }));

  app_.ShowStatusTextEx("for a while", 1);
  ASSERT_TRUE(LoopUntil([] { return BoxShows("for a while"); }));
  // No hide request was made; the box closes by its own time-out, here on the real clock.
  EXPECT_TRUE(LoopUntil([] { return !GetCommWaitBox()->IsOpen(); }));

  app_.StopCommThread();
  EXPECT_FALSE(app_.IsCommThreadRunning());
  EXPECT_EQ(GetCommWaitBox(), nullptr);
  app_.ShowStatusTextEx("after", 0);  // nothing
  // Drawing with no box must simply return.
  DrawCommWaitBox();
}

TEST_F(CommAppTest, TheAnnouncedMainWindowGetsTheMessages) {
  ASSERT_TRUE(app_.StartCommThread());
  const plat::ThreadId thread = app_.GetCommThreadId();  // the connection's notify thread
  ASSERT_NE(thread, 0u);
  Target main;
  for (uint32_t code = 1; code <= 3; ++code) ASSERT_TRUE(PostNet(thread, NetMessage(code)));
  // Does through the application what SetTarget does above: the three held messages are released
  // first, then 4 to 6 follow.
  app_.AnnounceGameWindow(main.hwnd());
  for (uint32_t code = 4; code <= 6; ++code) ASSERT_TRUE(PostNet(thread, NetMessage(code)));
  EXPECT_EQ(main.WaitFor(6), Range(1, 6));
  app_.StopCommThread();
  EXPECT_EQ(app_.GetCommThreadId(), 0u);
}

}  // namespace
