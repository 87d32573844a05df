// test-label: threads
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/proxy/socket_handle.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/transfer/http_get.h"
#include "standin/hall/web_host.h"

namespace {

using std::chrono::milliseconds;
using vemo_hall::WebRequestRecord;

constexpr milliseconds kPatience{10000};  // for what must happen, never a measure of speed

// Neither text contains the other, so the tests that read several answers from one stream can tell
// their order by searching for them.
const std::string kNotify = "<notify>tonight's match starts at eight";
const std::string kPage = "<html><body>advert 7</body></html>";

// A blocking loopback connection to the host, read and written with bounded waits.
class RawClient {
 public:
  // Connects in the constructor, where a failure cannot be returned; it is kept in connected_ for
  // the test to assert.
  explicit RawClient(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  bool Connected() const { return connected_; }

  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a connection the host has closed into an error, where SIGPIPE
    // would end the whole test program. A partial write also counts as failure.
    return ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Everything until the host closes the connection; nullopt when it does not in time.
  std::optional<std::string> ReadToClose() {
    // An empty text and nullopt mean different things: the first is a connection closed without a
    // byte, the second one that stayed open too long.
    std::string all;
    char buffer[4096];
    for (;;) {
      pollfd p{socket_.get(), POLLIN, 0};
      // The wait starts afresh for each read, so the bound is on silence and not on the whole
      // answer. An error from poll ends in nullopt as well.
      if (::poll(&p, 1, static_cast<int>(kPatience.count())) != 1) return std::nullopt;
      const ssize_t n = ::recv(socket_.get(), buffer, sizeof buffer, 0);
      // A reset gives -1 and not 0, as can happen when the host closes with input still unread.
      // What arrived before it is kept as the answer.
      if (n <= 0) return all;  // closed, or reset after the answer
      all.append(buffer, static_cast<size_t>(n));
    }
  }
  // Whether the host has closed the connection (or sent something) by now.
  bool HasNews() {
    // A zero timeout makes this a look without waiting, and nothing is read, so a later
    // ReadToClose still gets every byte. End of stream counts as readable, which is how a close
    // shows up here.
    pollfd p{socket_.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }

 private:
  SocketHandle socket_;
  bool connected_ = false;
};

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Served() / "notify/game");
    std::filesystem::create_directories(Served() / "advert/window/7");
    std::ofstream(Served() / "notify/game/1.txt", std::ios::binary) << kNotify;
    std::ofstream(Served() / "advert/window/7/lm.htm", std::ios::binary) << kPage;
    std::ofstream(dir_.Path("outside.txt"), std::ios::binary) << "not served";
    // The link leads from the served folder to its parent, where outside.txt really exists. A 404
    // through it therefore means that the link was refused, not that the file was missing.
    std::filesystem::create_directory_symlink(dir_.Root(), Served() / "link-out");
  }

  std::filesystem::path Served() const { return dir_.Path("web"); }

  // Port 0 lets the system choose a free port, which is then read from the host. The ASSERT macros
  // only leave this helper, not the test that called it. The callback adds to records_ under the
  // mutex, as the test thread may be reading at the same time.
  void Start(const vemo_hall::WebHostLimits& limits = {}) {
    ASSERT_TRUE(host_.Start(Served().string(), 0, limits, [this](const WebRequestRecord& r) {
      std::lock_guard lock(mutex_);
      records_.push_back(r);
    }));
    ASSERT_NE(host_.Port(), 0);
  }

  std::string Url(const std::string& path) const { return "http://" + host_.Address() + path; }

  // Returns a copy made under the lock, so callers can walk through it while the host goes on
  // adding.
  std::vector<WebRequestRecord> Records() {
    std::lock_guard lock(mutex_);
    return records_;
  }
  // Takes a new copy on each call, so it can be polled with WaitUntil. Status 0 counts connections
  // that were closed without an answer.
  size_t CountStatus(int status) {
    size_t n = 0;
    for (const WebRequestRecord& r : Records()) n += r.status == status;
    return n;
  }

  // The network library's log files in the program folder (one a day).
  std::string LogText() const {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Root())) {
      if (entry.path().extension() == ".log") text += dir_.Read(entry.path().filename().string());
    }
    return text;
  }

  testsupport::TempProgramDir dir_;
  vemo_hall::WebHost host_;
  std::mutex mutex_;
  std::vector<WebRequestRecord> records_;
};

