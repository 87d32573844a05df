// test-label: threads
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include "platform/time/chrono.h"
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/transfer/http_get.h"

namespace {

using plat::HttpGetError;

// A loopback HTTP server of canned answers, one connection at a time: a request's path picks
// the whole response sent back before the connection is closed. A path without an answer is
// never answered; that connection stays open until the server ends.
class CannedServer {
 public:
  // The socket already listens when the thread starts, so a client may connect as soon as the
  // constructor returns; its connection waits in the backlog until Serve accepts it.
  explicit CannedServer(std::map<std::string, std::string> answers)
      : answers_(std::move(answers)),
        listen_fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
        stop_fd_(::eventfd(0, EFD_CLOEXEC)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_fd_, 8);
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
    // Port 0 was bound, so each server gets its own free port and two servers can run in one test.
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The eventfd is written once and never read, so it stays readable and every later WaitFor
  // returns false, wherever the thread is. The join comes before the closes because the thread
  // still polls both descriptors until it ends.
  ~CannedServer() {
    const uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    thread_.join();
    ::close(listen_fd_);
    ::close(stop_fd_);
  }

  uint16_t Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The paths asked for, in order.
  std::vector<std::string> Asked() const {
    // The server thread appends while a test reads, so the copy is made under the lock and the
    // caller gets a snapshot.
    std::lock_guard lock(mutex_);
    return asked_;
  }
  // The requests that came, whole: head and body.
  std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Waits for fd or the stop; false once the server ends.
  bool WaitFor(int fd) const {
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    // There is no time limit. The stop wins even when fd is ready as well, and a failed poll also
    // counts as the end.
    return ::poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN);
  }

  void Serve() {
    // Answer runs on this same thread, so while one path is left unanswered no further connection
    // is accepted until the server ends.
    while (WaitFor(listen_fd_)) {
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Answer(fd);
      ::close(fd);
    }
  }

