// Internal: the event loop of a CKslServer. One thread waits on one epoll set holding the
// listener, a wake-up descriptor and every peer; it accepts, reads, cuts and reassembles,
// delivers, flushes queued sends and closes peers at their deadlines and bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/conn/ksl_server.h"
#include "net/conn/ksl_server_peer.h"
#include "platform/time/chrono.h"

class CKslServer::Loop {
 public:
  Loop(CKslServer& server, plat::HWND notify_window, plat::ThreadId notify_thread,
       const void* greeting, uint32_t greeting_len);
  ~Loop();  // closes the descriptors; Run has closed the peers
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  bool Ready() const { return epoll_fd_ != -1 && wake_fd_ != -1; }
  int EpollFd() const { return epoll_fd_; }
  void Run();
  void RequestStop();
  int Post(std::unique_ptr<KslMessage> message);

 private:
  using Clock = Peer::Clock;
  using Deadline = std::pair<Clock::time_point, uint32_t>;  // when, which peer
  class Receiver;

  void Accept(const KslServerLimits& limits);
  void Refuse(int fd, const std::string& address, KslRefusal reason);
  void Read(Peer& peer, const KslServerLimits& limits);
  bool TakeIn(Peer& peer);
  // Counts the peer's received and reassembled bytes in the total and for senders' bound tests.
  void Count(Peer& peer);
  // Counts them, then checks the bounds: past the peer's bound the peer is retired; past the
  // total bound the newest peers are, until the total fits. false once this one is gone.
  bool Account(Peer& peer, const KslServerLimits& limits);
  void Flush(Peer& peer);
  void SetDeadline(Peer& peer, Clock::time_point when);
  void Expire();
  int NextTimeoutMs() const;
  void Notify(const Peer& peer, uint32_t code, const KslNotice& notice);
  // Closes the peer and forgets it; the owner is told unless it closed the peer itself.
  void Retire(Peer& peer, uint32_t code, const KslNotice& notice);
  void RetireAll();
  void WatchListener(bool on);

  CKslServer& server_;
  const plat::HWND notify_window_;
  const plat::ThreadId notify_thread_;
  std::vector<uint8_t> greeting_;  // [u32 G][G bytes]
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  bool stop_ = false;
  bool listening_ = false;  // the listener is in the epoll set (out while descriptors run out)
  char listener_tag_ = 0, wake_tag_ = 0;  // their addresses mark their events
  std::priority_queue<Deadline, std::vector<Deadline>, std::greater<Deadline>> deadlines_;
  std::vector<std::shared_ptr<Peer>> retired_;  // freed after the round of events
  std::set<uint32_t> by_age_;                   // tokens of the live peers, oldest first
};
