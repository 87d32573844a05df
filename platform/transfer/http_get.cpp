/*
 * Fetches an http or https URL and streams the body to a caller's sink under limits on time, size
 * and redirects. HttpFetch does the work and the other public functions wrap it: it checks the URL
 * and headers, then runs one libcurl transfer per hop, following redirects itself so that each
 * target's host can be compared with the first one. Receive passes data on and notes in the
 * Receiver why it stopped, and ErrorOf turns that and libcurl's code into the result. Calls block
 * until the fetch ends.
 */
#include "platform/transfer/http_get.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>

#include "platform/time/chrono.h"
#include "platform/transfer/curl_global.h"

namespace plat {
namespace {

bool IsPrintableAscii(const std::string& url) {
  // Spaces, control bytes and non-ASCII bytes are refused; such characters must arrive
  // percent-encoded.
  return !url.empty() &&
         std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// The host of an absolute http or https URL; false for any other URL.
bool HostOf(const std::string& url, std::string* host) {
  if (!IsPrintableAscii(url)) return false;
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool ok = false;
  // Both start as null so that the frees below are valid when parsing stops early.
  char* scheme = nullptr;
  char* name = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK) {
    // The parser is given no default scheme, so a URL without one fails before this point.
    ok = (::strcasecmp(scheme, "http") == 0 || ::strcasecmp(scheme, "https") == 0) && *name;
    if (ok) *host = name;
  }
  curl_free(scheme);
  curl_free(name);
  curl_url_cleanup(parsed);
  return ok;
}

// "Name: value": a token before the colon, then printable ASCII or tabs.
bool IsHeaderLine(const std::string& line) {
  // The first colon ends the name; later ones belong to the value, as in "Host: a:80".
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string::npos) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const bool in_name = i < colon;
    // A line break is refused in either part, so one entry can't turn into two headers.
    if (in_name ? (c <= 0x20 || c >= 0x7F) : ((c < 0x20 && c != '\t') || c >= 0x7F)) return false;
  }
  return true;
}

// The request's header lines for libcurl; "Expect:" keeps a POST from waiting on 100-continue.
curl_slist* HeaderList(const HttpRequest& request) {
  curl_slist* list = nullptr;
  // libcurl copies each line into the list, which the caller of this function must free.
  for (const std::string& line : request.headers) list = curl_slist_append(list, line.c_str());
  if (request.post) list = curl_slist_append(list, "Expect:");
  return list;
}

// Sets the request's method on the handle; a POST carries body.
void SetMethod(CURL* curl, bool post, const std::string& body) {
  if (!post) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying, so body must live until the transfer ends. The
  // size is passed separately because the body may contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

// One request's body on its way to the sink.
struct Receiver {
  CURL* curl;
  const HttpSink& sink;
  size_t max_bytes;
  // Never exceeds max_bytes, which keeps the subtraction in Receive from wrapping below zero.
  size_t received = 0;
  // These two flags tell apart the causes of a write error, which look the same in libcurl's
  // return code.
  bool too_large = false;
  bool stopped = false;
};

// Polled by libcurl while the transfer runs, data or not; nonzero aborts it.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto& receiver = *static_cast<Receiver*>(user);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(receiver.curl, CURLINFO_RESPONSE_CODE, &status);
  // This holds for any 3xx status, including one that turns out to be the final answer: the sink
  // then gets nothing.
  if (status >= 300 && status < 400) return n;  // a redirect's body is dropped
  // With max_bytes 100 and 90 received, a block of 20 is refused whole, and the sink has seen 90
  // bytes.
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
  // The flags come first, because rc would report the refused block as a plain write failure.
  if (receiver.too_large) return HttpGetError::kTooLarge;
  if (receiver.stopped || rc == CURLE_ABORTED_BY_CALLBACK) return HttpGetError::kStopped;
  if (rc == CURLE_OPERATION_TIMEDOUT) return HttpGetError::kTimedOut;
  return rc == CURLE_OK ? HttpGetError::kNone : HttpGetError::kFailed;
}

}  // namespace

HttpGetResult HttpFetch(const HttpRequest& request, const HttpSink& sink,
                        const HttpGetLimits& limits) {
  HttpGetResult result;
  std::string host;
  if (!HostOf(request.url, &host)) {
    result.error = HttpGetError::kBadUrl;
    return result;
  }
  if (!std::all_of(request.headers.begin(), request.headers.end(), IsHeaderLine)) {
    result.error = HttpGetError::kBadHeader;
    return result;
  }
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return result;
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole chain of redirects. The steady clock is not moved by changes to
  // the system time.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeout_ms);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // followed below, host checked first
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  if (limits.cancel != nullptr) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, limits.cancel);
    // libcurl calls the progress function only when this option is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  // The list is sent again on each hop and must stay alive until the last transfer is over.
  curl_slist* headers = HeaderList(request);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  std::string current = request.url;
  bool post = request.post;
  for (int redirects = 0;; ++redirects) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Must be caught here, since libcurl takes a timeout of 0 as no limit. With 5000 ms allowed
    // and 1200 used by the first hop, the second gets 3800.
    if (left <= 0) {
      result.error = HttpGetError::kTimedOut;
      break;
    }
    // Catches a cancel that arrives before the first transfer or between two hops, before a
    // connection is made.
    if (limits.cancel != nullptr && limits.cancel->load()) {
      result.error = HttpGetError::kStopped;
      break;
    }
    // A new one per hop, so the byte count and the flags start afresh.
    Receiver receiver{curl, sink, limits.max_bytes};
    curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
    // Set again on each hop because a redirect may have turned the POST into a GET.
    SetMethod(curl, post, request.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.error = ErrorOf(receiver, rc);
    if (result.error != HttpGetError::kNone || status < 300 || status >= 400) break;
    char* location = nullptr;
    // libcurl resolves a relative target to a full URL. The string belongs to the handle, so it is
    // copied into current before the next transfer.
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (!location) break;  // a redirect status with nowhere to go is the answer
    std::string next_host;
    // With max_redirects 2, the redirects seen at counts 0 and 1 are followed and the third is
    // refused. The host must match the first request's, ignoring case; scheme and port may change,
    // so moving from http to https is allowed.
    if (redirects == limits.max_redirects || !HostOf(location, &next_host) ||
        ::strcasecmp(next_host.c_str(), host.c_str()) != 0) {
      result.error = HttpGetError::kRedirectRefused;
      break;
    }
    current = location;
    // 307 and 308 keep the method and the body; other redirects continue as GET, and the request
    // stays a GET from then on.
    post = post && (status == 307 || status == 308);
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  return result;
}

HttpGetResult HttpGet(const std::string& url, const HttpSink& sink, const HttpGetLimits& limits) {
  return HttpFetch({.url = url}, sink, limits);
}

HttpGetResult HttpGetBody(const std::string& url, std::string* body, const HttpGetLimits& limits) {
  return HttpFetchBody({.url = url}, body, limits);
}

HttpGetResult HttpFetchBody(const HttpRequest& request, std::string* body,
                            const HttpGetLimits& limits) {
  // Old content is dropped before the fetch. After an error the string may hold the part of the
  // body that had already arrived.
  body->clear();
  return HttpFetch(
      request,
      [body](const char* data, size_t size) {
        body->append(data, size);
        return true;
      },
      limits);
}

}  // namespace plat
