// test-label: threads
// The notify-text downloads against a loopback HTTP server: the texts kept and handed over
// once, the texts refused without a file, a host that is down and then up, and the end of
// the list while a download still runs.
#include "frame/mainwnd/notify_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/tests/support/loopback_http_server.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using httptest::LoopbackHttpServer;
using httptest::Ok;
using httptest::Response;
using testsupport::WaitUntil;

// Whether a thread of this process has the name.
bool HasThreadNamed(const std::string& name) {
  // Linux keeps one folder per thread in /proc/self/task, and its comm file holds the thread's
  // name as one line. A thread that ends during the walk leaves a comm that can't be read; getline
  // then fails and counts as no match. The kernel keeps 15 bytes of a name, so a longer one would
  // not be found here.
  bool found = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    found = found || (std::getline(comm, line) && line == name);
  }
  return found;
}

// The fixture holds a temporary program folder, a window of the test's thread and the records
// whose ready message reached that window. The window procedure runs inside Pump on the test's
// thread, so posted_ needs no lock.
class NotifyDownloadTest : public ::testing::Test {
 protected:
  NotifyDownloadTest() {
    std::filesystem::create_directory(Folder());
    window_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
      if (msg.message != plat::WM_GAME_NOTIFY_FILE_READY) return plat::DefWindowProc(msg);
      // The pointer is stored without being read; WaitForPost compares it by address to tell one
      // download's post from another's.
      posted_.push_back(reinterpret_cast<NotifyDownload*>(msg.lParam));
      return 0;
    });
  }
  // The window goes first, while posted_ still exists, because its procedure writes through the
  // captured this.
  ~NotifyDownloadTest() override { plat::DestroyWindow(window_); }

  std::filesystem::path Folder() const { return dir_.Root() / u8"临时"; }
  // As the program names it: GBK, with '\\'.
  std::string LocalFile() const { return dir_.Dir() + "临时\\31_5.txt"; }
  bool FileLeft() const { return std::filesystem::exists(Folder() / "31_5.txt"); }
  std::string FileText() const {
    // Binary mode keeps the bytes as they lie in the file, so the comparison also sees a changed
    // line end.
    std::ifstream in(Folder() / "31_5.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Every download started here names the same local file, so a test has to wait for one post
  // before it starts the next download.
  NotifyDownload* Start(CNotifyDownloads& downloads, const LoopbackHttpServer& host,
                        const std::string& path) {
    return downloads.Start(window_, host.Host(), path, LocalFile());
  }
  // Dispatches this thread's messages until the record's post came.
  bool WaitForPost(const NotifyDownload* record) {
    return WaitUntil(
        [&] {
          // The post is delivered by this thread's own dispatching; without the pump the wait
          // would run its full ten seconds.
          Pump();
          return std::find(posted_.begin(), posted_.end(), record) != posted_.end();
        },
        10s);
  }
  void Pump() {
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
      plat::DispatchMessage(msg);
  }

  testsupport::TempProgramDir dir_;
  plat::HWND window_ = plat::kNoWindow;
  std::vector<NotifyDownload*> posted_;
};

TEST_F(NotifyDownloadTest, MarkedTextsAreKeptAndHandedOverOnce) {
  // The mark is 8 bytes long, so 8 plus kNotifyTextMaxBytes - 8 gives a text of exactly the
  // largest length still accepted.
  const std::string longest = "<Notify>" + std::string(kNotifyTextMaxBytes - 8, 'x');
  // The first piece of the body is shorter than the mark.
  const std::string split = Ok("<notify>hello");
  // The cut falls 3 bytes into the mark: the first piece ends in "<no" and the second begins with
  // "tify>hello". The mark can be judged only after both have been joined.
  const size_t after_no = split.find("<notify>") + 3;
  struct Case {
    const char* path;
    std::vector<std::string> parts;
    std::string text;
  };
  // The marks differ in letter case on purpose: "<NOTIFY>", "<notify>" and "<Notify>" must all be
  // accepted.
  const Case cases[] = {
      {"/notify/game/1.txt", {Ok("<NOTIFY>比赛通知")}, "<NOTIFY>比赛通知"},
      {"/notify/game/2.txt", {split.substr(0, after_no), split.substr(after_no)}, "<notify>hello"},
      {"/notify/game/3.txt", {Ok(longest).substr(0, 1000), Ok(longest).substr(1000)}, longest},
  };
  std::map<std::string, LoopbackHttpServer::Reply> replies;
  // The paths already start with '/', and the server is asked for one more in front, as in
  // "//notify/game/1.txt". The reply keys need the same doubled slash to match.
  for (const Case& c : cases) replies["/" + std::string(c.path)] = {c.parts};
  LoopbackHttpServer host(replies);
  host.Up();

  CNotifyDownloads downloads;
  std::vector<std::string> asked;
  for (const Case& c : cases) {
    NotifyDownload* record = Start(downloads, host, c.path);
    ASSERT_TRUE(WaitForPost(record)) << c.path;
    EXPECT_TRUE(downloads.Owns(record)) << c.path;
    EXPECT_EQ(record->window, window_);
    EXPECT_EQ(record->done.load(), 1) << c.path;
    EXPECT_EQ(record->error, 0) << c.path;
    EXPECT_EQ(FileText(), c.text) << c.path;

    // TakeText hands over the text and removes the file, so the second call below finds nothing
    // and returns nullopt. The file's content therefore has to be checked before this call.
    EXPECT_EQ(CNotifyDownloads::TakeText(record), c.text) << c.path;
    EXPECT_FALSE(FileLeft()) << c.path;
    EXPECT_EQ(CNotifyDownloads::TakeText(record), std::nullopt) << c.path;
    asked.push_back("/" + std::string(c.path));
  }
  EXPECT_EQ(host.Asked(), asked) << "the URL keeps the \"//\" after the host";
  // This record was not started by the list. Owns must say no to it and to null, which lets a
  // message's pointer be checked before it is used.
  NotifyDownload stranger;
  EXPECT_FALSE(downloads.Owns(&stranger));
  EXPECT_FALSE(downloads.Owns(nullptr));
}

TEST_F(NotifyDownloadTest, OtherRepliesLeaveNoFileAndNoDoneFlag) {
  // One byte over the limit: 8 for the mark plus kNotifyTextMaxBytes - 7. It is the counterpart of
  // the longest accepted text in the test above.
  const std::string oversize = "<notify>" + std::string(kNotifyTextMaxBytes - 7, 'x');
  // The body has 108 bytes, 8 of mark and 100 of filler. The case below sends the reply without
  // its last 10, so the mark is right and only the end is lacking.
  const std::string cut_short = Response("200 OK", "<notify>" + std::string(100, 'y'));
  struct Case {
    const char* what;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"other text", {Ok("hello <notify>")}},
      {"shorter than the mark", {Ok("<notif")}},
      {"one byte too many", {Ok(oversize).substr(0, 1000), Ok(oversize).substr(1000)}},
      {"not found", {Response("404 Not Found", "<notify>missing")}},
      {"closed before its end", {cut_short.substr(0, cut_short.size() - 10)}},
  };
  std::map<std::string, LoopbackHttpServer::Reply> replies;
  for (size_t i = 0; i < std::size(cases); ++i) {
    replies["//" + std::to_string(i) + ".txt"] = {cases[i].parts};
  }
  LoopbackHttpServer host(replies);
  host.Up();

  CNotifyDownloads downloads;
  for (size_t i = 0; i < std::size(cases); ++i) {
    NotifyDownload* record = Start(downloads, host, "/" + std::to_string(i) + ".txt");
    // A failed download posts its record too. The receiver has to look at the done flag to tell
    // success from failure.
    ASSERT_TRUE(WaitForPost(record)) << cases[i].what;
    EXPECT_EQ(record->done.load(), 0) << cases[i].what;
    EXPECT_FALSE(FileLeft()) << cases[i].what;
    EXPECT_EQ(CNotifyDownloads::TakeText(record), std::nullopt) << cases[i].what;
  }
}

