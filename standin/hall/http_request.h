// HTTP/1.1 requests as the hall's web host takes them: a request line, headers and a
// Content-Length body, read from the start of what a connection has received so far.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemo_hall {

struct HttpLimits {
  size_t max_head_bytes = 8192;  // from the first byte to the blank line that ends the headers
  size_t max_body_bytes = 65536;
};

struct HttpRequest {
  std::string method;     // as sent; set once the request line is read, even when refused
  std::string target;     // as sent; likewise
  std::string path;       // inside the served folder, as WebPathOf gives it
  int minor_version = 1;  // HTTP/1.<minor>
  bool keep_alive = true;
  // The header lines' names and values (values trimmed), in order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

enum class HttpParseState {
  kIncomplete,  // more bytes may still make a request
  kComplete,
  kRefused,  // answer with status, then close
};

struct HttpParse {
  HttpParseState state = HttpParseState::kIncomplete;
  int status = 0;       // kRefused: 400, 405 (a method other than GET and POST) or 413
  size_t consumed = 0;  // kComplete: the request's bytes, head and body
  HttpRequest request;
};

// Reads the request at the start of bytes. Empty lines before the request line are skipped and
// count in the head. Refused: a head past max_head_bytes, a Content-Length past max_body_bytes
// (413); a malformed request line or header, a version other than 1.0 and 1.1, a missing or
// repeated Host in 1.1, a Transfer-Encoding, conflicting Content-Lengths, a NUL anywhere in the
// head, or a target WebPathOf refuses (400).
HttpParse ParseHttpRequest(std::string_view bytes, const HttpLimits& limits = {});

// The file a request target names inside the served folder: the path before any '?',
// percent-decoded, with empty and "." segments dropped (so a leading "//" reads as "/"),
// segments joined with '/'; "" names the folder itself. nullopt unless the target begins
// with '/', for a bad escape, and for a control byte, a backslash or a ".." segment after
// decoding.
std::optional<std::string> WebPathOf(std::string_view target);

}  // namespace vemo_hall
