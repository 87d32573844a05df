// The handshake state machine alone: requests byte for byte, every reply path and error
// code, replies fed whole and one byte at a time, and exact reading of reply lengths.
#include "net/proxy/proxy_handshake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/proxy/base64.h"

namespace {

using Event = ProxyHandshake::Event;
using namespace std::string_literals;

// In host byte order; on the wire it becomes 7f 00 00 01.
constexpr uint32_t kLoopback = 0x7F000001;

// Address 0 means that the target is known by name only, and an empty host that it is known by
// address only. With both set, an HTTP request uses the name.
ProxyRequest Request(int type, uint32_t address, std::string host, uint16_t port) {
  ProxyRequest r;
  r.type = type;
  r.address = address;
  r.host = std::move(host);
  r.port = port;
  return r;
}

// Works on its own copy, so a request passed in by name stays without credentials and can be used
// for further cases.
ProxyRequest WithAuth(ProxyRequest r, std::string user, std::string password) {
  r.auth = true;
  r.user = std::move(user);
  r.password = std::move(password);
  return r;
}

// The command field takes a state constant here, and SOCKS requests then carry 2 instead of 1 in
// their second byte.
ProxyRequest AsBind(ProxyRequest r) {
  r.command = PROXYSTATE_BIND;
  return r;
}

TEST(ProxyBase64, EncodesStandardVectorsAndRawBytes) {
  // The rows with high bytes guard against treating char as signed. For ff fe 00 the bits split
  // into 63, 63, 56 and 0, which gives //4A; fb ef gives 62, 62 and 60, so ++8 and one padding
  // sign.
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"ab:cde", "YWI6Y2Rl"},       // 6 bytes: 8 characters, no completion
      {"ab:cdef", "YWI6Y2RlZg=="},  // 7 bytes: 12 characters ending in "=="
      {"\xff\xfe\x00"s, "//4A"},    // raw bytes, including zero
      {"\xfb\xef", "++8="},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeBase64(c.in), c.out) << c.in;
}

TEST(ProxyHandshake, FirstRequestsAreByteExact) {
  // The SOCKS5 rows hold just the method offer, because the target is not sent before the proxy
  // has chosen a method. Ports are high byte first, so 8080 is 1f 90 and 80 is 00 50.
  const struct {
    const char* name;
    ProxyRequest request;
    std::string bytes;
  } cases[] = {
      {"socks4 address", Request(PROXYTYPE_SOCKS4, kLoopback, "", 8080),
       "\x04\x01\x1f\x90\x7f\x00\x00\x01\x00"s},
      {"socks4a name", Request(PROXYTYPE_SOCKS4A, 0, "game.example", 80),
       "\x04\x01\x00\x50\x00\x00\x00\x01\x00game.example\x00"s},
      {"socks4 bind", AsBind(Request(PROXYTYPE_SOCKS4, kLoopback, "", 0)),
       "\x04\x02\x00\x00\x7f\x00\x00\x01\x00"s},
      {"socks5 offer", Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), "\x05\x01\x00"s},
      {"socks5 offer with auth", WithAuth(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), "u", "p"),
       "\x05\x02\x02\x00"s},
      {"http name", Request(PROXYTYPE_HTTP11, 0, "game.example", 5000),
       "CONNECT game.example:5000 HTTP/1.1\r\nHost: game.example:5000\r\n\r\n"},
      {"http resolved name keeps the name", Request(PROXYTYPE_HTTP11, kLoopback, "localhost", 443),
       "CONNECT localhost:443 HTTP/1.1\r\nHost: localhost:443\r\n\r\n"},
      {"http address", Request(PROXYTYPE_HTTP11, 0xC0A80102, "", 6000),
       "CONNECT 192.168.1.2:6000 HTTP/1.1\r\nHost: 192.168.1.2:6000\r\n\r\n"},
      {"http basic",
       WithAuth(Request(PROXYTYPE_HTTP11, 0, "game.example", 5000), "alice", "s3cret"),
       "CONNECT game.example:5000 HTTP/1.1\r\nHost: game.example:5000\r\n"
       "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ProxyHandshake h(c.request);
    ASSERT_EQ(h.Start(), Event::kSend) << c.name;
    EXPECT_EQ(h.TakeOutput(), c.bytes) << c.name;
    // Taking the output empties it, so a caller that asks twice does not send the request twice.
    EXPECT_EQ(h.TakeOutput(), "") << c.name;
    EXPECT_EQ(h.Step(), 1) << c.name;
  }
}

