// The server end at scale: one listener whose peers are all served by one epoll event loop (one
// thread for all of them, one descriptor per peer), on the same framing and codec as
// CKslConnection. Each peer is an open of its own with a fresh token: what it sends reaches the
// owner exactly as a connection posts it (WM_KSL_MESSAGE, payload KslMessage), the envelope's
// token naming the peer, and the owner answers through that token from any thread.
//
// A peer is closed, logged with its address and reason, and its owner told (KSL_REQ_SOCKET_ERROR,
// KSL_NOTICE_STOPPED) when it has not greeted within the greeting deadline, sits inside a partly
// received fragment past the fragment deadline, sends a wrong greeting or a length word that
// cannot be framed, or passes a memory bound; a peer past the peer count is refused at once.
// Refusals that leave the stream framed are told with KSL_NOTICE_FRAMED, and the peer goes on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/conn/ksl_codec_settings.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_record.h"
#include "net/proto/ksl_message.h"
#include "platform/msg/message.h"

struct KslServerLimits {
  uint32_t greeting_ms = 5000;  // from the accept until the greeting is whole
  uint32_t fragment_ms = 5000;  // from a fragment's first byte until its last
  size_t max_peers = 4096;
  // Bytes held for one peer: received, reassembled and queued to send.
  size_t max_peer_bytes = 2 * KSL_MAX_MESSAGE_SIZE;
  size_t max_total_bytes = size_t{512} << 20;  // the same over all peers
};

struct KslServerStats {
  size_t peers = 0;
  size_t buffered_bytes = 0;   // what the memory bounds count, over all peers
  uint64_t refused_peers = 0;  // past the peer count or a memory bound
};

class CKslServer {
 public:
  // As CKslConnection: the key is copied; crc 1 puts a CRC-32 on every fragment sent.
  CKslServer(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
             uint32_t compress_flags, int crc, uint32_t max_fragment);
  virtual ~CKslServer();  // stops first
  CKslServer(const CKslServer&) = delete;
  CKslServer& operator=(const CKslServer&) = delete;

  // Listens on host:port (port 0 picks a free one) and starts the loop. Peers must greet with
  // [u32 greeting_len][greeting] first. 1 when running; a running server is stopped first.
  int Start(const char* host, uint16_t port, plat::HWND notify_window, plat::ThreadId notify_thread,
            const void* greeting, uint32_t greeting_len, const KslServerLimits& limits = {});
  // Ends the loop and closes every peer without notices; waiting requests fail. The owner stops
  // its own senders before it destroys the server. Harmless when stopped.
  void Stop();

  uint16_t GetPort() const { return listener_.GetPort(); }
  // Any time; the loop reads them on its next round.
  void SetLimits(const KslServerLimits& limits);
  KslServerLimits GetLimits() const;
  KslServerStats GetStats() const;
  int SetCodecParams(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                     uint32_t compress_flags);

  // As CKslConnection::SendRequest and SendResponse, to the peer of peer_token. A send is queued
  // whole or not at all: 0 when the peer is gone, the message does not encode or passes the cap,
  // or queueing it would pass a memory bound (logged; the peer goes on).
  int SendRequest(uint32_t peer_token, const MessageEnvelope& envelope,
                  const MessageRecord& request, MessageRecord* response, int* timed_out,
                  uint32_t timeout_ms, uint32_t cipher_flags = 0, uint32_t compress_flags = 0,
                  int crc = 0);
  int SendResponse(uint32_t peer_token, uint32_t request_id, const MessageRecord& response,
                   uint32_t cipher_flags = 0, uint32_t compress_flags = 0, int crc = 0);
  // Closes the peer; no notice follows. Any thread.
  void ClosePeer(uint32_t peer_token);

 protected:
  // Hands a message or a notice to the owner, on the loop thread: posts it to the notify window,
  // else the notify thread. Nonzero when handed on; otherwise the message is freed here. An
  // override may answer at once with SendResponse; its class calls Stop in its destructor.
  virtual int DeliverMessage(std::unique_ptr<KslMessage> message);

 private:
  struct Peer;
  class Loop;

  std::shared_ptr<Peer> FindPeer(uint32_t token) const;
  bool Send(Peer& peer, const MessageRecord& record, uint32_t response_to, bool response_expected,
            uint32_t cipher_flags, uint32_t compress_flags, int crc, uint32_t* message_id);

  const int crc_;
  const uint32_t max_fragment_;
  CKslCodecSettings codec_;

  mutable std::mutex limits_mutex_;
  KslServerLimits limits_;

  std::mutex lifecycle_mutex_;  // Start and Stop, one at a time
  CKslListener listener_;
  std::unique_ptr<Loop> loop_;
  std::thread loop_thread_;

  mutable std::mutex peers_mutex_;
  std::unordered_map<uint32_t, std::shared_ptr<Peer>> peers_;
  std::atomic<size_t> total_bytes_{0};
  std::atomic<uint64_t> refused_peers_{0};
};
