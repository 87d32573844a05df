// Client utilities: an FTP upload on a worker thread, GBK-safe shortening of a text to a
// field width with "..", and the main window's flash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

// Handed from the caller to the worker thread and on to whoever takes the result.
struct FtpUploadRequest {
  uint32_t window = 0;   // window that receives the result, or 0
  uint32_t message = 0;  // its message number
  uint32_t done = 0;     // 1 once the transfer is over
  char server[64] = {};
  char remote_folder[260] = {};
  char remote_name[260] = {};
  char local_file[260] = {};
  char user[32] = {};
  char password[32] = {};
  uint16_t port = 21;
};

inline constexpr uint16_t kFtpDefaultPort = 21;

// Called on the worker thread when the upload is over; it owns the request from then on.
// result is 1 when the file was stored on the server, else 0. Without a callback the result is
// posted to the request's window (payload: the request, lParam: the result).
using FtpUploadCallback =
    std::function<void(std::unique_ptr<FtpUploadRequest> request, int result)>;

// The worker of one upload. Join() waits for it; dropping the handle lets it run on.
class FtpUploadThread {
 public:
  FtpUploadThread() = default;
  explicit FtpUploadThread(std::thread t) : thread_(std::move(t)) {}
  FtpUploadThread(FtpUploadThread&&) = default;
  FtpUploadThread& operator=(FtpUploadThread&& other);
  ~FtpUploadThread();

  bool Joinable() const { return thread_.joinable(); }
  void Join();

 private:
  std::thread thread_;
};

// Copies the texts into a new request and uploads it on a worker thread (texts too long for
// their fields refuse the upload: result 0). The remote path is folder + name as given.
FtpUploadThread StartFtpUpload(std::string_view local_file, std::string_view server,
                               std::string_view remote_folder, std::string_view remote_name,
                               std::string_view user, std::string_view password, uint32_t window,
                               uint32_t message, FtpUploadCallback on_done,
                               uint16_t port = kFtpDefaultPort);

// Stores the local file on the server in binary, active mode; 1 on success, else 0. Never throws.
int FtpUploadFile(const FtpUploadRequest& request);

// Copies src into dst of n bytes: whole when it fits with its terminator, else shortened to
// exactly n bytes ending in ".." (or "." after a two-byte character filling the last places).
// Always terminated inside n bytes and never ends in half a character; nothing when n is 0.
void TruncateDbcsText(const char* src, char* dst, size_t n);

// Flashes the application's main window once when it lacks the keyboard focus (the user is
// in another window); nothing when it has the focus or there is no main window.
void FlashMainWndIfInactive();
