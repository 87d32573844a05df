// The network library's TCP connection: one non-blocking socket, one worker thread that polls
// it (and an eventfd that stops it), the peer record, the codec parameters, and the contract
// with the owner: requests with responses matched by id, and every received message or local
// event posted as WM_KSL_MESSAGE (payload KslMessage) to the notify window, else the notify
// thread. Both ends use it: a client connects and greets, a server attaches an accepted socket
// and checks the client's greeting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "net/conn/ksl_codec_settings.h"
#include "net/conn/ksl_peer.h"
#include "net/conn/ksl_record.h"
#include "net/proxy/proxy_wait_hooks.h"
#include "net/proxy/socket_handle.h"
#include "platform/msg/message.h"

// How an open treats the first data (the first-data flag of Connect and Attach):
//  KSL_FIRST_DATA_GREETING         sends the greeting; all the peer sends is fragments.
//  KSL_FIRST_DATA_WAIT             sends none; the first data read is consumed as a sign of life,
//                                  and the open succeeds once that read is over.
//  KSL_FIRST_DATA_EXPECT_GREETING  sends none; reads exactly the peer's [u32 G][G bytes], checks
//                                  them against the given greeting and frames what follows.
// A greeting that differs fails the open; an open that does not wait for it (wait 0, expect
// mode only) reports it as KSL_REQ_SOCKET_ERROR (KSL_NOTICE_STOPPED) instead. Either way
// reading stops.
inline constexpr int KSL_FIRST_DATA_GREETING = 0;
inline constexpr int KSL_FIRST_DATA_WAIT = 1;
inline constexpr int KSL_FIRST_DATA_EXPECT_GREETING = 2;

// Bytes a receive asks for where the stream's next lengths are unknown; a receive also asks
// for the rest of a fragment whose length word is in (PeerChannel::NextReadSize).
inline constexpr uint32_t KSL_READ_SIZE = 4096;
inline constexpr uint32_t KSL_SEND_STALL_MS = 1000;  // longest wait for room in the socket

// Waits up to timeout_ms until the workers of connections destroyed by their own hooks have
// ended (they finish on their own); a program calls it before it exits. false on time-out.
bool KslWaitDetachedWorkers(uint32_t timeout_ms);

struct ConnectParams {
  int socket = -1;  // taken over by Open; -1 = make one
  plat::HWND notify_window = plat::kNoWindow;
  plat::ThreadId notify_thread = 0;
  int first_data = KSL_FIRST_DATA_GREETING;
  const void* greeting = nullptr;  // greeting text with its zero byte
  uint32_t greeting_len = 0;
  uint32_t first_data_wait_ms = 0;
  const char* host = nullptr;  // at most 31 bytes
  uint16_t port = 0;
  int connect_timeout_s = 0;
  bool already_connected = false;
};

class CKslConnection {
 public:
  // The key is copied (at most 32 bytes) and wiped when replaced or destroyed; it is never
  // logged. crc 1 puts a CRC-32 on every fragment sent; max_fragment is at most 4000.
  CKslConnection(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                 uint32_t compress_flags, int crc, uint32_t max_fragment);
  // Closes the connection first. Destroyed by its own hook, it stops, and its worker ends on
  // its own (see KslWaitDetachedWorkers).
  virtual ~CKslConnection();
  CKslConnection(const CKslConnection&) = delete;
  CKslConnection& operator=(const CKslConnection&) = delete;

