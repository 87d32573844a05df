// Helpers of the connection tests: a random channel key, a thread that keeps what connections
// post to it, and a scripted raw peer that speaks the wire protocol byte by byte.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_util.h"
#include "net/conn/ksl_connection.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_record.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "platform/msg/message_core.h"
#include "platform/random/random.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/chrono.h"

namespace conn_test {

using testsupport::WaitUntil;

inline constexpr uint32_t kCipher = KSL_CODEC_AES;
inline constexpr uint32_t kMaxFragment = 4000;
inline constexpr int kWaitMs = 5000;  // upper bound of every wait that should succeed
inline constexpr std::chrono::milliseconds kWait{kWaitMs};

inline std::vector<uint8_t> RandomKey() {
  std::vector<uint8_t> key(16);
  EXPECT_TRUE(plat::RandomBytes(key.data(), key.size()));
  return key;
}

inline std::vector<uint8_t> RandomBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  if (n > 0) {
    EXPECT_TRUE(plat::RandomBytes(bytes.data(), n));
  }
  return bytes;
}

inline std::vector<uint8_t> Bytes(const MessageRecord& record) {
  std::span<const uint8_t> b = record.Bytes();
  return {b.begin(), b.end()};
}

inline MessageEnvelope WantsReply(bool wants) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  envelope.response_expected = wants ? 1 : 0;
  return envelope;
}

// The client's greeting as a connection sends it.
inline const char* Greeting() { return KSL_GREETING_TEXT; }

// Entries of a /proc/self folder: open descriptors, running threads.
inline size_t CountEntries(const char* folder) {
  size_t n = 0;
  if (DIR* dir = ::opendir(folder)) {
    while (dirent* e = ::readdir(dir)) {
      if (e->d_name[0] != '.') ++n;
    }
    ::closedir(dir);
  }
  return n;
}

// A thread with a message queue and a window that keeps every WM_KSL_MESSAGE it receives.
class MessageCollector {
 public:
  MessageCollector() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return thread_id_ != 0; });
  }
  ~MessageCollector() {
    plat::PostThreadMessage(thread_id_, kQuit, 0, 0);
    thread_.join();
  }

  plat::ThreadId thread_id() const { return thread_id_; }
  plat::HWND window() const { return window_; }

  // Waits until at least n messages are there; answers how many are.
  size_t WaitFor(size_t n, int timeout_ms = kWaitMs) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                 [&] { return messages_.size() >= n; });
    return messages_.size();
  }
  // Lets a moment pass for anything still on its way, then answers the count.
  size_t SettledCount(int quiet_ms = 100) {
    std::this_thread::sleep_for(std::chrono::milliseconds(quiet_ms));
    std::lock_guard lock(mutex_);
    return messages_.size();
  }
  std::vector<KslMessage> Take() {
    std::lock_guard lock(mutex_);
    return std::move(messages_);
  }
  std::vector<uint32_t> Codes() {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> codes;
    for (const KslMessage& m : messages_) codes.push_back(m.record.Code());
    return codes;
  }
  // Messages posted to the window rather than the thread.
  size_t WindowCount() {
    std::lock_guard lock(mutex_);
    return window_count_;
  }

 private:
  static constexpr plat::UINT kQuit = plat::WM_USER + 77;

  void Run() {
    plat::MSG msg;
    plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);  // makes the queue
    plat::HWND window = plat::CreateWindow([this](plat::MSG& m) -> plat::LRESULT {
      if (m.message == plat::WM_KSL_MESSAGE) Keep(m, true);
      return 0;
    });
    {
      std::lock_guard lock(mutex_);
      window_ = window;
      thread_id_ = plat::GetCurrentThreadId();
    }
    cv_.notify_all();
    while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
      if (msg.message == kQuit) {
        plat::DestroyWindow(window);
        plat::PostQuitMessage(0);
      } else if (msg.hwnd == plat::kNoWindow && msg.message == plat::WM_KSL_MESSAGE) {
        Keep(msg, false);
      } else {
        plat::DispatchMessage(msg);
      }
    }
  }

  void Keep(plat::MSG& msg, bool via_window) {
    std::unique_ptr<KslMessage> payload = plat::TakePayload<KslMessage>(msg);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(msg.wParam, payload->envelope.token);
    EXPECT_EQ(static_cast<uint32_t>(msg.lParam), payload->record.Code());
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(*payload));
    if (via_window) ++window_count_;
    cv_.notify_all();
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  plat::ThreadId thread_id_ = 0;
  plat::HWND window_ = plat::kNoWindow;
  std::vector<KslMessage> messages_;
  size_t window_count_ = 0;
};

