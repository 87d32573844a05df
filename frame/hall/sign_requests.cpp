/*
 * Matches the hall's replies to waiting requests by cookie, with mutex_ guarding the list between
 * the two threads. Add hands out a cookie and an eventfd, Reply stores the text and signals the
 * descriptor, and EndWait collects the text or marks the entry as no longer waited for. Each
 * descriptor is closed where its entry leaves the list, so a ticket's wake_fd must not be used
 * after that.
 */
#include "frame/hall/sign_requests.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "net/base/ksl_util.h"

HallSignRequests::HallSignRequests() {
  uint32_t start = 0;
  KslRandomBytes(&start, sizeof start);
  next_cookie_ = start | 1;  // never 0
}

HallSignRequests::~HallSignRequests() { Clear(); }

std::optional<HallSignRequests::Ticket> HallSignRequests::Add(int user_id, uint32_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clearing out expired entries first keeps them from counting against the limit.
  DropExpired(now);
  if (pending_.size() >= kMaxPending) return std::nullopt;
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return std::nullopt;
  uint32_t cookie = next_cookie_;
  next_cookie_ += 2;
  // Cookies stay odd in steps of 2, so 0xFFFFFFFF is followed by 1 and 0 is never handed out.
  if (next_cookie_ == 0) next_cookie_ = 1;
  Pending request;
  request.cookie = cookie;
  request.user_id = user_id;
  request.event_fd = fd;
  pending_.push_back(std::move(request));
  return Ticket{cookie, fd};
}

bool HallSignRequests::Reply(uint32_t cookie, int user_id, std::string_view sign) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Pending& p : pending_) {
    if (p.cookie != cookie) continue;
    // A wrong user, a finished wait or a second reply is refused and leaves the entry unchanged.
    if (p.user_id != user_id || !p.waiting || p.replied) return false;
    p.sign = std::string(sign);
    p.replied = true;
    // An eventfd takes an 8-byte count, and any count above 0 makes it readable.
    const uint64_t one = 1;
    (void)!write(p.event_fd, &one, sizeof one);
    return true;
  }
  return false;
}

std::optional<std::string> HallSignRequests::EndWait(uint32_t cookie, uint32_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> text;
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->cookie != cookie) continue;
    if (it->replied) {
      text = std::move(it->sign);
      close(it->event_fd);
      pending_.erase(it);
    } else {
      // The entry outlives its wait, so its cookie remains known while a late reply may still come
      // in.
      it->waiting = false;
      it->ended_at = now;
    }
    break;
  }
  DropExpired(now);
  return text;
}

size_t HallSignRequests::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void HallSignRequests::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Pending& p : pending_) close(p.event_fd);
  pending_.clear();
}

void HallSignRequests::DropExpired(uint32_t now) {
  std::erase_if(pending_, [now](const Pending& p) {
    // Unsigned subtraction survives the wrap of the tick count: ended at 0xFFFFFF00 and now 0x100
    // gives 512 ms. An entry still waiting does not expire, however old it is.
    const bool expired = !p.waiting && now - p.ended_at >= kKeepAfterWaitMs;
    if (expired) close(p.event_fd);
    return expired;
  });
}
