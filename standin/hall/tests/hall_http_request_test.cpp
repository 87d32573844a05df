/*
 * Checks the request parser and the path rule it relies on, using byte strings built in memory,
 * with no sockets. A table of whole requests covers what is accepted, awaited or refused, and
 * smaller tests cover requests sent back to back and the exact size limits. The last test calls
 * WebPathOf directly, so that a path fault can be told from a parser fault. The tests share only
 * the Get helper and the short state names, and can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/hall/http_request.h"

namespace {

using vemo_hall::HttpParse;
using vemo_hall::HttpParseState;
using vemo_hall::ParseHttpRequest;

constexpr HttpParseState kIncomplete = HttpParseState::kIncomplete;
constexpr HttpParseState kComplete = HttpParseState::kComplete;
constexpr HttpParseState kRefused = HttpParseState::kRefused;

std::string Get(const std::string& target, const std::string& headers = "Host: h\r\n") {
  return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

// Each row gives the input and the expected outcome. Path, keep_alive and body are compared for
// complete requests only, so in the other rows they are mere fillers.
TEST(HttpRequest, ReadsRequestLinesHeadersAndBodies) {
  struct Case {
    const char* what;
    std::string bytes;
    HttpParseState state;
    int status;
    std::string path;
    bool keep_alive;
    std::string body;
  };
  // The length 7 matches "a=1&b=2" exactly; with only "a=1" after this head, 4 bytes are missing
  // and the parse stays incomplete.
  const std::string post_head = "POST /form.htm HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\n";
  // Rows with a NUL pass an explicit length, because a plain literal would end at the NUL: "Host:
  // h", the NUL and CR LF make 10 bytes. "GET /a" and a NUL is refused although its head has not
  // ended, as no further bytes could mend it. The 23-digit length does not fit in 64 bits and must
  // give 413, not 400 or a wrapped small number.
  const Case cases[] = {
      {"a notify text", Get("/notify/game/1.txt"), kComplete, 0, "notify/game/1.txt", true, ""},
      {"a leading //", Get("//notify/game/1.txt"), kComplete, 0, "notify/game/1.txt", true, ""},
      {"a query", Get("/lm.htm?sign=ab&x=1"), kComplete, 0, "lm.htm", true, ""},
      {"the folder", Get("/"), kComplete, 0, "", true, ""},
      {"header names in any case", Get("/a", "hOsT: h\r\nconnection: Close\r\n"), kComplete, 0, "a",
       false, ""},
      {"connection options", Get("/a", "Host: h\r\nConnection: upgrade, close\r\n"), kComplete, 0,
       "a", false, ""},
      {"1.0 closes", "GET /a HTTP/1.0\r\n\r\n", kComplete, 0, "a", false, ""},
      {"1.0 kept alive", "GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", kComplete, 0, "a",
       true, ""},
      {"empty lines first", "\r\n\r\n" + Get("/a"), kComplete, 0, "a", true, ""},
      {"a body", post_head + "a=1&b=2", kComplete, 0, "form.htm", true, "a=1&b=2"},
      {"a body still coming", post_head + "a=1", kIncomplete, 0, "", true, ""},
      {"a head still coming", "GET /a HTTP/1.1\r\nHost: h\r\n", kIncomplete, 0, "", true, ""},
      {"a repeated equal length",
       "POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx", kComplete,
       0, "a", true, "x"},

      {"another method", "PUT /a HTTP/1.1\r\nHost: h\r\n\r\n", kRefused, 405, "", true, ""},
      {"a lower-case method", "get /a HTTP/1.1\r\nHost: h\r\n\r\n", kRefused, 405, "", true, ""},
      {"no version", "GET /a\r\nHost: h\r\n\r\n", kRefused, 400, "", true, ""},
      {"HTTP/2.0", "GET /a HTTP/2.0\r\nHost: h\r\n\r\n", kRefused, 400, "", true, ""},
      {"two spaces", "GET  /a HTTP/1.1\r\nHost: h\r\n\r\n", kRefused, 400, "", true, ""},
      {"an absolute target", Get("http://h/a"), kRefused, 400, "", true, ""},
      {"a .. segment", Get("/notify/../../etc/passwd"), kRefused, 400, "", true, ""},
      {"an escaped .. segment", Get("/%2e%2E/x"), kRefused, 400, "", true, ""},
      {"an escaped NUL", Get("/a%00.txt"), kRefused, 400, "", true, ""},
      {"a backslash", Get("/notify\\..\\x"), kRefused, 400, "", true, ""},
      {"an escaped backslash", Get("/a%5cb"), kRefused, 400, "", true, ""},
      {"a NUL in the head", Get("/a", std::string("Host: h\0\r\n", 10)), kRefused, 400, "", true,
       ""},
      {"a NUL before the head ends", std::string("GET /a\0", 7), kRefused, 400, "", true, ""},
      {"no Host in 1.1", Get("/a", ""), kRefused, 400, "", true, ""},
      {"two Hosts", Get("/a", "Host: h\r\nHost: i\r\n"), kRefused, 400, "", true, ""},
      {"a space before the colon", Get("/a", "Host : h\r\n"), kRefused, 400, "", true, ""},
      {"a folded header", Get("/a", "Host: h\r\n x\r\n"), kRefused, 400, "", true, ""},
      {"no colon", Get("/a", "Host: h\r\nnonsense\r\n"), kRefused, 400, "", true, ""},
      {"a control byte in a value", Get("/a", "Host: h\x01\r\n"), kRefused, 400, "", true, ""},
      {"a chunked body", Get("/a", "Host: h\r\nTransfer-Encoding: chunked\r\n"), kRefused, 400, "",
       true, ""},
      {"a signed length", Get("/a", "Host: h\r\nContent-Length: +1\r\n"), kRefused, 400, "", true,
       ""},
      {"two lengths", Get("/a", "Host: h\r\nContent-Length: 1\r\nContent-Length: 2\r\n"), kRefused,
       400, "", true, ""},
      {"a huge length", Get("/a", "Host: h\r\nContent-Length: 99999999999999999999999\r\n"),
       kRefused, 413, "", true, ""},
  };
  for (const Case& c : cases) {
    const HttpParse parse = ParseHttpRequest(c.bytes);
    EXPECT_EQ(parse.state, c.state) << c.what;
    EXPECT_EQ(parse.status, c.status) << c.what;
    // Incomplete and refused rows end here, after state and status.
    if (c.state != kComplete) continue;
    // Each complete row holds exactly one request, so all its bytes must be consumed, including
    // empty lines in front and the body.
    EXPECT_EQ(parse.consumed, c.bytes.size()) << c.what;
    EXPECT_EQ(parse.request.path, c.path) << c.what;
    EXPECT_EQ(parse.request.keep_alive, c.keep_alive) << c.what;
    EXPECT_EQ(parse.request.body, c.body) << c.what;
  }

  // The header lines as sent, values trimmed.
  const HttpParse form =
      ParseHttpRequest(Get("/a", "Host: h\r\nX-Game:\t 31 \r\nx-game: again\r\n"));
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Names keep their case and repeats stay separate: X-Game and x-game are two entries, in the
  // order sent. Tabs and spaces around 31 are gone.
  EXPECT_EQ(form.request.headers, (Lines{{"Host", "h"}, {"X-Game", "31"}, {"x-game", "again"}}));
}

// A connection may deliver several requests at once, so consumed must stop where the second
// begins; the caller can then parse on from there.
TEST(HttpRequest, OnlyTheFirstRequestIsTakenAndItsLineIsKeptWhenRefused) {
  const std::string first = Get("/a.txt");
  const HttpParse parse = ParseHttpRequest(first + Get("/b.txt"));
  ASSERT_EQ(parse.state, kComplete);
  EXPECT_EQ(parse.consumed, first.size());
  EXPECT_EQ(parse.request.method, "GET");
  EXPECT_EQ(parse.request.target, "/a.txt");

  // The target is refused for its ".." segment, yet method and target must be filled in, which
  // lets the web host log what was asked.
  const HttpParse refused = ParseHttpRequest(Get("/../x"));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.request.method, "GET");
  EXPECT_EQ(refused.request.target, "/../x");
}

TEST(HttpRequest, HeadAndBodyBoundsHoldToTheByte) {
  const vemo_hall::HttpLimits limits{.max_head_bytes = 100, .max_body_bytes = 10};
  // Makes a head of exactly the given size. The start takes 29 bytes and the end 4, so size 100
  // gets 67 filler bytes. A size under 33 would wrap the unsigned subtraction.
  auto head_of = [](size_t size) {
    const std::string start = "GET /a HTTP/1.1\r\nHost: h\r\nX: ";
    return start + std::string(size - start.size() - 4, 'x') + "\r\n\r\n";
  };
  // The limit is inclusive: 100 bytes pass and 101 do not.
  EXPECT_EQ(ParseHttpRequest(head_of(100), limits).state, kComplete);
  EXPECT_EQ(ParseHttpRequest(head_of(101), limits).status, 413);
  // Without its end: refused once the bound is reached, not before.
  const std::string endless = head_of(200).substr(0, 100);
  EXPECT_EQ(ParseHttpRequest(endless.substr(0, 99), limits).state, kIncomplete);
  // 100 bytes with no blank line can only become a head of more than 100, so waiting for more is
  // pointless.
  EXPECT_EQ(ParseHttpRequest(endless, limits).status, 413);
  std::string blank_lines;  // count in the head
  // 60 empty lines make 120 bytes, over the limit of 100 before any request line appears.
  for (int i = 0; i < 60; ++i) blank_lines += "\r\n";
  EXPECT_EQ(ParseHttpRequest(blank_lines, limits).status, 413);

  auto post_of = [](size_t length) {
    return "POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  };
  // This head is 49 bytes, well under its own limit, so only the body limit is at work here.
  EXPECT_EQ(ParseHttpRequest(post_of(10) + "0123456789", limits).state, kComplete);
  // No body bytes are passed, so the 413 can come only from the announced length.
  EXPECT_EQ(ParseHttpRequest(post_of(11), limits).status, 413) << "refused before the body";
}

// An empty path and nullopt are different results: "/" names the folder itself, while an empty
// target is refused.
TEST(WebPath, StaysInsideTheFolder) {
  struct Case {
    const char* target;
    std::optional<std::string> path;
  };
  // The query is cut off before decoding, so the %00 in "?x=%00" does no harm, while %20 in the
  // path becomes a space. Only a whole segment of two dots is refused: "..a" and "b.." are
  // ordinary names. "/a/../b" is refused even though it would resolve inside the folder.
  const Case cases[] = {
      {"/notify/game/1.txt", "notify/game/1.txt"},
      {"//notify/game/1.txt", "notify/game/1.txt"},
      {"/advert//window/./7/lm.htm", "advert/window/7/lm.htm"},
      {"/a%20b.txt?x=%00", "a b.txt"},
      {"/..a/b..", "..a/b.."},
      {"/", ""},
      {"", std::nullopt},
      {"notify/game/1.txt", std::nullopt},
      {"/a/../b", std::nullopt},
      {"/..", std::nullopt},
      {"/%2E%2e", std::nullopt},
      {"/a%2F..%2Fb", std::nullopt},  // an escaped '/' still separates segments
      {"/a%", std::nullopt},
      {"/a%4", std::nullopt},
      {"/a%zz", std::nullopt},
      {"/a%0d%0aX", std::nullopt},
      {"/a\\b", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(vemo_hall::WebPathOf(c.target), c.path) << c.target;
}

}  // namespace