  // Makes a socket, connects (refused at once, else within the time-out), then as Open.
  // 1 when open; 0 with the connection closed again.
  virtual int Connect(const char* host, uint16_t port, int connect_timeout_s,
                      plat::HWND notify_window, plat::ThreadId notify_thread, int first_data,
                      const void* greeting, uint32_t greeting_len, uint32_t first_data_wait_ms);
  // Opens on a connected socket, which the connection takes over in every case (it is closed
  // when the open fails). The time-out is not used: the socket is connected already.
  virtual int Attach(int socket, plat::HWND notify_window, plat::ThreadId notify_thread,
                     int first_data, const void* greeting, uint32_t greeting_len,
                     uint32_t first_data_wait_ms, const char* host, uint16_t port,
                     int connect_timeout_s);
  int Attach(SocketHandle socket, plat::HWND notify_window, plat::ThreadId notify_thread,
             int first_data, const void* greeting, uint32_t greeting_len,
             uint32_t first_data_wait_ms, const char* host = nullptr, uint16_t port = 0,
             int connect_timeout_s = 0);
  // Any open connection is closed first. Steps: token, connect, peer, greeting, worker, first
  // data. Any failing step closes again and answers 0.
  virtual int Open(const ConnectParams& params);
  // Stops the worker and joins it, fails every running and later send and wait, waits for
  // the senders to leave, then closes the socket; token 0, socket -1. Also ends an open that
  // another thread is running (connecting or waiting). Harmless when closed.
  virtual void Close();

  // Encodes and sends one message. With envelope.response_expected 1 it waits up to
  // timeout_ms for the response to this very request (a late answer to an earlier one is
  // never taken) and moves it into *response. 0 on failure; *timed_out is 1 when the request
  // went out whole but no response came: none in time, the connection closed meanwhile, or the
  // response was refused (past the cap, undecodable, out of order), which fails at once. It is
  // 0 after a send failure. A message past KSL_MAX_MESSAGE_SIZE is refused before anything is
  // sent. Flags 0 mean the codec defaults; crc 1 forces a CRC. host/port select the peer (none:
  // the first).
  virtual int SendRequest(const MessageEnvelope& envelope, const MessageRecord& request,
                          MessageRecord* response, int* timed_out, uint32_t timeout_ms,
                          uint32_t cipher_flags = 0, uint32_t compress_flags = 0, int crc = 0,
                          const char* host = nullptr, uint16_t port = 0);
  // Server side: sends the response to the peer's request request_id (its envelope's id).
  virtual int SendResponse(uint32_t request_id, const MessageRecord& response,
                           uint32_t cipher_flags = 0, uint32_t compress_flags = 0, int crc = 0,
                           const char* host = nullptr, uint16_t port = 0);

  int GetSocket() const { return socket_.load(); }
  uint32_t GetToken() const { return token_.load(); }
  // Replaces the token; answers the previous one.
  uint32_t SetToken(uint32_t token) { return token_.exchange(token); }
  // 1 while the socket is connected.
  virtual int IsConnected() const;
  // Defaults for later sends and for decoding what arrives. 0 for a key above 32 bytes.
  virtual int SetCodecParams(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                             uint32_t compress_flags);

  // The waits of Connect, Attach and SendRequest made on the thread that calls this (the
  // connect, the wait for the first data, a request's wait for its response) run the hooks'
  // pump at least every kWaitPumpIntervalMs; waits on other threads never run it (a pump serves
  // its own thread's messages). A pump that answers kQuit ends the wait as a failure: the open
  // fails, a request fails as timed out (*timed_out 1) and WaitEndedByQuit tells the two apart.
  // The pump must not open or close this connection. Empty hooks: every wait as without.
  void SetWaitHooks(ProxyWaitHooks hooks);
  // After a Connect, Attach or SendRequest on the hooks' thread: true when the pump's kQuit
  // ended its wait. Each of them clears it first, and so does SetWaitHooks.
  bool WaitEndedByQuit() const { return wait_quit_.load(); }

  // Received bytes and read events of the current open (0 while closed).
  uint64_t GetBytesReceived() const;
  uint64_t GetReadEvents() const;
  // How long one send waits for room in the socket before the connection counts as stalled.
  void SetSendStallTimeout(uint32_t ms) { stall_ms_.store(ms); }

