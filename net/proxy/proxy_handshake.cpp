/*
 * Runs the client side of a SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT handshake as a state machine
 * that does no I/O itself. The caller starts it, sends the pending output after each send event,
 * and feeds received bytes back until it reports done or failed. A step counter selects how the
 * next reply is read, and the reply buffer is emptied between steps. A BIND request takes two
 * replies: the first yields the listening address, the second completes the handshake.
 */
#include "net/proxy/proxy_handshake.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "net/proxy/base64.h"
#include "net/proxy/ipv4_resolver.h"
#include "net/proxy/secret_wipe.h"

namespace {

constexpr uint8_t kSocks4Version = 4;
constexpr uint8_t kSocks4Granted = 90;
constexpr uint8_t kSocks5Version = 5;
constexpr uint8_t kMethodNone = 0;
constexpr uint8_t kMethodUserPassword = 2;
constexpr uint8_t kAuthVersion = 1;
constexpr uint8_t kAddressIpv4 = 1;
constexpr uint8_t kAddressName = 3;
constexpr uint8_t kAddressIpv6 = 4;
constexpr std::string_view kHttpPrefix = "HTTP/";
constexpr std::string_view kHttpEnd = "\r\n\r\n";

// The cast matters where char is signed: byte 0xFF would otherwise widen to -1 and spoil the
// shifts and comparisons.
uint8_t ByteAt(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// Shifts write the high byte first whatever the host's byte order: port 1080 (0x0438) goes out as
// 04 38.
void PutU16(std::string& out, uint16_t v) {
  out += char(v >> 8);
  out += char(v & 0xFF);
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, uint16_t(v >> 16));
  PutU16(out, uint16_t(v & 0xFFFF));
}

uint16_t GetU16(const std::string& s, size_t at) {
  return uint16_t(ByteAt(s, at) << 8 | ByteAt(s, at + 1));
}

uint32_t GetU32(const std::string& s, size_t at) {
  return uint32_t(GetU16(s, at)) << 16 | GetU16(s, at + 2);
}

std::string DottedText(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                (address >> 8) & 0xFF, address & 0xFF);
  return text;
}

bool IsSocks4(int type) { return type == PROXYTYPE_SOCKS4 || type == PROXYTYPE_SOCKS4A; }

}  // namespace

ProxyHandshake::ProxyHandshake(ProxyRequest request) : request_(std::move(request)) {}

ProxyHandshake::~ProxyHandshake() {
  WipeSecret(request_.user);
  WipeSecret(request_.password);
  // Unsent output can hold the credentials as well, so it is wiped along with them.
  WipeSecret(output_);
}

ProxyHandshake::Event ProxyHandshake::Start() {
  // An object serves one handshake; a second Start fails.
  if (step_ != 0 || Finished()) return Fail(PROXYERR_REQUEST_FAILED);
  const int type = request_.type;
  const bool socks = IsSocks4(type) || type == PROXYTYPE_SOCKS5;
  const bool known_command =
      request_.command == PROXYSTATE_CONNECT || (socks && request_.command == PROXYSTATE_BIND);
  // The host is written into the request as it stands, so a line break in it would change an HTTP
  // request. With no host, address 0 means there is no target.
  const bool target_ok =
      request_.host.empty() ? request_.address != 0 : IsValidHostName(request_.host);
  if (!(socks || type == PROXYTYPE_HTTP11) || !known_command || !target_ok) {
    return Fail(PROXYERR_REQUEST_FAILED);
  }
  if (IsSocks4(type)) return Send(Socks4Request(), 1);
  if (type == PROXYTYPE_SOCKS5) {
    // The explicit lengths are needed because the last byte is zero, where a plain C string would
    // end. The bytes are the version, the number of methods, then user/password (2) and none (0),
    // or none alone.
    std::string offer =
        request_.auth ? std::string("\x05\x02\x02\x00", 4) : std::string("\x05\x01\x00", 3);
    return Send(std::move(offer), 1);
  }
  return Send(HttpRequest(), 1);
}

