// FTP upload of one file on a worker thread, through libcurl.
#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/media/util/client_util.h"

#include "platform/msg/message_core.h"
#include "platform/fs/path.h"
#include "platform/text/dbcs.h"

namespace {

template <size_t N>
bool CopyIfFits(char (&field)[N], std::string_view text) {
  if (text.size() >= N) return false;
  plat::CopyField(field, N, text);
  return true;
}

template <size_t N>
std::string FieldString(const char (&field)[N]) {
  return std::string(plat::FieldText(field, N));
}

// A host name or IPv4 address: nothing that could add a user, port or path to the URL.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Every byte of the remote path except unreserved ones and '/' is percent-encoded, so the
// path stays a path (GBK bytes reach the server as they are).
std::string EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int Upload(const FtpUploadRequest& request) {
  const std::string host = FieldString(request.server);
  if (!IsPlainHost(host)) return 0;
  // Remote path: folder followed directly by name, as given.
  const std::string remote = FieldString(request.remote_folder) + FieldString(request.remote_name);
  // A line break or other control byte would end the FTP command early.
  if (remote.empty() || std::any_of(remote.begin(), remote.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7F;
      })) {
    return 0;
  }
  FILE* file = plat::OpenFile(FieldString(request.local_file), "rb");
  if (!file) return 0;
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return 0;
  }

  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::fclose(file);
    return 0;
  }
  const std::string url = "ftp://" + host + "/" + EncodePath(remote);
  const std::string user = FieldString(request.user);
  const std::string password = FieldString(request.password);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(request.port));
  if (!user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");  // active mode
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // type I
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
  curl_easy_setopt(curl, CURLOPT_READDATA, file);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, 30000L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  std::fclose(file);
  return rc == CURLE_OK ? 1 : 0;
}

// One upload: the request, whether its texts fitted, and who takes the result.
struct UploadJob {
  std::unique_ptr<FtpUploadRequest> request;
  bool fits = false;
  FtpUploadCallback on_done;

  // The callback takes the result; without one, the result window gets the message with
  // the request as its payload (lParam = result). With neither, the request is freed.
  void Finish(int result) {
    request->done = 1;
    if (on_done) {
      on_done(std::move(request), result);
    } else if (request->window != 0) {
      const plat::HWND window = request->window;
      const plat::UINT message = request->message;
      plat::PostMessage(window, message, request, 0, result);
    }
  }
  void Run() { Finish(fits ? FtpUploadFile(*request) : 0); }
};

}  // namespace

int FtpUploadFile(const FtpUploadRequest& request) {
  try {
    return Upload(request);
  } catch (...) {
    return 0;
  }
}

FtpUploadThread StartFtpUpload(std::string_view local_file, std::string_view server,
                               std::string_view remote_folder, std::string_view remote_name,
                               std::string_view user, std::string_view password,
                               uint32_t window, uint32_t message, FtpUploadCallback on_done,
                               uint16_t port) {
  auto job = std::make_unique<UploadJob>();
  job->request = std::make_unique<FtpUploadRequest>();
  FtpUploadRequest& r = *job->request;
  r.window = window;
  r.message = message;
  r.port = port;
  // Longer texts are refused rather than cut: a cut name would address another file.
  job->fits = CopyIfFits(r.server, server) && CopyIfFits(r.remote_folder, remote_folder) &&
              CopyIfFits(r.remote_name, remote_name) && CopyIfFits(r.local_file, local_file) &&
              CopyIfFits(r.user, user) && CopyIfFits(r.password, password);
  job->on_done = std::move(on_done);

  UploadJob* raw = job.release();
  try {
    return FtpUploadThread(std::thread([raw] {
      std::unique_ptr<UploadJob> owned(raw);
      owned->Run();
    }));
  } catch (const std::system_error&) {
    std::unique_ptr<UploadJob> owned(raw);  // the thread never started
    owned->Finish(0);
    return {};
  }
}

FtpUploadThread& FtpUploadThread::operator=(FtpUploadThread&& other) {
  if (this != &other) {
    if (thread_.joinable()) thread_.detach();
    thread_ = std::move(other.thread_);
  }
  return *this;
}

FtpUploadThread::~FtpUploadThread() {
  if (thread_.joinable()) thread_.detach();
}

void FtpUploadThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