 protected:
  // Hooks, all run on the worker thread. A hook must not call Open; Close from a hook only
  // stops the connection (the owner's Close finishes it), and a hook may destroy the
  // connection. OnResponseComplete must not send.
  virtual int VerifyFragment(const uint8_t* fragment, uint32_t length, PeerChannel& peer);
  virtual int ProcessFragment(const uint8_t* fragment, uint32_t length, PeerChannel& peer);
  // A complete request or notification: decoded and delivered; 0 when dropped.
  virtual int OnRequestComplete(const uint8_t* message, size_t len, PeerChannel& peer);
  // A complete response: decoded and handed to the caller waiting for its id; 0 when dropped.
  virtual int OnResponseComplete(const uint8_t* message, size_t len, PeerChannel& peer);
  // Local events: deliver a record with code 2 or 1, no data, and the notice (kind and reason;
  // a peer that closed is KSL_NOTICE_STOPPED).
  virtual int OnSocketError(const KslNotice& notice);
  virtual int OnSocketClose();
  // Takes received bytes before they reach the peer's receive buffer (nonzero = taken). The
  // bytes lie in that buffer's storage past its data: the hook leaves the buffer alone.
  virtual int FilterIncoming(PeerChannel& peer, const uint8_t* data, size_t len);
  // Hands a message to the owner: posts it to the notify window, else the notify thread.
  // Nonzero when handed on; otherwise the message is freed here.
  virtual int DeliverMessage(std::unique_ptr<KslMessage> message);

  // The codec parameters as they are now, for one message; flags 0 take the defaults.
  using CodecParams = KslCodecParams;
  void GetCodecParams(uint32_t cipher_flags, uint32_t compress_flags, CodecParams* out) const {
    codec_.Get(cipher_flags, compress_flags, out);
  }

 private:
  struct Session;
  friend class CKslSessionUse;
  enum class SendKind { kRequest, kResponse };
  class Receiver;

  struct BoundWaitHooks {
    ProxyWaitHooks hooks;
    std::thread::id thread;  // the one thread whose waits run them
  };
  // The hooks when the calling thread is theirs, else none; clears WaitEndedByQuit for them.
  std::shared_ptr<const BoundWaitHooks> TakeWaitHooks();

  int OpenSession(const std::shared_ptr<Session>& s, const ConnectParams& p,
                  const ProxyWaitHooks* hooks);
  void CloseLocked();
  void StopFromWorker();
  bool OnWorkerThread() const;
  std::shared_ptr<Session> CurrentSession() const;

  bool ConnectSocket(Session& s, const ConnectParams& p, const ProxyWaitHooks* hooks);
  bool SendRaw(Session& s, const void* data, uint32_t len);
  bool WaitFirstData(Session& s, uint32_t wait_ms, const ProxyWaitHooks* hooks);

  static void ThreadMain(CKslConnection* self, std::shared_ptr<Session> s);
  bool OnSocketRead(Session& s, std::vector<uint8_t>& block);
  bool HandleReceived(Session& s, PeerChannel& peer);
  int TakeFirstData(Session& s, PeerChannel& peer);

  bool SendMessage(Session& s, PeerChannel& peer, const MessageRecord& record, SendKind kind,
                   bool response_expected, uint32_t response_to, uint32_t cipher_flags,
                   uint32_t compress_flags, int crc, uint32_t* message_id);
  void BreakConnection(Session& s);
  int PostLocalEvent(uint32_t code, const KslNotice& notice);

  const int crc_;
  const uint32_t max_fragment_;
  std::atomic<uint32_t> stall_ms_{KSL_SEND_STALL_MS};

  CKslCodecSettings codec_;

  std::atomic<int> socket_{-1};
  std::atomic<uint32_t> token_{0};
  std::atomic<plat::HWND> notify_window_{plat::kNoWindow};
  std::atomic<plat::ThreadId> notify_thread_{0};

  mutable std::mutex hooks_mutex_;
  std::shared_ptr<const BoundWaitHooks> wait_hooks_;
  std::atomic<bool> wait_quit_{false};

  std::mutex lifecycle_mutex_;  // Open and Close, one at a time
  std::atomic<uint64_t> close_requests_{0};
  mutable std::mutex session_mutex_;
  std::shared_ptr<Session> session_;  // the open connection, for senders
  std::shared_ptr<Session> opening_;  // an open in progress, for Close to stop
};
