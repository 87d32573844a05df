// The style sheets and images of an HTML view's page, fetched by a few worker threads from a
// queue; each answer is posted to the view's window, to be handled on the UI thread. Images
// are decoded on the worker. CancelAll drops what is queued and stops what is running, as a
// newer page does to the older page's fetches.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/web/canvas_html_painter.h"
#include "platform/msg/message.h"
#include "platform/transfer/http_get.h"

// The payload of the answer message.
struct WebResourceAnswer {
  uint32_t page = 0;  // as Start was given it
  std::string url;
  bool image = false;
  bool ok = false;                    // fetched whole within the caps, an image decoded too
  std::string style_sheet;            // the sheet's bytes
  CCanvasHtmlPainter::Image decoded;  // the image's pixels
  size_t HeapBytes() const {
    return url.capacity() + style_sheet.capacity() + decoded.bgra.capacity();
  }
};

class CWebResourceFetch {
 public:
  static constexpr int kWorkers = 4;

  // Answers are posted to window as message, each with its WebResourceAnswer.
  CWebResourceFetch(plat::HWND window, plat::UINT message) : window_(window), message_(message) {}
  // Cancels everything and waits for the workers (about a second at most).
  ~CWebResourceFetch();
  CWebResourceFetch(const CWebResourceFetch&) = delete;
  CWebResourceFetch& operator=(const CWebResourceFetch&) = delete;

  // Queues a fetch of url, bounded by max_bytes and kWebFetchTimeoutMs; an image is decoded
  // within max_bgra_bytes of pixels. page is handed back with the answer.
  void Start(uint32_t page, const std::string& url, bool image, size_t max_bytes,
             size_t max_bgra_bytes);
  // Drops the queued fetches and cancels the running ones: none of them is answered.
  void CancelAll();

 private:
  struct Job {
    uint32_t page = 0;
    std::string url;
    bool image = false;
    size_t max_bytes = 0;
    size_t max_bgra_bytes = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
  };
  void Work();
  static std::unique_ptr<WebResourceAnswer> Fetch(const Job& job);

  const plat::HWND window_;
  const plat::UINT message_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job> jobs_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // started with the first fetch
};