TEST(ProxyHandshake, RefusesRequestsThatCannotBeWritten) {
  // A line break would let the name add its own header, and a zero byte would end a SOCKS4A name
  // early. SOCKS5 stores the length of a name in one byte, so 255 is the longest and 256 must be
  // refused.
  const struct {
    const char* name;
    ProxyRequest request;
  } cases[] = {
      {"no target", Request(PROXYTYPE_SOCKS5, 0, "", 80)},
      {"header injection", Request(PROXYTYPE_HTTP11, 0, "evil\r\nX-Injected: 1", 80)},
      {"space in name", Request(PROXYTYPE_SOCKS4A, 0, "a b", 80)},
      {"zero byte in name", Request(PROXYTYPE_SOCKS4A, 0, "a\0b"s, 80)},
      {"name too long for SOCKS5", Request(PROXYTYPE_SOCKS5, 0, std::string(256, 'a'), 80)},
      {"bind through http", AsBind(Request(PROXYTYPE_HTTP11, kLoopback, "", 0))},
      {"direct is no handshake", Request(PROXYTYPE_NONE, kLoopback, "", 80)},
      {"unknown type", Request(9, kLoopback, "", 80)},
  };
  for (const auto& c : cases) {
    ProxyHandshake h(c.request);
    EXPECT_EQ(h.Start(), Event::kFailed) << c.name;
    EXPECT_EQ(h.Error(), PROXYERR_REQUEST_FAILED) << c.name;
    // Nothing may be left to send, not even the part of the request before the bad name.
    EXPECT_EQ(h.TakeOutput(), "") << c.name;
  }
}

// One request/reply turn: what we must have sent before it (none when empty), the
// proxy's reply, and the event that reply leads to.
struct Turn {
  std::string sent;
  std::string reply;
  Event after;
};

// The turns are played in order, and the event of one turn is what the next one starts from. A
// code of 0 goes with a conversation that succeeds.
struct Conversation {
  const char* name;
  ProxyRequest request;
  std::vector<Turn> turns;
  int error;  // at the end
};

const std::string kSocks5Ok = "\x05\x00\x00\x01\x7f\x00\x00\x01\x1f\x90"s;
const std::string kSocks5Connect = "\x05\x01\x00\x01\x7f\x00\x00\x01\x13\x88"s;  // :5000

