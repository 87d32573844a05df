// Internal: the state of one open of a CKslConnection. Open makes it, Close retires it after
// the worker has ended and the last sender has left, so nothing in it is freed while a thread
// can still use it. The counters and the peer start afresh with each open.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_connection.h"
#include "net/conn/ksl_peer.h"

struct CKslConnection::Session {
  enum class FirstData { kPending, kDone, kFailed };

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();  // closes the socket and the stop descriptor

  int fd = -1;
  int stop_fd = -1;  // eventfd: readable once the connection stops; goes with it
  std::atomic<bool> stopping{false};
  std::atomic<bool> broken{false};  // a send stalled mid-message: no more reading or sending
  bool detached = false;            // the worker outlives its connection (worker thread only)
  CKslPeerTable peers;
  std::thread worker;

  int first_data_mode = KSL_FIRST_DATA_GREETING;
  std::vector<uint8_t> expected_greeting;  // [u32 G][G bytes] in the expect mode
  bool first_data_awaited = false;         // Open waits for the first data
  std::mutex first_data_mutex;
  std::condition_variable first_data_cv;
  FirstData first_data = FirstData::kPending;

  std::mutex send_mutex;  // the fragments of one message leave together

  std::mutex inflight_mutex;
  std::condition_variable inflight_cv;
  int inflight = 0;  // SendRequest / SendResponse calls inside this open

  std::atomic<uint64_t> bytes_received{0};
  std::atomic<uint64_t> read_events{0};

  // Ends waits on the first data and on responses; senders see `stopping`.
  void Stop();
  void SetFirstData(FirstData state);
};

// The connection's current session, with a sender counted in for its whole call so that
// Close can wait for it to leave. Empty while the connection is closed or being closed.
class CKslSessionUse {
 public:
  explicit CKslSessionUse(const CKslConnection& connection);
  ~CKslSessionUse();
  CKslSessionUse(const CKslSessionUse&) = delete;
  CKslSessionUse& operator=(const CKslSessionUse&) = delete;
  CKslConnection::Session* get() const { return s_.get(); }

 private:
  std::shared_ptr<CKslConnection::Session> s_;
};
