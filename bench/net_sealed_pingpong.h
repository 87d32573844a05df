// A round-trip baseline doing what a connection's request cannot avoid: raw TCP frames whose
// bytes are enciphered with AES-128-ECB (one EVP context per direction, keyed once) and
// checked with crc32 on both ends, read by a worker thread on each side, the client's worker
// handing the answer to the waiting caller through a mutex and condition variable.
// With a Framing it also does what the fragment protocol fixes: receives sized as the
// connection sizes them (the read size, plus the rest of a fragment begun) and one crc32 per
// fragment's worth of bytes.
#pragma once

#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/net_loopback_echo.h"
#include "bench/net_raw_socket.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_socket.h"

class SealedPingPong {
 public:
  struct Framing {
    size_t read_size;  // bytes asked of one receive beyond the rest of a fragment begun
    size_t crc_piece;  // bytes covered by one crc32: a fragment's worth
  };

  SealedPingPong() : SealedPingPong(Framing{SIZE_MAX, SIZE_MAX}) {}
  explicit SealedPingPong(Framing framing) : framing_(framing) {
    listener_.Listen("127.0.0.1", 0);
    client_ = bench_loopback::ConnectLoopback(listener_.GetPort());
    server_ = listener_.Accept(5000);
    MakeBlocking(client_);
    MakeBlocking(server_.get());
    echo_ = std::thread([this] { Echo(); });
    reader_ = std::thread([this] { Read(); });
  }
  ~SealedPingPong() {
    ::shutdown(client_, SHUT_RDWR);
    echo_.join();
    reader_.join();
    ::close(client_);
  }

  // One request of `size` bytes and its answer of the same size; false on a failure.
  bool RoundTrip(const uint8_t* data, size_t size) {
    if (!SendSealed(client_, send_cipher_, data, size, out_, framing_)) return false;
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return answers_ > 0 || failed_; });
    if (failed_) return false;
    --answers_;
    return true;
  }

 private:
  struct Cipher {
    explicit Cipher(int encrypt) : ctx(EVP_CIPHER_CTX_new()) {
      static const uint8_t kKey[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
      EVP_CipherInit_ex2(ctx, EVP_aes_128_ecb(), kKey, nullptr, encrypt, nullptr);
      EVP_CIPHER_CTX_set_padding(ctx, 0);
    }
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
    void Run(const uint8_t* in, size_t n, uint8_t* out) {
      int len = 0;
      EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(n));
    }
    EVP_CIPHER_CTX* ctx;
  };

  // The sum of the crc32 of each piece of the bytes.
  static uint32_t PieceCrcs(const uint8_t* p, size_t n, size_t piece) {
    uint32_t sum = 0;
    for (size_t at = 0; at < n; at += piece) {
      sum += static_cast<uint32_t>(crc32_z(0, p + at, std::min(piece, n - at)));
    }
    return sum;
  }

  static bool ReadAllIn(int fd, uint8_t* p, size_t n, const Framing& framing) {
    for (size_t at = 0; at < n;) {
      const size_t left = n - at;
      const size_t begun = at % framing.crc_piece;  // bytes of the fragment now being read
      const size_t rest = std::min(left, begun == 0 ? 0 : framing.crc_piece - begun);
      const size_t want = rest + std::min(framing.read_size, left - rest);
      if (!ReadAll(fd, p + at, want)) return false;
      at += want;
    }
    return true;
  }

  // Frame: [u32 length][u32 crc][length bytes of cipher text, whole blocks].
  static bool SendSealed(int fd, Cipher& cipher, const uint8_t* data, size_t size,
                         std::vector<uint8_t>& frame, const Framing& framing) {
    const size_t sealed = size - size % 16 + 16;
    frame.assign(8 + sealed, 0);
    std::memcpy(frame.data() + 8, data, size);
    cipher.Run(frame.data() + 8, sealed, frame.data() + 8);
    const uint32_t words[2] = {static_cast<uint32_t>(sealed),
                               PieceCrcs(frame.data() + 8, sealed, framing.crc_piece)};
    std::memcpy(frame.data(), words, sizeof words);
    return WriteAll(fd, frame.data(), frame.size());
  }

  static bool ReceiveSealed(int fd, Cipher& cipher, std::vector<uint8_t>& frame,
                            std::vector<uint8_t>& plain, const Framing& framing) {
    uint32_t words[2];
    if (!ReadAll(fd, reinterpret_cast<uint8_t*>(words), sizeof words)) return false;
    frame.resize(words[0]);
    plain.resize(words[0]);
    if (!ReadAllIn(fd, frame.data(), frame.size(), framing) ||
        PieceCrcs(frame.data(), frame.size(), framing.crc_piece) != words[1]) {
      return false;
    }
    cipher.Run(frame.data(), frame.size(), plain.data());
    return true;
  }

  void Echo() {
    Cipher decrypt(0), encrypt(1);
    std::vector<uint8_t> frame, plain, out;
    while (ReceiveSealed(server_.get(), decrypt, frame, plain, framing_) &&
           SendSealed(server_.get(), encrypt, plain.data(), plain.size() - 16, out, framing_)) {
    }
  }

  void Read() {
    Cipher decrypt(0);
    std::vector<uint8_t> frame, plain;
    while (ReceiveSealed(client_, decrypt, frame, plain, framing_)) {
      {
        std::lock_guard lock(mutex_);
        ++answers_;
      }
      answered_.notify_one();
    }
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    answered_.notify_one();
  }

  Framing framing_;
  CKslListener listener_;
  SocketHandle server_;
  int client_ = -1;
  Cipher send_cipher_{1};
  std::vector<uint8_t> out_;
  std::mutex mutex_;
  std::condition_variable answered_;
  int answers_ = 0;
  bool failed_ = false;
  std::thread echo_;
  std::thread reader_;
};