// Builds the whole table anew on each call. Both runs, whole and bytewise, use the same
// conversations, so the outcome may not depend on how a reply is cut up.
std::vector<Conversation> Conversations() {
  const ProxyRequest socks4 = Request(PROXYTYPE_SOCKS4, kLoopback, "", 5000);
  const ProxyRequest socks5 = Request(PROXYTYPE_SOCKS5, kLoopback, "", 5000);
  const ProxyRequest socks5_auth = WithAuth(socks5, "alice", "s3cret");
  const ProxyRequest http = Request(PROXYTYPE_HTTP11, kLoopback, "", 5000);
  const std::string s4 = "\x04\x01\x13\x88\x7f\x00\x00\x01\x00"s;
  const std::string s4_granted = "\x00\x5a\x00\x00\x00\x00\x00\x00"s;
  // Split after \x05 so that the a of alice is not read as part of the hex escape.
  const std::string auth =
      "\x01\x05"
      "alice"
      "\x06"
      "s3cret"s;
  const std::string http_req = "CONNECT 127.0.0.1:5000 HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n";
  // Several refused SOCKS5 replies stop after five bytes, because the first five already decide
  // the outcome. A reply with a name is accepted for a connect, where the address is not needed,
  // but fails the first reply of a bind, which has to give the caller a numeric listener. Method 1
  // is refused with code 4 although the proxy did choose one, as it was never offered. In the bind
  // rows the second turn has nothing to send: the proxy speaks twice in answer to one request.
  return {
      {"socks4 granted", socks4, {{s4, s4_granted, Event::kDone}}, 0},
      {"socks4 refused", socks4, {{s4, "\x00\x5b\x00\x00\x00\x00\x00\x00"s, Event::kFailed}}, 2},
      {"socks4 reply version",
       socks4,
       {{s4, "\x04\x5a\x00\x00\x00\x00\x00\x00"s, Event::kFailed}},
       2},
      {"socks4 bind",
       AsBind(Request(PROXYTYPE_SOCKS4, kLoopback, "", 0)),
       {{"\x04\x02\x00\x00\x7f\x00\x00\x01\x00"s, "\x00\x5a\x12\x34\x7f\x00\x00\x02"s,
         Event::kListening},
        {"", s4_granted, Event::kDone}},
       0},
      {"socks4 bind second reply refused",
       AsBind(Request(PROXYTYPE_SOCKS4, kLoopback, "", 0)),
       {{"\x04\x02\x00\x00\x7f\x00\x00\x01\x00"s, s4_granted, Event::kListening},
        {"", "\x00\x5c\x00\x00\x00\x00\x00\x00"s, Event::kFailed}},
       2},
      {"socks5 no auth",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend}, {kSocks5Connect, kSocks5Ok, Event::kDone}},
       0},
      {"socks5 by name",
       Request(PROXYTYPE_SOCKS5, 0, "game.example", 80),
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {"\x05\x01\x00\x03\x0cgame.example\x00\x50"s, kSocks5Ok, Event::kDone}},
       0},
      {"socks5 user/password",
       socks5_auth,
       {{"\x05\x02\x02\x00"s, "\x05\x02"s, Event::kSend},
        {auth, "\x01\x00"s, Event::kSend},
        {kSocks5Connect, kSocks5Ok, Event::kDone}},
       0},
      {"socks5 offered auth, proxy needs none",
       socks5_auth,
       {{"\x05\x02\x02\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, kSocks5Ok, Event::kDone}},
       0},
      {"socks5 wrong credentials",
       socks5_auth,
       {{"\x05\x02\x02\x00"s, "\x05\x02"s, Event::kSend}, {auth, "\x01\x01"s, Event::kFailed}},
       5},
      {"socks5 asks for credentials we lack",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x02"s, Event::kFailed}},
       6},
      {"socks5 no acceptable method", socks5, {{"\x05\x01\x00"s, "\x05\xff"s, Event::kFailed}}, 4},
      {"socks5 other method", socks5_auth, {{"\x05\x02\x02\x00"s, "\x05\x01"s, Event::kFailed}}, 4},
      {"socks5 method reply version", socks5, {{"\x05\x01\x00"s, "\x04\x00"s, Event::kFailed}}, 3},
      {"socks5 connect refused",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, "\x05\x05\x00\x01\x00"s, Event::kFailed}},
       2},
      {"socks5 reply version",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, "\x04\x00\x00\x01\x00"s, Event::kFailed}},
       2},
      {"socks5 reply unknown address type",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, "\x05\x00\x00\x09\x00"s, Event::kFailed}},
       2},
      {"socks5 reply with a name",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, "\x05\x00\x00\x03\x05proxy\x1f\x90"s, Event::kDone}},
       0},
      {"socks5 reply with IPv6",
       socks5,
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {kSocks5Connect, "\x05\x00\x00\x04"s + std::string(16, '\x01') + "\x1f\x90", Event::kDone}},
       0},
      {"socks5 bind",
       AsBind(Request(PROXYTYPE_SOCKS5, kLoopback, "", 0)),
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {"\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x00"s, "\x05\x00\x00\x01\x7f\x00\x00\x03\x23\x45"s,
         Event::kListening},
        {"", kSocks5Ok, Event::kDone}},
       0},
      {"socks5 bind second reply refused",
       AsBind(Request(PROXYTYPE_SOCKS5, kLoopback, "", 0)),
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {"\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x00"s, kSocks5Ok, Event::kListening},
        {"", "\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00"s, Event::kFailed}},
       2},
      {"socks5 bind named listener",
       AsBind(Request(PROXYTYPE_SOCKS5, kLoopback, "", 0)),
       {{"\x05\x01\x00"s, "\x05\x00"s, Event::kSend},
        {"\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x00"s, "\x05\x00\x00\x03\x01x\x00\x01"s,
         Event::kFailed}},
       2},
      {"http 200",
       http,
       {{http_req, "HTTP/1.0 200 Connection established\r\nProxy-agent: t\r\n\r\n", Event::kDone}},
       0},
      {"http 200 without headers", http, {{http_req, "HTTP/1.1 200 OK\r\n\r\n", Event::kDone}}, 0},
      {"http 407",
       http,
       {{http_req, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", Event::kFailed}},
       2},
      {"http not http", http, {{http_req, "SSH-2.0-x\r\n\r\n", Event::kFailed}}, 2},
      {"http status without space", http, {{http_req, "HTTP/1.1\r\n\r\n", Event::kFailed}}, 2},
      {"http space only after the line",
       http,
       {{http_req, "HTTP/1.1\r\nX: 200\r\n\r\n", Event::kFailed}},
       2},
  };
}