  void Answer(int fd) {
    std::string head;
    char buffer[4096];
    // A read can end anywhere, even inside the blank line, so the search covers everything
    // received so far and not just the newest piece.
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (!WaitFor(fd)) return;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<size_t>(n));
    }
    // In "GET /big HTTP/1.1" the first space is at 3, so start is 4; the next is at 8, and
    // substr(4, 4) gives "/big".
    const size_t start = head.find(' ') + 1;
    const std::string path = head.substr(start, head.find(' ', start) - start);
    const size_t length_at = head.find("Content-Length: ");
    // A request without the header, such as a GET, has length 0. The 16 skips "Content-Length: ",
    // and stoul stops at the line break after the digits.
    const size_t length =
        length_at == std::string::npos ? 0 : std::stoul(head.substr(length_at + 16));
    // The first loop may already have read part of the body. With the blank line at 100 and a
    // 20-byte body, reading goes on until head holds 124 bytes.
    while (head.size() < head.find("\r\n\r\n") + 4 + length) {
      if (!WaitFor(fd)) return;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<size_t>(n));
    }
    {
      // The request is recorded before any answer goes out, so a client that has its response
      // finds its request in Asked and Requests. The lock is released before the sending and the
      // long wait below.
      std::lock_guard lock(mutex_);
      asked_.push_back(path);
      requests_.push_back(head);
    }
    const auto answer = answers_.find(path);
    if (answer == answers_.end()) {
      // Returning would make Serve close the connection, which the client would see as a broken
      // response and not as silence. This wait ends only when the destructor writes to stop_fd_.
      WaitFor(stop_fd_);
      return;
    }
    const std::string& bytes = answer->second;
    for (size_t sent = 0; sent < bytes.size();) {
      // A client may hang up early, as the byte cap and stopping sink tests make it do.
      // MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that would end the test
      // process. A send may also take only part of the bytes, hence the loop.
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  // Never changed after construction, so the server thread reads it without the lock; asked_ and
  // requests_ need mutex_.
  const std::map<std::string, std::string> answers_;
  const int listen_fd_;
  const int stop_fd_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Each line in headers must bring its own "\r\n", because the one added after them is the blank
// line that ends the head.
std::string Response(const std::string& status, const std::string& body,
                     const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// The body "moved" is there to be noticed if a redirect's own body ever reached the caller.
std::string Redirect(const std::string& location) {
  return Response("302 Found", "moved", "Location: " + location + "\r\n");
}

TEST(HttpGet, FetchesBodiesAndReportsTheStatus) {
  const std::string big(300000, 'x');
  // The answer for /unsized has no Content-Length, so its body ends where the server closes the
  // connection.
  CannedServer server({
      {"/page.htm", Response("200 OK", "<html>hello</html>")},
      {"/big", Response("200 OK", big)},
      {"/missing", Response("404 Not Found", "no such page")},
      {"/unsized", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end"},
  });
  std::string body;
  plat::HttpGetResult r = plat::HttpGetBody(server.Url("/page.htm"), &body);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(body, "<html>hello</html>");

  std::string pieces;
  int calls = 0;
  r = plat::HttpGet(server.Url("/big"), [&](const char* data, size_t size) {
    pieces.append(data, size);
    ++calls;
    return true;
  });
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(pieces, big);
  EXPECT_GT(calls, 1) << "a large body arrives in pieces";

  r = plat::HttpGetBody(server.Url("/missing"), &body);
  // A 404 is a complete response, so error stays kNone and only the status makes Ok() false.
  EXPECT_EQ(r.error, HttpGetError::kNone);
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(r.Ok());

  r = plat::HttpGetBody(server.Url("/unsized"), &body);
  EXPECT_TRUE(r.Ok());
  // The same string held the 404 page a moment ago, so this also shows that an earlier body is
  // replaced and not appended to.
  EXPECT_EQ(body, "to the end");
}

// The cap is inclusive: ten bytes pass with max_bytes 10 and fail with 9. The sized answer
// announces its length in advance, while the unsized one can be found too long only by counting
// the bytes that arrive.
TEST(HttpGet, ByteCapEndsTheTransfer) {
  const std::string body_of_ten = "0123456789";
  CannedServer server({
      {"/sized", Response("200 OK", body_of_ten)},
      {"/unsized", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body_of_ten},
  });
  for (const char* path : {"/sized", "/unsized"}) {
    std::string body;
    EXPECT_TRUE(plat::HttpGetBody(server.Url(path), &body, {.max_bytes = 10}).Ok()) << path;
    EXPECT_EQ(body, body_of_ten) << path;
    const plat::HttpGetResult r = plat::HttpGetBody(server.Url(path), &body, {.max_bytes = 9});
    EXPECT_EQ(r.error, HttpGetError::kTooLarge) << path;
    EXPECT_FALSE(r.Ok()) << path;
    // Only the upper bound is fixed; how much of the body is handed over before the failure is
    // left open.
    EXPECT_LE(body.size(), 9u) << path;
  }
}

TEST(HttpGet, SilentServerTimesOutAndSinkCanStop) {
  CannedServer server({{"/page", Response("200 OK", "page")}});
  const plat::HttpGetResult stopped =
      plat::HttpGet(server.Url("/page"), [](const char*, size_t) { return false; });
  EXPECT_EQ(stopped.error, HttpGetError::kStopped);
  EXPECT_FALSE(stopped.Ok());

  // The server answers nothing more once this connection is open.
  std::string body;
  const plat::HttpGetResult r =
      plat::HttpGetBody(server.Url("/silent"), &body, {.timeout_ms = 300});
  EXPECT_EQ(r.error, HttpGetError::kTimedOut);
  // One entry for each call also shows that neither the stopped nor the timed out request was sent
  // again.
  EXPECT_EQ(server.Asked(), (std::vector<std::string>{"/page", "/silent"}));
}

TEST(HttpGet, CancelEndsATransferTheServerNeverAnswers) {
  CannedServer server({});
  std::atomic<bool> cancel = false;
  std::string body;
  // The flag is set only after the server has recorded the request, so the cancel meets a transfer
  // already waiting for its answer and not one still to start.
  std::thread canceller([&] {
    while (server.Asked().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cancel = true;
  });
  // The 60-second limit lies far beyond the expected end, so kStopped here comes from the flag and
  // not from the clock.
  const plat::HttpGetResult r =
      plat::HttpGetBody(server.Url("/silent"), &body, {.timeout_ms = 60000, .cancel = &cancel});
  canceller.join();
  EXPECT_EQ(r.error, HttpGetError::kStopped);

  // Already cancelled: nothing is asked.
  EXPECT_EQ(plat::HttpGetBody(server.Url("/other"), &body, {.cancel = &cancel}).error,
            HttpGetError::kStopped);
  EXPECT_EQ(server.Asked(), std::vector<std::string>{"/silent"});
}

TEST(HttpGet, FollowsRedirectsOnlyOnTheHostAndOnlySoMany) {
  // This server exists first because its port is written into the other server's redirects. It has
  // no answers, so it records a request and stays silent.
  CannedServer probe({});
  const std::string port = std::to_string(probe.Port());
  CannedServer server({
      {"/relative", Redirect("/final")},
      {"/absolute", Redirect("http://127.0.0.1:" + port + "/elsewhere")},  // same host, port
      {"/elsewhere", Redirect("/final")},
      {"/off-host", Redirect("http://localhost:" + port + "/final")},
      {"/ftp", Redirect("ftp://127.0.0.1:" + port + "/final")},
      {"/loop", Redirect("/loop")},
      {"/final", Response("200 OK", "arrived")},
  });
  struct Case {
    const char* path;
    HttpGetError error;
    std::vector<std::string> asked;  // of the server
  };
  // With max_redirects at 2, /loop is asked for once and then twice more through redirects; the
  // third redirect is the one refused, which gives three requests.
  const Case cases[] = {
      {"/relative", HttpGetError::kNone, {"/relative", "/final"}},
      {"/off-host", HttpGetError::kRedirectRefused, {"/off-host"}},
      {"/ftp", HttpGetError::kRedirectRefused, {"/ftp"}},
      {"/loop", HttpGetError::kRedirectRefused, {"/loop", "/loop", "/loop"}},
  };
  // Asked keeps growing over the cases, so each case compares only its own tail: /relative leaves
  // two entries, and the slice for /off-host starts at index 2.
  size_t asked_before = 0;
  for (const Case& c : cases) {
    std::string body;
    const plat::HttpGetResult r =
        plat::HttpGetBody(server.Url(c.path), &body, {.max_redirects = 2});
    EXPECT_EQ(r.error, c.error) << c.path;
    if (c.error == HttpGetError::kNone) {
      EXPECT_EQ(body, "arrived") << c.path << ": the redirect's own body is dropped";
    } else {
      // A refused redirect still reports its own status, and its "moved" body stays out of the
      // result.
      EXPECT_EQ(r.status, 302) << c.path;
      EXPECT_EQ(body, "") << c.path;
    }
    const std::vector<std::string> asked = server.Asked();
    EXPECT_EQ(std::vector<std::string>(asked.begin() + asked_before, asked.end()), c.asked)
        << c.path;
    asked_before = asked.size();
  }

  // Another port of the same host: the probe server is asked, with nothing to answer.
  std::string body;
  // The timeout is the sign of success here: the redirect was followed to a server that never
  // answers.
  EXPECT_EQ(plat::HttpGetBody(server.Url("/absolute"), &body, {.timeout_ms = 300}).error,
            HttpGetError::kTimedOut);
  EXPECT_EQ(probe.Asked(), std::vector<std::string>{"/elsewhere"});
}

TEST(HttpFetch, PostsTheBodyWithTheHeadersAndRedirectsAsBrowsersDo) {
  CannedServer server({
      {"/form", Response("200 OK", "taken")},
      {"/see-other", Redirect("/form")},  // 302: the form's answer is fetched with a GET
      {"/again",
       "HTTP/1.1 307 Temporary Redirect\r\nLocation: /form\r\nContent-Length: 0\r\n"
       "Connection: close\r\n\r\n"},
  });
  const std::string body = "amount=5&note=%C4%E3";
  // The body is already percent-encoded and must arrive byte for byte. The tab after "X-Table:"
  // checks that a header value may hold one and is passed on unchanged.
  const plat::HttpRequest post{
      .url = server.Url("/form"),
      .headers = {"Content-Type: application/x-www-form-urlencoded", "X-Table:\t7"},
      .post = true,
      .body = body};
  std::string answer;
  EXPECT_TRUE(plat::HttpFetchBody(post, &answer).Ok());
  EXPECT_EQ(answer, "taken");

  plat::HttpRequest redirected = post;
  redirected.url = server.Url("/see-other");
  EXPECT_TRUE(plat::HttpFetchBody(redirected, &answer).Ok());
  redirected.url = server.Url("/again");
  EXPECT_TRUE(plat::HttpFetchBody(redirected, &answer).Ok());

  struct Expected {
    const char* start;  // the request line's beginning
    bool has_body;
  };
  // Three calls make five requests: /form takes one, /see-other and /again two each. The 302 turns
  // the second request into a GET without a body, while the 307 repeats the POST with it.
  const Expected expected[] = {
      {"POST /form ", true},  {"POST /see-other ", true}, {"GET /form ", false},
      {"POST /again ", true}, {"POST /form ", true},
  };
  const std::vector<std::string> requests = server.Requests();
  // Stops the test on a mismatch, since the loop below indexes expected by the position in
  // requests.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (size_t i = 0; i < requests.size(); ++i) {
    const std::string& r = requests[i];
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(r.rfind(expected[i].start, 0), 0u) << r;
    EXPECT_NE(r.find("\r\nX-Table:\t7\r\n"), std::string::npos) << r;
    // With an Expect header libcurl would hold the body back for a "100 Continue", which this
    // server never sends.
    EXPECT_EQ(r.find("Expect:"), std::string::npos) << r;
    const std::string sent = r.substr(r.find("\r\n\r\n") + 4);
    EXPECT_EQ(sent, expected[i].has_body ? body : "") << r;
    if (expected[i].has_body) {
      EXPECT_NE(r.find("Content-Length: " + std::to_string(body.size())), std::string::npos);
    }
  }

  // A body larger than libcurl's 100-continue threshold goes straight out.
  plat::HttpRequest large = post;
  // 2 << 20 is 2,097,152 bytes. The default max_bytes of 1 MiB does not get in the way, as it
  // bounds the response and not the body sent.
  large.body.assign(2 << 20, 'a');
  EXPECT_TRUE(plat::HttpFetchBody(large, &answer, {.timeout_ms = 5000}).Ok());
  EXPECT_EQ(server.Requests().back().size() - server.Requests().back().find("\r\n\r\n") - 4,
            large.body.size());
}

TEST(HttpFetch, RefusesMalformedHeaderLinesBeforeConnecting) {
  CannedServer server({});
  // The fourth line would put a second header into the request; the last two hold a control
  // character and bytes outside ASCII.
  const char* lines[] = {
      "no colon", ": no name", "Bad Name: x", "X-A: one\r\nX-B: two", "X-A: \x01", "X-A: \xC4\xE3",
  };
  for (const char* line : lines) {
    std::string body;
    const plat::HttpRequest request{.url = server.Url("/x"), .headers = {line}};
    EXPECT_EQ(plat::HttpFetchBody(request, &body).error, HttpGetError::kBadHeader) << line;
  }
  EXPECT_TRUE(server.Asked().empty());
}

TEST(HttpGet, RefusesUrlsBeforeConnecting) {
  CannedServer server({});
  const std::string at = "127.0.0.1:" + std::to_string(server.Port());
  // Entries built from at carry the live server's port, so a URL that was let through would show
  // up in Asked.
  const std::string urls[] = {
      "",
      at + "/x",                      // no scheme
      "ftp://" + at + "/x",           // not http
      "file:///etc/passwd",           // no host
      "http://:80/x",                 // no host
      "http://" + at + "/a b",        // a space
      "http://" + at + "/a\r\nX: y",  // a line break
      "http://" + at + "/\xC4\xE3",   // not ASCII
  };
  for (const std::string& url : urls) {
    std::string body;
    EXPECT_EQ(plat::HttpGetBody(url, &body).error, HttpGetError::kBadUrl) << url;
  }
  EXPECT_TRUE(server.Asked().empty());
}

}  // namespace