// Gives a count that cannot run past the end of the current reply, because bytes behind the last
// reply already belong to the tunnel. Reading no more than this leaves them in the socket.
size_t ProxyHandshake::WantBytes() const {
  if (Finished() || step_ == 0) return 0;
  const size_t have = reply_.size();
  switch (request_.type) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
      return have < 8 ? 8 - have : 0;
    case PROXYTYPE_SOCKS5: {
      if (step_ <= 2) return have < 2 ? 2 - have : 0;
      // Five bytes come first because the fifth is the length when the address is a name. An IPv4
      // reply then needs 10 - 5 = 5 more.
      if (have < 5) return 5 - have;
      size_t total = Socks5ReplyLength();
      return total > have ? total - have : 0;
    }
    case PROXYTYPE_HTTP11:
      // The unmatched part of the terminator is the most that can be read without overshooting.
      // After "HTTP/1.1 200 OK\r\n" two characters match, so two more are wanted; the second term
      // keeps the reply within kMaxHttpReply.
      return std::min(kHttpEnd.size() - HttpTerminatorMatched(), kMaxHttpReply - have);
  }
  return 0;
}

// Consumes input only up to the first event other than kNeedMore and reports the count in *used;
// the remaining bytes stay the caller's. Once the handshake is done or failed it repeats that
// result and takes nothing.
ProxyHandshake::Event ProxyHandshake::Feed(const void* data, size_t size, size_t* used) {
  size_t taken = 0;
  Event event = Event::kNeedMore;
  if (done_) {
    event = Event::kDone;
  } else if (error_ != PROXYERR_NONE) {
    event = Event::kFailed;
  } else if (step_ == 0 && size > 0) {
    event = Fail(PROXYERR_REQUEST_FAILED);  // nothing asked yet
  } else {
    const char* bytes = static_cast<const char*>(data);
    while (taken < size) {
      // Asked again on each pass, since the bytes just added may have revealed the full reply
      // length.
      size_t n = std::min(WantBytes(), size - taken);
      if (n == 0) break;
      reply_.append(bytes + taken, n);
      taken += n;
      event = Advance();
      if (event != Event::kNeedMore) break;
    }
  }
  if (used) *used = taken;
  return event;
}

ProxyHandshake::Event ProxyHandshake::ReceiveFailed() {
  if (done_) return Event::kDone;
  if (error_ != PROXYERR_NONE) return Event::kFailed;
  // Step 2 waits for the answer to the user/password request, so a connection lost there is
  // reported as an authentication failure.
  const bool auth_step = request_.type == PROXYTYPE_SOCKS5 && step_ == 2;
  return Fail(auth_step ? PROXYERR_AUTH_FAILED : PROXYERR_REQUEST_FAILED);
}

// Empties output_, so a second call returns nothing. The bytes now belong to the caller, and the
// destructor wipes only what was not taken.
std::string ProxyHandshake::TakeOutput() { return std::exchange(output_, std::string()); }

ProxyHandshake::Event ProxyHandshake::Advance() {
  switch (request_.type) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
      return AdvanceSocks4();
    case PROXYTYPE_SOCKS5:
      return AdvanceSocks5();
    default:
      return AdvanceHttp();
  }
}

ProxyHandshake::Event ProxyHandshake::AdvanceSocks4() {
  if (reply_.size() < 8) return Event::kNeedMore;
  if (ByteAt(reply_, 0) != 0 || ByteAt(reply_, 1) != kSocks4Granted) {
    return Fail(PROXYERR_REQUEST_FAILED);
  }
  // CONNECT has a single reply. For BIND, step 2 means this is the second one, sent when the peer
  // has connected.
  if (request_.command == PROXYSTATE_CONNECT || step_ == 2) return Complete();
  listen_port_ = GetU16(reply_, 2);
  listen_address_ = GetU32(reply_, 4);
  step_ = 2;
  reply_.clear();
  return Event::kListening;
}

