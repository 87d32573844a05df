/*
 * Runs one thread per fetch and ties its answer to the view by serial. The threads work on
 * captured copies and shared flags, not on the object, so fetches_ may move its entries while they
 * run.
 */
#include "frame/web/web_page_fetch.h"

#include <algorithm>
#include <utility>

#include "platform/msg/message_core.h"

// Cancelling first shortens the joins; a std::thread destroyed while joinable would end the
// program.
CWebPageFetch::~CWebPageFetch() {
  CancelAll();
  for (Fetch& fetch : fetches_) fetch.thread.join();
}

uint32_t CWebPageFetch::Start(plat::HttpRequest request, size_t max_bytes) {
  // Must come before current_ is set, since it clears current_.
  CancelAll();
  Reap();
  const uint32_t serial = next_serial_++;
  // 0 stands for no current fetch, so the count goes from 4294967295 to 1.
  if (next_serial_ == 0) next_serial_ = 1;
  current_ = serial;
  Fetch fetch{
      {}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
  fetch.thread =
      std::thread([window = window_, message = message_, serial, max_bytes,
                   request = std::move(request), cancel = fetch.cancel, done = fetch.done] {
        auto answer = std::make_unique<WebFetchAnswer>();
        answer->serial = serial;
        answer->url = request.url;
        answer->result = plat::HttpFetchBody(
            request, &answer->body,
            {.max_bytes = max_bytes, .timeout_ms = kWebFetchTimeoutMs, .cancel = cancel.get()});
        plat::PostMessage(window, message, answer);  // a window gone frees the answer here
        *done = true;
      });
  fetches_.push_back(std::move(fetch));
  return serial;
}

void CWebPageFetch::CancelAll() {
  current_ = 0;
  for (Fetch& fetch : fetches_) *fetch.cancel = true;
}

void CWebPageFetch::Reap() {
  // Unfinished fetches move to the front; those behind have posted already, so their joins barely
  // wait.
  auto finished = std::stable_partition(fetches_.begin(), fetches_.end(),
                                        [](const Fetch& fetch) { return !fetch.done->load(); });
  for (auto it = finished; it != fetches_.end(); ++it) it->thread.join();
  fetches_.erase(finished, fetches_.end());
}