// A plain blocking-style connect to a loopback port, for raw peers.
inline SocketHandle ConnectRaw(uint16_t port) {
  SocketHandle fd(KslCreateSocket());
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (KslConnectWithin(fd.get(), addr, kWaitMs, -1) != 0) return {};
  return fd;
}

// One end of a connection driven by the test: reads and writes exact wire bytes, using the
// framing layer to build and take apart fragments.
class RawPeer {
 public:
  struct Message {
    MessageEnvelope envelope{};
    MessageHead head{};
    std::vector<uint8_t> data;
  };

  RawPeer(SocketHandle fd, std::span<const uint8_t> key)
      : fd_(std::move(fd)), key_(key.begin(), key.end()) {}

  int fd() const { return fd_.get(); }
  void Close() { fd_.reset(); }

  bool ReadExact(void* out, size_t n, int timeout_ms = kWaitMs) {
    auto* p = static_cast<uint8_t*>(out);
    size_t got = 0;
    while (got < n) {
      if (KslWaitFd(fd(), POLLIN, -1, timeout_ms) != KslWait::kReady) return false;
      long r = KslReceive(fd(), p + got, n - got);
      if (r == 0 || r == -2) return false;
      if (r > 0) got += static_cast<size_t>(r);
    }
    return true;
  }

  bool ExpectGreeting() {
    uint8_t bytes[4 + KSL_GREETING_LENGTH];
    if (!ReadExact(bytes, sizeof bytes)) return false;
    uint32_t len;
    std::memcpy(&len, bytes, 4);
    return len == KSL_GREETING_LENGTH &&
           std::memcmp(bytes + 4, KSL_GREETING_TEXT, KSL_GREETING_LENGTH) == 0;
  }

  // Reads fragments until one message is complete and decodes it.
  std::optional<Message> ReadMessage(int timeout_ms = kWaitMs) {
    Sink sink;
    while (!sink.done) {
      uint32_t length;
      if (!ReadExact(&length, 4, timeout_ms)) return std::nullopt;
      std::vector<uint8_t> fragment(4 + length);
      std::memcpy(fragment.data(), &length, 4);
      if (!ReadExact(fragment.data() + 4, length, timeout_ms)) return std::nullopt;
      EXPECT_TRUE(KslVerifyFragment(fragment.data(), length, kMaxFragment));
      if (!framing_->ProcessFragment(fragment.data(), length, EnvelopeSource{fd(), 0}, sink)) {
        return std::nullopt;
      }
    }
    CPacketCodec codec(key_, 128, kCipher, 0);
    Message m;
    CKslBuffer body;
    const uint8_t* data = nullptr;
    uint32_t data_len = 0;
    if (!KslUnpackMessage(sink.message.data(), sink.message.size(), codec, kMaxFragment,
                          &m.envelope, &m.head, body, &data, &data_len)) {
      return std::nullopt;
    }
    m.data.assign(data, data + data_len);
    return m;
  }

