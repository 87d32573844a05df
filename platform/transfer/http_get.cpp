#include "platform/transfer/http_get.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>

#include "platform/time/chrono.h"
#include "platform/transfer/curl_global.h"

namespace plat {
namespace {

bool IsPrintableAscii(const std::string& url) {
  return !url.empty() &&
         std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// The host of an absolute http or https URL; false for any other URL.
bool HostOf(const std::string& url, std::string* host) {
  if (!IsPrintableAscii(url)) return false;
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool ok = false;
  char* scheme = nullptr;
  char* name = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK) {
    ok = (::strcasecmp(scheme, "http") == 0 || ::strcasecmp(scheme, "https") == 0) && *name;
    if (ok) *host = name;
  }
  curl_free(scheme);
  curl_free(name);
  curl_url_cleanup(parsed);
  return ok;
}

// One request's body on its way to the sink.
struct Receiver {
  CURL* curl;
  const HttpSink& sink;
  size_t max_bytes;
  size_t received = 0;
  bool too_large = false;
  bool stopped = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto& receiver = *static_cast<Receiver*>(user);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(receiver.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400) return n;  // a redirect's body is dropped
  if (n > receiver.max_bytes - receiver.received) {
    receiver.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  receiver.received += n;
  if (!receiver.sink(data, n)) {
    receiver.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

HttpGetError ErrorOf(const Receiver& receiver, CURLcode rc) {
  if (receiver.too_large) return HttpGetError::kTooLarge;
  if (receiver.stopped) return HttpGetError::kStopped;
  if (rc == CURLE_OPERATION_TIMEDOUT) return HttpGetError::kTimedOut;
  return rc == CURLE_OK ? HttpGetError::kNone : HttpGetError::kFailed;
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, const HttpSink& sink, const HttpGetLimits& limits) {
  HttpGetResult result;
  std::string host;
  if (!HostOf(url, &host)) {
    result.error = HttpGetError::kBadUrl;
    return result;
  }
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return result;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeout_ms);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // followed below, host checked first
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.error = HttpGetError::kTimedOut;
      break;
    }
    Receiver receiver{curl, sink, limits.max_bytes};
    curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.error = ErrorOf(receiver, rc);
    if (result.error != HttpGetError::kNone || status < 300 || status >= 400) break;
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (!location) break;  // a redirect status with nowhere to go is the answer
    std::string next_host;
    if (redirects == limits.max_redirects || !HostOf(location, &next_host) ||
        ::strcasecmp(next_host.c_str(), host.c_str()) != 0) {
      result.error = HttpGetError::kRedirectRefused;
      break;
    }
    current = location;
  }
  curl_easy_cleanup(curl);
  return result;
}

HttpGetResult HttpGetBody(const std::string& url, std::string* body, const HttpGetLimits& limits) {
  body->clear();
  return HttpGet(
      url,
      [body](const char* data, size_t size) {
        body->append(data, size);
        return true;
      },
      limits);
}

}  // namespace plat