TEST_F(NotifyDownloadTest, AHostThatIsDownIsTriedAgainLater) {
  // The server object exists but Up has not been called yet, so the first download meets a host
  // that does not answer.
  LoopbackHttpServer host({{"//notify/game/31.txt", {{Ok("<notify>now")}}}});
  CNotifyDownloads downloads;
  NotifyDownload* refused = Start(downloads, host, "/notify/game/31.txt");
  ASSERT_TRUE(WaitForPost(refused));
  EXPECT_EQ(refused->done.load(), 0);
  EXPECT_FALSE(FileLeft());

  host.Up();
  NotifyDownload* fetched = Start(downloads, host, "/notify/game/31.txt");
  ASSERT_TRUE(WaitForPost(fetched));
  EXPECT_EQ(CNotifyDownloads::TakeText(fetched), "<notify>now");
  // A later start leaves the earlier record in the list, so a pointer from an older message is
  // still recognised.
  EXPECT_TRUE(downloads.Owns(refused) && downloads.Owns(fetched));
  // One request in total: the refused attempt did not reach the server, and the list did not
  // repeat it by itself.
  EXPECT_EQ(host.Asked(), std::vector<std::string>{"//notify/game/31.txt"});
}

TEST_F(NotifyDownloadTest, TheListWaitsForARunningDownloadAndLeavesNoFile) {
  // The last 12 bytes, " second part", are held back until OpenGate. The first piece already
  // carries the mark, which is enough for the file to be begun.
  const std::string reply = Ok("<notify>first part, second part");
  LoopbackHttpServer host(
      {{"//notify/game/31.txt",
        {{reply.substr(0, reply.size() - 12), reply.substr(reply.size() - 12)}, true}}});
  host.Up();
  auto downloads = std::make_unique<CNotifyDownloads>();
  Start(*downloads, host, "/notify/game/31.txt");
  // The file is begun once the first part has come; the download then waits for the rest.
  ASSERT_TRUE(WaitUntil([&] { return FileLeft(); }, 10s));
  EXPECT_TRUE(HasThreadNamed("vemo-notify"));

  // The flag is set before the gate opens. A list that waits for its download can therefore return
  // from its destructor only after the flag is true; one that does not wait would return during
  // the 300 ms pause and find it false.
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(300ms);
    opened.store(true);
    host.OpenGate();
  });
  downloads.reset();
  EXPECT_TRUE(opened.load()) << "the list ended before its download";
  opener.join();
  EXPECT_FALSE(FileLeft());
  // A post left in the queue would surface only when dispatched, so the queue is emptied before
  // posted_ is checked.
  Pump();
  EXPECT_TRUE(posted_.empty()) << "an ended list's record is never posted";
}

}  // namespace
