// HTTP downloads through libcurl: one GET or POST, bounded in bytes and time, that follows
// redirects only while they stay on the host it started on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct HttpGetLimits {
  size_t max_bytes = size_t{1} << 20;  // of the final body; a longer one fails the transfer
  uint32_t timeout_ms = 10000;         // the whole transfer, redirects and connects included
  int max_redirects = 5;               // followed, each to the same host (any port, http/https)
  // Set by another thread: the transfer ends with kStopped within about a second, even while
  // the server is silent.
  const std::atomic<bool>* cancel = nullptr;
};

enum class HttpGetError {
  kNone,             // a response came whole; its status says what it is
  kBadUrl,           // not http/https with a host, or a byte outside printable ASCII
  kBadHeader,        // a header line that is not "Name: value" of printable ASCII
  kTooLarge,         // the body passed max_bytes
  kTimedOut,         // timeout_ms passed
  kRedirectRefused,  // a redirect off the host, or more than max_redirects
  kStopped,          // the sink asked to stop, or the transfer was cancelled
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

// One request: a GET, or a POST of body when post is set. Each header line is "Name: value"
// and goes out with every request of the transfer (redirects stay on the host).
struct HttpRequest {
  std::string url;
  std::vector<std::string> headers = {};
  bool post = false;
  std::string body = {};
};

// Carries out request, blocking the calling thread (any thread). Proxies named in the
// environment are not used. A POST redirected with 307 or 308 is sent again with its body;
// any other redirect is followed with a GET.
HttpGetResult HttpFetch(const HttpRequest& request, const HttpSink& sink,
                        const HttpGetLimits& limits = {});

// HttpFetch of a plain GET of url.
HttpGetResult HttpGet(const std::string& url, const HttpSink& sink,
                      const HttpGetLimits& limits = {});

// The same into a string: *body holds the final response's body (the part that came, when the
// transfer failed).
HttpGetResult HttpGetBody(const std::string& url, std::string* body,
                          const HttpGetLimits& limits = {});
HttpGetResult HttpFetchBody(const HttpRequest& request, std::string* body,
                            const HttpGetLimits& limits = {});

}  // namespace plat
