// The pending sign requests of the hall: each has a 32-bit cookie that the hall echoes, the
// user it was made for and a descriptor its reply makes readable. The UI thread adds and
// waits; the communication thread replies. A request is freed after its reply is taken, or
// 30 s after its wait ended without one; a reply after the wait ended has no effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HallSignRequests {
 public:
  static constexpr size_t kMaxPending = 64;
  static constexpr uint32_t kKeepAfterWaitMs = 30000;

  struct Ticket {
    uint32_t cookie = 0;
    int wake_fd = -1;  // readable once the reply is in; owned by the list
  };

  HallSignRequests();
  ~HallSignRequests();
  HallSignRequests(const HallSignRequests&) = delete;
  HallSignRequests& operator=(const HallSignRequests&) = delete;

  // A new request of the user at tick now; nothing when kMaxPending are held.
  std::optional<Ticket> Add(int user_id, uint32_t now);
  // True when a request of that cookie and user still waits; it takes the sign text.
  bool Reply(uint32_t cookie, int user_id, std::string_view sign);
  // Ends the wait of the request: its text when the reply came (the request is freed), else
  // nothing (the request is kept until kKeepAfterWaitMs after now).
  std::optional<std::string> EndWait(uint32_t cookie, uint32_t now);
  size_t Size() const;
  void Clear();

 private:
  struct Pending {
    uint32_t cookie = 0;
    int user_id = 0;
    int event_fd = -1;
    bool replied = false;
    bool waiting = true;
    uint32_t ended_at = 0;
    std::string sign;
  };
  void DropExpired(uint32_t now);  // lock held

  mutable std::mutex mutex_;
  std::vector<Pending> pending_;
  uint32_t next_cookie_;
};
