/*
 * Parses one HTTP/1.x request from the front of a byte buffer. ParseHttpRequest looks for the end
 * of the head within the size limit, reads the request line and the header lines, then checks that
 * the body has arrived. No state survives a call, so after an unfinished result the caller passes
 * the same bytes again with more appended, and after a complete one it drops the consumed bytes.
 * The line readers return 0 or an HTTP status, which Refuse turns into the outcome.
 */
#include "standin/hall/http_request.h"

#include <algorithm>
#include <cstring>

namespace vemo_hall {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// strchr also finds the string's closing NUL, so a zero byte would pass here; IsToken rules it out
// first.
bool IsTokenChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsToken(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c != 0 && IsTokenChar(c); });
}

// Printable ASCII: no space, no control byte.
bool IsTargetChar(unsigned char c) { return c > 0x20 && c < 0x7F; }

// A header value may hold tabs and bytes past ASCII, never another control byte.
bool IsValueChar(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The headers the host acts on, gathered from the header lines.
struct Headers {
  std::optional<size_t> content_length;
  // Counted rather than flagged, because a second Host header is itself a reason to refuse.
  int hosts = 0;
  bool transfer_encoding = false;
  bool close = false;
  bool keep_alive = false;
};

// Content-Length's digits; past max it is too large, whatever follows.
enum class LengthRead { kOk, kMalformed, kTooLarge };
LengthRead ReadLength(std::string_view value, size_t max, size_t* length) {
  if (value.empty()) return LengthRead::kMalformed;
  size_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return LengthRead::kMalformed;
    // Stopping the growth here keeps a long run of digits from wrapping round to a small length:
    // with max 1000, "99999" stops at 9999.
    if (n > max) continue;  // already too large; the digits are still checked
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  *length = n;
  return n > max ? LengthRead::kTooLarge : LengthRead::kOk;
}

// Marks what the Connection header's comma-separated options ask for.
void ReadConnection(std::string_view value, Headers* headers) {
  while (!value.empty()) {
    const size_t comma = value.find(',');
    const std::string_view option = Trim(value.substr(0, comma));
    if (EqualsNoCase(option, "close")) headers->close = true;
    if (EqualsNoCase(option, "keep-alive")) headers->keep_alive = true;
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
}

// One header line; 0 when it is taken, else the status to refuse with.
int ReadHeader(std::string_view line, const HttpLimits& limits, Headers* headers) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return 400;
  const std::string_view name = line.substr(0, colon);  // no space before the colon either
  const std::string_view value = Trim(line.substr(colon + 1));
  if (!IsToken(name) || !std::all_of(value.begin(), value.end(), IsValueChar)) return 400;
  if (EqualsNoCase(name, "Content-Length")) {
    size_t length = 0;
    switch (ReadLength(value, limits.max_body_bytes, &length)) {
      case LengthRead::kMalformed:
        return 400;
      case LengthRead::kTooLarge:
        return 413;
      case LengthRead::kOk:
        break;
    }
    // Repeated lengths are accepted only if they agree: 5 and 5 pass, 5 and 6 are refused, as the
    // end of the body would be ambiguous.
    if (headers->content_length && *headers->content_length != length) return 400;
    headers->content_length = length;
  } else if (EqualsNoCase(name, "Host")) {
    ++headers->hosts;
  } else if (EqualsNoCase(name, "Transfer-Encoding")) {
    headers->transfer_encoding = true;
  } else if (EqualsNoCase(name, "Connection")) {
    ReadConnection(value, headers);
  }
  return 0;
}

// "METHOD SP target SP HTTP/1.x"; 0 when it is taken, else the status to refuse with.
int ReadRequestLine(std::string_view line, HttpRequest* request) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return 400;
  // A doubled space makes the target empty, and a third space ends up in the version, which then
  // matches neither name; both give 400.
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return 400;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  if (!IsToken(method) || target.empty() ||
      !std::all_of(target.begin(), target.end(), IsTargetChar))
    return 400;
  // Stored before the later checks, so a request refused with 405 still carries its method and
  // target.
  request->method = method;
  request->target = target;
  if (version == "HTTP/1.1") {
    request->minor_version = 1;
  } else if (version == "HTTP/1.0") {
    request->minor_version = 0;
  } else {
    return 400;
  }
  // Comes after the syntax and version checks, so 405 means a well-formed line with another
  // method. Case matters: "get" is refused too.
  if (method != "GET" && method != "POST") return 405;
  std::optional<std::string> path = WebPathOf(target);
  if (!path) return 400;
  request->path = std::move(*path);
  return 0;
}