  // Wire bytes of a request or notification (a new message id each; with wants_reply it asks
  // for a response), or of the response to request_id when that is nonzero.
  std::vector<uint8_t> Encode(uint32_t code, std::span<const uint8_t> data, uint32_t request_id = 0,
                              bool crc = true, bool wants_reply = false) {
    CPacketCodec codec(key_, 128, kCipher, 0);
    MessageHead head{};
    head.code = code;
    CKslBuffer chunks;
    EXPECT_TRUE(KslPackMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec,
                               kMaxFragment, chunks));
    return Frame(chunks, request_id, crc, wants_reply);
  }

  // Fragments of a chunk list made by the test.
  std::vector<uint8_t> Frame(const CKslBuffer& chunks, uint32_t request_id, bool crc = true,
                             bool wants_reply = false) {
    CKslBuffer wire;
    if (request_id == 0) {
      EXPECT_TRUE(framing_->EncodeChunks(chunks, wants_reply, crc, wire));
    } else {
      EXPECT_TRUE(framing_->SendResponseChunks(
          chunks, request_id, [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& h) {
            return KslBuildFragment(chunk, n, h, crc, wire);
          }));
    }
    return {wire.GetAt(0), wire.GetAt(0) + wire.GetSize()};
  }

  // Writes the bytes whole, or `per_write` bytes per write.
  bool Write(std::span<const uint8_t> bytes, size_t per_write = 0) {
    size_t step = per_write == 0 ? bytes.size() : per_write;
    for (size_t off = 0; off < bytes.size(); off += step) {
      size_t n = std::min(step, bytes.size() - off);
      if (KslSendAll(fd(), bytes.data() + off, n, -1, kWaitMs) != n) return false;
    }
    return true;
  }
  bool Send(uint32_t code, std::span<const uint8_t> data, uint32_t request_id = 0) {
    return Write(Encode(code, data, request_id));
  }
  // The client's greeting, as a raw client sends it.
  bool Greet() {
    CKslBuffer raw;
    return KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, raw) &&
           Write({raw.GetAt(0), raw.GetSize()});
  }
  // True once the other end has closed: the next read finds the end of the stream.
  bool ClosedWithin(int timeout_ms) {
    uint8_t byte;
    for (;;) {
      const KslWait w = KslWaitFd(fd(), POLLIN, -1, timeout_ms);
      if (w == KslWait::kError) return true;  // reset
      if (w != KslWait::kReady) return false;
      const long r = KslReceive(fd(), &byte, 1);
      if (r == 0 || r == -2) return true;
    }
  }

 private:
  struct Sink : CMessageSink {
    void OnRequestComplete(const uint8_t* m, size_t len) override { Keep(m, len); }
    void OnResponseComplete(const uint8_t* m, size_t len) override { Keep(m, len); }
    void Keep(const uint8_t* m, size_t len) {
      message.assign(m, m + len);
      done = true;
    }
    std::vector<uint8_t> message;
    bool done = false;
  };

  SocketHandle fd_;
  std::vector<uint8_t> key_;
  std::unique_ptr<CPeerFraming> framing_ = std::make_unique<CPeerFraming>();  // movable peer
};

// A loopback listener for the tests' servers.
class Loopback {
 public:
  explicit Loopback(int backlog = 64) { EXPECT_TRUE(listener_.Listen("127.0.0.1", 0, backlog)); }
  uint16_t port() const { return listener_.GetPort(); }
  SocketHandle Accept(int timeout_ms = kWaitMs) { return listener_.Accept(timeout_ms); }
  CKslListener& listener() { return listener_; }

 private:
  CKslListener listener_;
};

// A listener that never accepts and whose queue is full drops new connection attempts, so a
// connect to it can only run into its time-out.
class FullListener {
 public:
  FullListener() {
    EXPECT_TRUE(listener_.Listen("127.0.0.1", 0, 0));
    sockaddr_in addr{};
    EXPECT_TRUE(KslMakeSockAddr("127.0.0.1", listener_.GetPort(), &addr));
    for (int i = 0; i < 16 && !full_; ++i) {
      SocketHandle fd(KslCreateSocket());
      full_ = KslConnectWithin(fd.get(), addr, 200, -1) == ETIMEDOUT;
      fillers_.push_back(std::move(fd));
    }
  }
  bool full() const { return full_; }
  uint16_t port() const { return listener_.GetPort(); }

 private:
  CKslListener listener_;
  std::vector<SocketHandle> fillers_;
  bool full_ = false;
};

}  // namespace conn_test