TEST_F(WebHostTest, ServesNotifyTextsAndPagesToHttpGet) {
  Start();
  EXPECT_EQ(host_.Address(), "127.0.0.1:" + std::to_string(host_.Port()));
  struct Case {
    const char* path;
    int status;
    std::string body;
  };
  // A doubled leading slash finds the same file, and a query is ignored in the lookup. A folder
  // gives 404, with neither a listing nor a redirect.
  const Case cases[] = {
      {"/notify/game/1.txt", 200, kNotify},
      {"//notify/game/1.txt", 200, kNotify},
      {"/advert/window/7/lm.htm?sign=abc", 200, kPage},
      {"/notify/game/2.txt", 404, "404 Not Found\n"},
      {"/notify/game", 404, "404 Not Found\n"},  // a folder
      {"/link-out/outside.txt", 404, "404 Not Found\n"},
  };
  for (const Case& c : cases) {
    std::string body;
    const plat::HttpGetResult r = plat::HttpGetBody(Url(c.path), &body);
    // A 404 is still a completed transfer: the error stays kNone, and the status and body tell the
    // outcome.
    EXPECT_EQ(r.error, plat::HttpGetError::kNone) << c.path;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(body, c.body) << c.path;
  }
  const std::vector<WebRequestRecord> records = Records();
  ASSERT_EQ(records.size(), std::size(cases));
  EXPECT_EQ(records[1].method, "GET");
  // The record keeps the target as it was sent, with both slashes, and not the path that was
  // looked up.
  EXPECT_EQ(records[1].target, "//notify/game/1.txt");
  EXPECT_EQ(records[1].bytes, kNotify.size());
  // rfind with position 0 tests for a prefix; the client's port after it differs from run to run.
  EXPECT_EQ(records[1].peer.rfind("127.0.0.1:", 0), 0u) << records[1].peer;

  host_.Stop();
  EXPECT_EQ(host_.Port(), 0);
  EXPECT_NE(LogText().find(": GET //notify/game/1.txt -> 200, file of " +
                           std::to_string(kNotify.size()) + " bytes"),
            std::string::npos)
      << LogText();
  std::string body;
  // Ok() must be false once the host has stopped, even though the file is still in the folder.
  EXPECT_FALSE(plat::HttpGetBody(Url("/notify/game/1.txt"), &body).Ok());
  EXPECT_FALSE(host_.Start((Served() / "missing").string()));
}

TEST_F(WebHostTest, RefusesWhatLeavesTheFolderOrPassesTheBounds) {
  Start();
  struct Case {
    const char* what;
    std::string request;
    const char* status_line;
  };
  // Every request asks for the connection to be closed, so that ReadToClose can end. The plain 404
  // depends on it.
  const std::string host = "Host: h\r\nConnection: close\r\n";
  // The escaped case turns into /notify/../../outside.txt, so the check for ".." has to see the
  // decoded path. 65537 is one byte over 64 KiB, and that body is never sent: the refusal has to
  // come from the Content-Length alone, or the host would wait for bytes that do not come.
  const Case cases[] = {
      {"..", "GET /../outside.txt HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 "},
      {"escaped ..", "GET /notify/%2e%2e/../outside.txt HTTP/1.1\r\n" + host + "\r\n",
       "HTTP/1.1 400 "},
      {"NUL", "GET /notify/game/1.txt%00 HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 "},
      {"backslash", "GET /notify\\game\\1.txt HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 "},
      {"malformed line", "GET\r\n" + host + "\r\n", "HTTP/1.1 400 "},
      {"method", "DELETE /notify/game/1.txt HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 "},
      {"oversize head",
       "GET /notify/game/1.txt HTTP/1.1\r\n" + host + "X: " + std::string(9000, 'x') + "\r\n\r\n",
       "HTTP/1.1 413 "},
      {"oversize body",
       "POST /notify/game/1.txt HTTP/1.1\r\n" + host + "Content-Length: 65537\r\n\r\n",
       "HTTP/1.1 413 "},
      {"missing, closing", "GET /none HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 "},
  };
  for (const Case& c : cases) {
    // A new connection for each case, since each answer ends with the host closing it.
    RawClient client(host_.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(c.request)) << c.what;
    const std::string answer = client.ReadToClose().value_or("(still open)");
    EXPECT_EQ(answer.rfind(c.status_line, 0), 0u) << c.what << ": " << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
  }
  // The client may see the close before the host has stored its record, so the count is waited
  // for.
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return Records().size() == std::size(cases); }, kPatience));
  // The five are the two forms of "..", the NUL, the backslash and the malformed request line.
  EXPECT_EQ(CountStatus(400), 5u);
  EXPECT_EQ(CountStatus(405), 1u);
  EXPECT_EQ(CountStatus(413), 2u);
  EXPECT_EQ(CountStatus(404), 1u);
}