// Feeds the reply whole or one byte per call; returns the event and the bytes used.
Event FeedReply(ProxyHandshake& h, const std::string& reply, bool bytewise, size_t* used) {
  if (!bytewise) return h.Feed(reply.data(), reply.size(), used);
  // Also the result for an empty reply, which leaves the machine waiting.
  Event event = Event::kNeedMore;
  *used = 0;
  for (char c : reply) {
    size_t one = 0;
    event = h.Feed(&c, 1, &one);
    *used += one;
    // Stops at the first event that asks the caller to act, so bytes after the end of a reply are
    // not fed. The count then covers just what was taken up to that point.
    if (event != Event::kNeedMore) break;
  }
  return event;
}

// The parameter selects how replies are fed: false for whole, true for one byte at a time.
class ProxyConversation : public ::testing::TestWithParam<bool> {};

TEST_P(ProxyConversation, EveryPathEndsAsExpected) {
  const bool bytewise = GetParam();
  for (const Conversation& c : Conversations()) {
    SCOPED_TRACE(c.name);
    ProxyHandshake h(c.request);
    // Kept across the turns: the kSend that ends one turn is checked at the start of the next,
    // before its output is taken.
    Event event = h.Start();
    for (const Turn& turn : c.turns) {
      if (!turn.sent.empty()) {
        ASSERT_EQ(event, Event::kSend);
        ASSERT_EQ(h.TakeOutput(), turn.sent);
      }
      size_t used = 0;
      event = FeedReply(h, turn.reply, bytewise, &used);
      ASSERT_EQ(event, turn.after);
      // After a failure the count is left open, since a bad byte may be noticed before the rest of
      // the reply has been read.
      if (event != Event::kFailed) {
        EXPECT_EQ(used, turn.reply.size());
      }
    }
    EXPECT_EQ(h.Error(), c.error);
    EXPECT_EQ(h.Finished(), event == Event::kDone || event == Event::kFailed);
    // A finished handshake asks for no more bytes, so a caller that reads what is wanted leaves
    // the stream to the tunnel.
    EXPECT_EQ(h.WantBytes(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(WholeAndBytewise, ProxyConversation, ::testing::Bool(),
                         [](const auto& param_info) {
                           // Names the two runs in the test output instead of numbering them 0 and
                           // 1.
                           return param_info.param ? "Bytewise" : "Whole";
                         });

TEST(ProxyHandshake, BindReportsWhereTheProxyListens) {
  ProxyHandshake socks5(AsBind(Request(PROXYTYPE_SOCKS5, kLoopback, "", 0)));
  socks5.Start();
  // The length is given because the literal holds a zero byte. The answer makes the machine
  // prepare the bind request, and the test goes on without taking it.
  socks5.Feed("\x05\x00", 2);
  const std::string first = "\x05\x00\x00\x01\x7f\x00\x00\x03\x23\x45"s;
  ASSERT_EQ(socks5.Feed(first.data(), first.size()), Event::kListening);
  // Address and port come back in host byte order: 7f 00 00 03 is read as 0x7F000003 and 23 45 as
  // 0x2345.
  EXPECT_EQ(socks5.ListenAddress(), 0x7F000003u);
  EXPECT_EQ(socks5.ListenPort(), 0x2345);
  EXPECT_EQ(socks5.Step(), 4);

  ProxyHandshake socks4(AsBind(Request(PROXYTYPE_SOCKS4, kLoopback, "", 0)));
  socks4.Start();
  const std::string reply = "\x00\x5a\x12\x34\x00\x00\x00\x00"s;
  ASSERT_EQ(socks4.Feed(reply.data(), reply.size()), Event::kListening);
  EXPECT_EQ(socks4.ListenAddress(), 0u);  // the proxy's own address
  EXPECT_EQ(socks4.ListenPort(), 0x1234);
  EXPECT_EQ(socks4.Step(), 2);
}

TEST(ProxyHandshake, LeavesTheTargetsBytesUnread) {
  const std::string game = "Hello! Game Channel.";
  // The reply with a name ends in a port after the three letters, so its end is known only once
  // the length byte has been read. That literal is split because a, b and c are all hex digits and
  // would join the escape before them.
  const struct {
    const char* name;
    ProxyRequest request;
    std::vector<std::string> before;  // replies up to the last one
    std::string last;
  } cases[] = {
      {"socks4",
       Request(PROXYTYPE_SOCKS4, kLoopback, "", 1),
       {},
       "\x00\x5a\x00\x00\x00\x00\x00\x00"s},
      {"socks5 ipv4", Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), {"\x05\x00"s}, kSocks5Ok},
      {"socks5 name",
       Request(PROXYTYPE_SOCKS5, kLoopback, "", 1),
       {"\x05\x00"s},
       "\x05\x00\x00\x03\x03"
       "abc\x00\x01"s},
      {"http",
       Request(PROXYTYPE_HTTP11, kLoopback, "", 1),
       {},
       "HTTP/1.1 200 OK\r\nVia: x\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProxyHandshake h(c.request);
    h.Start();
    for (const std::string& r : c.before) ASSERT_EQ(h.Feed(r.data(), r.size()), Event::kSend);
    // Puts the target's first bytes into the same read as the end of the proxy's reply, as happens
    // when the target speaks first.
    const std::string stream = c.last + game;
    size_t used = 0;
    ASSERT_EQ(h.Feed(stream.data(), stream.size(), &used), Event::kDone);
    EXPECT_EQ(used, c.last.size());
    // Once done, further calls repeat kDone and take nothing, so a late call cannot eat tunnel
    // data.
    EXPECT_EQ(h.Feed(game.data(), game.size(), &used), Event::kDone);
    EXPECT_EQ(used, 0u);
  }
}

TEST(ProxyHandshake, HttpRepliesAreCapped) {
  const std::string status = "HTTP/1.1 200 OK\r\n";
  // The 4 stands for the two line ends at the close. With a total of 100, the status line has 17
  // bytes and the header start 3, so 100 - 20 - 4 = 76 letters are added. The total must be at
  // least 24, or the unsigned subtraction wraps round.
  auto filled = [&](size_t total) {  // status, headers and the empty line: total bytes
    std::string text = status + "X: ";
    text += std::string(total - text.size() - 4, 'a');
    return text + "\r\n\r\n";
  };
  // The first two rows differ by a single byte and fix the cap as inclusive. The floods never
  // reach an empty line, and the last one not even the end of the status line, so the cap has to
  // cover both parts.
  const struct {
    const char* name;
    std::string reply;
    Event event;
  } cases[] = {
      {"at the cap", filled(ProxyHandshake::kMaxHttpReply), Event::kDone},
      {"one past the cap", filled(ProxyHandshake::kMaxHttpReply + 1), Event::kFailed},
      {"endless header flood", status + std::string(100000, 'x'), Event::kFailed},
      {"endless line flood", "HTTP/1.1 200 " + std::string(100000, 'x'), Event::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProxyHandshake h(Request(PROXYTYPE_HTTP11, kLoopback, "", 1));
    h.Start();
    size_t used = 0;
    EXPECT_EQ(h.Feed(c.reply.data(), c.reply.size(), &used), c.event);
    // Holds for failures too: of the 100000 flood bytes no more than the cap may be taken.
    EXPECT_LE(used, ProxyHandshake::kMaxHttpReply);
    if (c.event == Event::kFailed) {
      EXPECT_EQ(h.Error(), PROXYERR_REQUEST_FAILED);
    }
  }
}

TEST(ProxyHandshake, WantsOnlyWhatCannotPassTheReplyEnd) {
  ProxyHandshake http(Request(PROXYTYPE_HTTP11, kLoopback, "", 1));
  EXPECT_EQ(http.WantBytes(), 0u);  // nothing asked yet
  http.Start();
  // The wanted count is the least that could still complete the closing \r\n\r\n. After HTTP none
  // of it is there, so 4; after \r one byte is, so 3; after \n two are, so 2. The header line X: y
  // breaks the match, but its own line end brings it back to 2. Reading no more than this can
  // never run into the target's data.
  const struct {
    std::string bytes;
    size_t want_after;
  } steps[] = {{"HTTP", 4}, {"/1.1 200 OK\r", 3}, {"\n", 2}, {"X: y\r\n", 2}, {"\r", 1}};
  for (const auto& s : steps) {
    size_t used = 0;
    ASSERT_EQ(http.Feed(s.bytes.data(), s.bytes.size(), &used), Event::kNeedMore) << s.bytes;
    EXPECT_EQ(used, s.bytes.size());
    EXPECT_EQ(http.WantBytes(), s.want_after) << s.bytes;
  }

  ProxyHandshake socks5(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1));
  socks5.Start();
  EXPECT_EQ(socks5.WantBytes(), 2u);
  socks5.Feed("\x05\x00", 2);
  // Five bytes are the fixed four and the first of the address, which for a name is its length.
  // That is enough to work out how long the rest is.
  EXPECT_EQ(socks5.WantBytes(), 5u);
  socks5.Feed("\x05\x00\x00\x03\x04", 5);
  EXPECT_EQ(socks5.WantBytes(), 6u);  // four name bytes and the port
}

TEST(ProxyHandshake, MisuseAndBrokenReceivesFailWithTheStepsCode) {
  ProxyHandshake early(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1));
  // The same two bytes are a good method reply after Start; here they fail because no step is open
  // yet.
  EXPECT_EQ(early.Feed("\x05\x00", 2), Event::kFailed);  // a reply before any request
  EXPECT_EQ(early.Error(), PROXYERR_REQUEST_FAILED);

  ProxyHandshake twice(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1));
  twice.Start();
  EXPECT_EQ(twice.Start(), Event::kFailed);

  ProxyHandshake in_auth(WithAuth(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), "u", "p"));
  in_auth.Start();
  in_auth.Feed("\x05\x02", 2);
  // A broken receive takes the code of the step it hits, so losing the connection while
  // credentials are checked reads as failed authentication.
  EXPECT_EQ(in_auth.ReceiveFailed(), Event::kFailed);
  EXPECT_EQ(in_auth.Error(), PROXYERR_AUTH_FAILED);

  ProxyHandshake in_reply(Request(PROXYTYPE_HTTP11, kLoopback, "", 1));
  in_reply.Start();
  // Ten bytes stop in the middle of the status code, so the reply has begun but cannot be judged
  // yet.
  in_reply.Feed("HTTP/1.1 2", 10);
  EXPECT_EQ(in_reply.ReceiveFailed(), Event::kFailed);
  EXPECT_EQ(in_reply.Error(), PROXYERR_REQUEST_FAILED);

  ProxyHandshake too_long(
      WithAuth(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), std::string(256, 'u'), "p"));
  too_long.Start();
  // Start accepts the long user name because the offer does not contain it. The failure comes when
  // the proxy picks method 2 and the name has to fit a one-byte length.
  EXPECT_EQ(too_long.Feed("\x05\x02", 2), Event::kFailed);
  EXPECT_EQ(too_long.Error(), PROXYERR_AUTH_FAILED);
  // The offer from Start was not taken before, so a failure must also drop output that is still
  // pending.
  EXPECT_EQ(too_long.TakeOutput(), "");
}

TEST(ProxyHandshake, LongestCredentialsStillFit) {
  // 255 is the largest value of the one-byte length field, one less than the user name refused
  // above.
  const std::string user(255, 'u'), password(255, 'p');
  ProxyHandshake h(WithAuth(Request(PROXYTYPE_SOCKS5, kLoopback, "", 1), user, password));
  h.Start();
  // Clears the offer, so that the last check sees the credentials message alone.
  h.TakeOutput();
  ASSERT_EQ(h.Feed("\x05\x02", 2), Event::kSend);
  // Both length bytes are ff, and the message is 1 + 1 + 255 + 1 + 255 = 513 bytes long. A length
  // kept in a signed char would turn negative here.
  EXPECT_EQ(h.TakeOutput(), "\x01\xff"s + user + "\xff" + password);
}

}  // namespace