ProxyHandshake::Event ProxyHandshake::AdvanceSocks5() {
  // Step 1 awaits the method choice, 2 the authentication result, 3 the reply to the request, and
  // 4 the second reply of a BIND.
  if (step_ <= 2) {
    if (reply_.size() < 2) return Event::kNeedMore;
    if (step_ == 1) {
      if (ByteAt(reply_, 0) != kSocks5Version) return Fail(PROXYERR_SOCKS5_VERSION);
      const uint8_t method = ByteAt(reply_, 1);
      if (method == kMethodNone) return Send(Socks5Request(), 3);
      if (method != kMethodUserPassword) return Fail(PROXYERR_AUTH_METHOD);
      if (!request_.auth) return Fail(PROXYERR_AUTH_MISSING);
      // Each length is sent as one byte.
      if (request_.user.size() > 255 || request_.password.size() > 255) {
        return Fail(PROXYERR_AUTH_FAILED);  // not expressible in the request
      }
      return Send(Socks5AuthRequest(), 2);
    }
    if (ByteAt(reply_, 1) != 0) return Fail(PROXYERR_AUTH_FAILED);
    return Send(Socks5Request(), 3);
  }
  if (reply_.size() < 5) return Event::kNeedMore;
  const size_t total = Socks5ReplyLength();
  // With five bytes present, a total of 0 can only mean an unknown address type. Testing this
  // before the length check lets a refusal fail without waiting for the rest.
  if (ByteAt(reply_, 0) != kSocks5Version || ByteAt(reply_, 1) != 0 || total == 0) {
    return Fail(PROXYERR_REQUEST_FAILED);
  }
  if (reply_.size() < total) return Event::kNeedMore;
  if (request_.command == PROXYSTATE_CONNECT || step_ == 4) return Complete();
  // Only an IPv4 listening address can be passed on.
  if (ByteAt(reply_, 3) != kAddressIpv4) return Fail(PROXYERR_REQUEST_FAILED);
  listen_address_ = GetU32(reply_, 4);
  listen_port_ = GetU16(reply_, 8);
  step_ = 4;
  reply_.clear();
  return Event::kListening;
}

ProxyHandshake::Event ProxyHandshake::AdvanceHttp() {
  const size_t have = reply_.size();
  // Only as much as has arrived is compared: "HTT" passes for now, "HTX" fails at once.
  const size_t prefix = std::min(have, kHttpPrefix.size());
  if (std::string_view(reply_).substr(0, prefix) != kHttpPrefix.substr(0, prefix)) {
    return Fail(PROXYERR_REQUEST_FAILED);
  }
  if (!status_checked_) {
    const size_t line_end = reply_.find("\r\n");
    if (line_end != std::string::npos) {
      const size_t space = reply_.find(' ');
      // Accepts any 2xx status: in "HTTP/1.1 200 OK" the space is at 8 and the '2' at 9. Because
      // the space lies before line_end, space + 1 stays inside the reply.
      if (space == std::string::npos || space >= line_end || reply_[space + 1] != '2') {
        return Fail(PROXYERR_REQUEST_FAILED);
      }
      status_checked_ = true;
    }
  }
  // The terminator itself contains a line end, so the status line has been checked by the time
  // this can match. Testing it before the size limit lets a reply that ends exactly at the limit
  // succeed.
  if (std::string_view(reply_).ends_with(kHttpEnd)) return Complete();
  if (have >= kMaxHttpReply) return Fail(PROXYERR_REQUEST_FAILED);
  return Event::kNeedMore;
}

ProxyHandshake::Event ProxyHandshake::Fail(int error) {
  error_ = error;
  reply_.clear();
  WipeSecret(output_);
  return Event::kFailed;
}