TEST_F(WebHostTest, PostBodiesArriveInPiecesAndRequestsAreServedInTurn) {
  Start();
  RawClient client(host_.Port());
  ASSERT_TRUE(client.Connected());
  const std::string body = "user=7&table=3";
  // The cut falls inside the name Content-Length, so the host has to join the pieces before it
  // parses the head.
  ASSERT_TRUE(client.Send("POST /advert/window/7/lm.htm HTTP/1.1\r\nHost: h\r\nContent-Len"));
  // Only 6 of the 14 announced body bytes are sent here.
  ASSERT_TRUE(client.Send("gth: " + std::to_string(body.size()) + "\r\n\r\nuser=7"));
  // This waits for something that must not happen, so it is kept short: a slow machine can hide an
  // early answer but cannot make the test fail wrongly.
  ASSERT_FALSE(testsupport::WaitUntil([&] { return client.HasNews(); }, milliseconds(50)))
      << "answered before the body was whole";
  // The rest of the body, a second request behind it, and a third that closes.
  ASSERT_TRUE(
      client.Send("&table=3GET //notify/game/1.txt HTTP/1.1\r\nHost: h\r\n\r\n"
                  "GET /notify/game/1.txt HTTP/1.0\r\n\r\n"));
  // Nothing but Content-Length separates the last body byte from the GET that follows it. The
  // stream ends because the third request is HTTP/1.0 and does not ask to keep the connection.
  const std::string answer = client.ReadToClose().value_or("(still open)");
  const size_t page = answer.find(kPage);
  // The search starts at the page, so the text is found only if the second answer came after the
  // first.
  const size_t notify = answer.find(kNotify, page);
  ASSERT_NE(page, std::string::npos) << answer;
  ASSERT_NE(notify, std::string::npos) << answer;
  EXPECT_NE(answer.find(kNotify, notify + kNotify.size()), std::string::npos) << answer;
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", 0), 0u) << answer;

  const std::vector<WebRequestRecord> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].method, "POST");
  EXPECT_EQ(records[0].body, body);
  EXPECT_EQ(records[0].status, 200);
  EXPECT_EQ(records[1].target, "//notify/game/1.txt");
  EXPECT_EQ(records[2].status, 200);
}

TEST_F(WebHostTest, SilentAndSlowConnectionsCloseAtTheirDeadlineWhileOthersAreServed) {
  vemo_hall::WebHostLimits limits;
  // Long enough for the three requests below to finish first; were they to take over two seconds,
  // the check that the silent connection is still open would fail.
  limits.deadline_ms = 2000;
  Start(limits);
  RawClient silent(host_.Port());
  RawClient slow(host_.Port());
  ASSERT_TRUE(silent.Connected() && slow.Connected());
  // The head breaks off in the middle of a header name, so this connection has sent something but
  // never a whole request.
  ASSERT_TRUE(slow.Send("GET /notify/game/1.txt HTTP/1.1\r\nHo"));
  for (int i = 0; i < 3; ++i) {
    std::string body;
    EXPECT_TRUE(plat::HttpGetBody(Url("/notify/game/1.txt"), &body).Ok());
    EXPECT_EQ(body, kNotify);
  }
  EXPECT_FALSE(silent.HasNews()) << "the host answered or closed before the deadline";
  EXPECT_EQ(silent.ReadToClose(), "") << "closed without an answer";
  EXPECT_EQ(slow.ReadToClose(), "") << "closed without an answer";
  // Both unanswered connections are still reported, with status 0.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return CountStatus(0) == 2; }, kPatience));
  EXPECT_EQ(CountStatus(200), 3u);
}

TEST_F(WebHostTest, ConnectionsPastTheBoundAreClosedAtOnce) {
  vemo_hall::WebHostLimits limits;
  limits.max_connections = 2;
  Start(limits);
  RawClient first(host_.Port());
  RawClient second(host_.Port());
  // Without "Connection: close" an answered HTTP/1.1 connection stays open and goes on taking one
  // of the two places.
  ASSERT_TRUE(first.Send("GET /notify/game/1.txt HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_TRUE(second.Send("GET /notify/game/1.txt HTTP/1.1\r\nHost: h\r\n\r\n"));
  // Both answers show that the host has accepted both connections, so the bound is surely reached
  // before the third one arrives.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return CountStatus(200) == 2; }, kPatience));
  RawClient third(host_.Port());
  ASSERT_TRUE(third.Connected());  // the kernel takes it; the host closes it unread
  // The result is ignored on purpose: the host may have closed already, and then the write fails.
  third.Send("GET /notify/game/1.txt HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(third.ReadToClose(), "");
  EXPECT_EQ(CountStatus(200), 2u);

  ASSERT_TRUE(
      first.Send("GET /notify/game/1.txt HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
  // The answer to the first request was never read, so it arrives together with the second, and
  // the text has to appear twice.
  const std::string both = first.ReadToClose().value_or("(still open)");
  const size_t at = both.find(kNotify);
  ASSERT_NE(at, std::string::npos) << both;
  EXPECT_NE(both.find(kNotify, at + kNotify.size()), std::string::npos) << "the kept ones go on";
}

}  // namespace
