// HTTP downloads through libcurl: one GET, bounded in bytes and time, that follows
// redirects only while they stay on the host it started on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct HttpGetLimits {
  size_t max_bytes = size_t{1} << 20;  // of the final body; a longer one fails the transfer
  uint32_t timeout_ms = 10000;         // the whole transfer, redirects and connects included
  int max_redirects = 5;               // followed, each to the same host (any port, http/https)
};

enum class HttpGetError {
  kNone,             // a response came whole; its status says what it is
  kBadUrl,           // not http/https with a host, or a byte outside printable ASCII
  kTooLarge,         // the body passed max_bytes
  kTimedOut,         // timeout_ms passed
  kRedirectRefused,  // a redirect off the host, or more than max_redirects
  kStopped,          // the sink asked to stop
  kFailed,           // no connection, a broken response, or another transfer error
};

struct HttpGetResult {
  HttpGetError error = HttpGetError::kFailed;
  int status = 0;  // the final response's status code; 0 when none came
  bool Ok() const { return error == HttpGetError::kNone && status >= 200 && status < 300; }
};

// Receives the final response's body as it arrives, in pieces; false stops the transfer.
// Bodies of redirects never reach it.
using HttpSink = std::function<bool(const char* data, size_t size)>;

// Fetches url with GET, blocking the calling thread (any thread). Proxies named in the
// environment are not used.
HttpGetResult HttpGet(const std::string& url, const HttpSink& sink,
                      const HttpGetLimits& limits = {});

// The same into a string: *body holds the final response's body (the part that came, when the
// transfer failed).
HttpGetResult HttpGetBody(const std::string& url, std::string* body,
                          const HttpGetLimits& limits = {});

}  // namespace plat