HttpParse Refuse(HttpParse parse, int status) {
  parse.state = HttpParseState::kRefused;
  parse.status = status;
  parse.consumed = 0;
  return parse;
}

}  // namespace

HttpParse ParseHttpRequest(std::string_view bytes, const HttpLimits& limits) {
  HttpParse parse;
  const std::string_view window = bytes.substr(0, limits.max_head_bytes);
  size_t start = 0;
  while (window.substr(start, kLineEnd.size()) == kLineEnd) start += kLineEnd.size();
  const size_t blank = window.find(kHeadEnd, start);
  if (blank == std::string_view::npos) {
    // A NUL is refused at once, without waiting for the rest of the head.
    if (window.find('\0') != std::string_view::npos) return Refuse(parse, 400);
    // With the limit reached and no blank line, more bytes cannot help; below it, the head is
    // merely unfinished.
    return bytes.size() >= limits.max_head_bytes ? Refuse(parse, 413) : parse;
  }
  const size_t head_end = blank + kHeadEnd.size();  // within the window, so within the bound
  // Keeps the last line's own line end, so every find of kLineEnd below succeeds. For "GET /
  // HTTP/1.1", "Host: a" and the blank line, blank is 23, the head is 25 bytes and head_end is 27.
  std::string_view head = window.substr(start, blank + kLineEnd.size() - start);
  if (head.find('\0') != std::string_view::npos) return Refuse(parse, 400);

  size_t line_end = head.find(kLineEnd);
  if (int status = ReadRequestLine(head.substr(0, line_end), &parse.request))
    return Refuse(parse, status);
  Headers headers;
  for (head.remove_prefix(line_end + kLineEnd.size()); !head.empty();
       head.remove_prefix(line_end + kLineEnd.size())) {
    line_end = head.find(kLineEnd);
    const std::string_view line = head.substr(0, line_end);
    if (int status = ReadHeader(line, limits, &headers)) return Refuse(parse, status);
    // ReadHeader has already refused lines without a colon, so this find succeeds.
    const size_t colon = line.find(':');
    parse.request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
  const bool http11 = parse.request.minor_version == 1;
  // Checked after the loop because headers come in any order. Any Transfer-Encoding is refused,
  // which leaves Content-Length as the only way to size a body. HTTP/1.1 needs exactly one Host,
  // 1.0 at most one.
  if (headers.transfer_encoding || (http11 ? headers.hosts != 1 : headers.hosts > 1))
    return Refuse(parse, 400);
  // "close" wins over "keep-alive"; without either, 1.1 stays open and 1.0 closes.
  parse.request.keep_alive = !headers.close && (http11 || headers.keep_alive);

  const size_t body_size = headers.content_length.value_or(0);
  // Cannot underflow, since head_end lies within bytes.
  if (bytes.size() - head_end < body_size) return parse;  // the body is still coming
  parse.request.body = bytes.substr(head_end, body_size);
  parse.state = HttpParseState::kComplete;
  // Bytes beyond this belong to the next request.
  parse.consumed = head_end + body_size;
  return parse;
}

std::optional<std::string> WebPathOf(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  // The query is cut before decoding, so an escaped "%3F" stays part of the path.
  target = target.substr(0, target.find('?'));
  std::string decoded;
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // Both digits must be there: in "/a%4" the '%' is at 2 and the size is 4, so it is refused.
      if (i + 2 >= target.size()) return std::nullopt;
      const int high = HexValue(target[i + 1]), low = HexValue(target[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Tests the decoded byte, so "%00" and "%5C" are refused like their raw forms.
    if (byte < 0x20 || byte == 0x7F || c == '\\') return std::nullopt;
    decoded += c;
  }
  std::string path;
  // Splits after decoding, so "%2F" separates segments and "%2e%2e" is seen as "..". Empty and "."
  // segments vanish: "/a//./b/" gives "a/b", and "/" gives an empty path.
  for (size_t at = 0; at <= decoded.size();) {
    size_t slash = decoded.find('/', at);
    if (slash == std::string::npos) slash = decoded.size();
    const std::string_view segment = std::string_view(decoded).substr(at, slash - at);
    at = slash + 1;
    if (segment.empty() || segment == ".") continue;
    // Refused outright rather than resolved, even where the path would stay inside, as in
    // "/a/../b".
    if (segment == "..") return std::nullopt;
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

}  // namespace vemo_hall
