// The fetches of an HTML view: each runs on a thread of its own and its answer is posted to
// the view's window, to be handled on the UI thread. A newer fetch supersedes the older ones:
// they are cancelled, and an answer of theirs that still comes is marked stale.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/message.h"
#include "platform/transfer/http_get.h"

inline constexpr uint32_t kWebFetchTimeoutMs = 15000;

// The payload of the answer message.
struct WebFetchAnswer {
  uint32_t serial = 0;
  std::string url;
  plat::HttpGetResult result;
  std::string body;  // what came of the body, at most the fetch's byte cap
  size_t HeapBytes() const { return url.capacity() + body.capacity(); }
};

class CWebPageFetch {
 public:
  // Answers are posted to window as message, each with its WebFetchAnswer.
  CWebPageFetch(plat::HWND window, plat::UINT message) : window_(window), message_(message) {}
  // Cancels every fetch and waits for their threads (about a second at most).
  ~CWebPageFetch();
  CWebPageFetch(const CWebPageFetch&) = delete;
  CWebPageFetch& operator=(const CWebPageFetch&) = delete;

  // Cancels the running fetches and starts this one, bounded by max_bytes and
  // kWebFetchTimeoutMs; answers its serial.
  uint32_t Start(plat::HttpRequest request, size_t max_bytes);
  // Cancels the running fetches; their answers, if any come, are stale.
  void CancelAll();
  // Whether the answer is of the newest fetch and that fetch was not cancelled.
  bool IsCurrent(const WebFetchAnswer& answer) const {
    return answer.serial != 0 && answer.serial == current_;
  }

 private:
  struct Fetch {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the threads that have finished.
  void Reap();

  const plat::HWND window_;
  const plat::UINT message_;
  uint32_t next_serial_ = 1;
  uint32_t current_ = 0;
  std::vector<Fetch> fetches_;
};
