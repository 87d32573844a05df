// FTP upload of one file on a worker thread.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "engine/media/util/client_util.h"

#include "platform/msg/message_core.h"
#include "platform/fs/path.h"
#include "platform/process/thread_name.h"
#include "platform/text/dbcs.h"
#include "platform/transfer/ftp_store.h"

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

int Upload(const FtpUploadRequest& request) {
  plat::FtpTarget target;
  target.host = FieldString(request.server);
  target.port = request.port;
  // Remote path: folder followed directly by name, as given.
  target.path = FieldString(request.remote_folder) + FieldString(request.remote_name);
  target.user = FieldString(request.user);
  target.password = FieldString(request.password);
  FILE* file = plat::OpenFile(FieldString(request.local_file), "rb");
  if (!file) return 0;
  struct stat st {};
  const bool stored = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) &&
                      plat::FtpStoreFile(target, file, static_cast<uint64_t>(st.st_size));
  std::fclose(file);
  return stored ? 1 : 0;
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
                               std::string_view user, std::string_view password, uint32_t window,
                               uint32_t message, FtpUploadCallback on_done, uint16_t port) {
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
      plat::SetCurrentThreadName("vemo-ftp");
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