// Emptying the reply here makes the next step count its bytes from zero.
ProxyHandshake::Event ProxyHandshake::Send(std::string bytes, int next_step) {
  WipeSecret(output_);
  output_ = std::move(bytes);
  step_ = next_step;
  reply_.clear();
  return Event::kSend;
}

ProxyHandshake::Event ProxyHandshake::Complete() {
  done_ = true;
  reply_.clear();
  return Event::kDone;
}

std::string ProxyHandshake::Socks4Request() const {
  std::string r;
  r += char(kSocks4Version);
  r += char(request_.command == PROXYSTATE_BIND ? 2 : 1);
  PutU16(r, request_.port);
  // A known address takes precedence over the host text.
  const bool by_name = request_.address == 0;
  PutU32(r, by_name ? 1u : request_.address);  // 0.0.0.1: the name follows the user id
  r += '\0';                                   // empty user id
  if (by_name) {
    r += request_.host;
    r += '\0';
  }
  return r;
}

std::string ProxyHandshake::Socks5Request() const {
  std::string r;
  r += char(kSocks5Version);
  r += char(request_.command == PROXYSTATE_BIND ? 2 : 1);
  r += '\0';
  if (request_.address != 0) {
    r += char(kAddressIpv4);
    PutU32(r, request_.address);
  } else {
    r += char(kAddressName);
    r += char(request_.host.size());  // at most 255: checked by Start
    r += request_.host;
  }
  PutU16(r, request_.port);
  return r;
}

std::string ProxyHandshake::Socks5AuthRequest() const {
  std::string r;
  r += char(kAuthVersion);
  r += char(request_.user.size());
  r += request_.user;
  r += char(request_.password.size());
  r += request_.password;
  return r;
}

std::string ProxyHandshake::HttpRequest() const {
  // The host text takes precedence here, the reverse of the SOCKS requests.
  const std::string target =
      (request_.host.empty() ? DottedText(request_.address) : request_.host) + ":" +
      std::to_string(request_.port);
  // Pieces are appended into reserved room so no copy of the credential is left behind.
  std::string joined;
  joined.reserve(request_.user.size() + 1 + request_.password.size());
  joined.append(request_.user).append(":").append(request_.password);
  std::string encoded = request_.auth ? EncodeBase64(joined) : std::string();
  WipeSecret(joined);
  std::string r;
  // The fixed text comes to 58 characters, so 96 leaves room and the appends do not reallocate.
  r.reserve(2 * target.size() + encoded.size() + 96);
  r.append("CONNECT ").append(target).append(" HTTP/1.1\r\n");
  r.append("Host: ").append(target).append("\r\n");
  if (request_.auth) r.append("Proxy-Authorization: Basic ").append(encoded).append("\r\n");
  r.append("\r\n");
  WipeSecret(encoded);
  return r;
}

// Full reply length, or 0 while it is unknown: four leading bytes, the address and a two-byte
// port. That is 4 + 4 + 2 for IPv4, 4 + 16 + 2 for IPv6, and for a name 4 + 1 + length + 2.
size_t ProxyHandshake::Socks5ReplyLength() const {
  if (reply_.size() < 5) return 0;
  switch (ByteAt(reply_, 3)) {
    case kAddressIpv4:
      return 10;
    case kAddressName:
      return 7 + size_t(ByteAt(reply_, 4));
    case kAddressIpv6:
      return 22;
  }
  return 0;
}

size_t ProxyHandshake::HttpTerminatorMatched() const {
  std::string_view text(reply_);
  // Tries the longest partial match first, so "\r\n\r" counts as 3 and not as 1. A full match is
  // not tried, as AdvanceHttp has completed by then.
  for (size_t n = kHttpEnd.size() - 1; n > 0; --n) {
    if (text.ends_with(kHttpEnd.substr(0, n))) return n;
  }
  return 0;
}
