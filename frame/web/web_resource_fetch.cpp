/*
 * Feeds up to kWorkers threads from one locked queue. Start adds a job carrying the cancel flag of
 * the moment; a worker takes the oldest job, fetches it outside the lock and posts the answer.
 * mutex_ guards the queue, the flag pointer and stopping_, while workers_ is touched without it,
 * so Start and the destructor belong on one thread.
 */
#include "frame/web/web_resource_fetch.h"

#include <utility>

#include "frame/web/web_page_fetch.h"
#include "platform/msg/message_core.h"

CWebResourceFetch::~CWebResourceFetch() {
  {
    // The lock keeps a worker from testing stopping_ just before it changes and then sleeping
    // through the notify.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    *cancel_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void CWebResourceFetch::Start(uint32_t page, const std::string& url, bool image, size_t max_bytes,
                              size_t max_bgra_bytes) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({page, url, image, max_bytes, max_bgra_bytes, cancel_});
  }
  if (workers_.size() < static_cast<size_t>(kWorkers)) {
    workers_.emplace_back([this] { Work(); });
  }
  queued_.notify_one();
}

void CWebResourceFetch::CancelAll() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
  *cancel_ = true;
  // Running jobs keep the old flag, which stays set; jobs queued from now on need one that is
  // clear.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
}

void CWebResourceFetch::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::unique_ptr<WebResourceAnswer> answer = Fetch(job);
    // A cancelled fetch is not answered; one cancelled after this check is stale on arrival
    // and the view drops it by its page. An answer too large for the queue goes as a failure,
    // so that the page does not wait for it.
    if (*job.cancel || plat::PostMessage(window_, message_, answer)) continue;
    // page, url and image are kept, as the page finds its entry and lowers its counts by them.
    answer->ok = false;
    answer->style_sheet = {};
    answer->decoded = {};
    plat::PostMessage(window_, message_, answer);
  }
}

std::unique_ptr<WebResourceAnswer> CWebResourceFetch::Fetch(const Job& job) {
  auto answer = std::make_unique<WebResourceAnswer>();
  answer->page = job.page;
  answer->url = job.url;
  answer->image = job.image;
  std::string body;
  const plat::HttpGetResult result = plat::HttpGetBody(
      job.url, &body,
      {.max_bytes = job.max_bytes, .timeout_ms = kWebFetchTimeoutMs, .cancel = job.cancel.get()});
  // ok is still false here, so a failed fetch is answered as a failure.
  if (!result.Ok()) return answer;
  if (!job.image) {
    answer->style_sheet = std::move(body);
    answer->ok = true;
  } else {
    answer->ok = CCanvasHtmlPainter::DecodeImage(reinterpret_cast<const uint8_t*>(body.data()),
                                                 body.size(), &answer->decoded, job.max_bgra_bytes);
  }
  return answer;
}
