/*
 * Fetches small marked texts over HTTP, one thread per download, and hands them to the window's
 * thread. The window's thread fills a record and starts the thread; that writes the body to the
 * local file, sets the done flag and posts the record's address back. The receiver can check the
 * address against the list and then take the text, which deletes the file. One stop flag, shared
 * by all the threads, ends running transfers when the list is destroyed.
 */
#include "frame/mainwnd/notify_download.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/process/thread_name.h"
#include "platform/text/dbcs.h"
#include "platform/transfer/http_get.h"

namespace {

constexpr char kMark[] = "<notify>";
// Without the terminating NUL: 8 bytes.
constexpr size_t kMarkSize = sizeof kMark - 1;

void RemoveFile(const char* gbk_path) {
  const std::string path = plat::FindExisting(gbk_path);
  if (!path.empty()) std::remove(path.c_str());
}

// The body on its way to the local file: held until its first bytes show the mark, then
// written as it comes. A file that was begun and not finished whole is removed.
class TextFile {
 public:
  TextFile(const char* gbk_path, const std::atomic<bool>& stopping)
      : path_(gbk_path), stopping_(stopping) {}
  ~TextFile() { Finish(false); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // One piece of the body; false ends the transfer.
  bool Add(const char* data, size_t size) {
    if (stopping_.load()) return false;
    // The mark may be split between pieces. With pieces of 3 and 10 bytes, the first only fills
    // head_; the second gives 5 bytes to complete the mark and its other 5 go to the file. A body
    // under 8 bytes never opens the file, so Finish returns false.
    if (head_size_ < kMarkSize) {
      const size_t take = std::min(kMarkSize - head_size_, size);
      std::memcpy(head_ + head_size_, data, take);
      head_size_ += take;
      data += take;
      size -= take;
      if (head_size_ < kMarkSize) return true;
      if (::strncasecmp(head_, kMark, kMarkSize) != 0) return false;
      file_ = plat::OpenFile(path_, "wb");
      if (!file_ || std::fwrite(head_, 1, kMarkSize, file_) != kMarkSize) return false;
    }
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
  }

  // Closes the file; true when the body came whole and the file holds it all.
  bool Finish(bool whole) {
    if (!file_) return false;
    // Read before fclose, after which the stream is gone. fclose flushes buffered bytes, so its
    // own result counts as well.
    const bool written = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (whole && written && closed) return true;
    RemoveFile(path_);
    return false;
  }

 private:
  const char* path_;
  const std::atomic<bool>& stopping_;
  char head_[kMarkSize] = {};
  size_t head_size_ = 0;
  FILE* file_ = nullptr;  // open once the mark has been seen
};

}  // namespace

CNotifyDownloads::~CNotifyDownloads() {
  // Set before the joins, so that all transfers wind down together while the first is waited for.
  stopping_.store(true);
  for (Entry& entry : entries_) {
    if (entry.thread.joinable()) entry.thread.join();
  }
}

NotifyDownload* CNotifyDownloads::Start(plat::HWND window, std::string_view host,
                                        std::string_view path, std::string_view local_file) {
  ReapFinished();
  // A list never moves its entries, so the addresses held by the thread and by the posted message
  // stay valid as more downloads are added.
  Entry& entry = entries_.emplace_back();
  NotifyDownload& record = entry.record;
  record.window = window;
  plat::CopyField(record.host, sizeof record.host, host);
  plat::CopyField(record.path, sizeof record.path, path);
  plat::CopyField(record.local_file, sizeof record.local_file, local_file);
  try {
    entry.thread = std::thread(Run, &record, &entry.finished, &stopping_);
  } catch (const std::system_error& e) {
    KslLogPrintf("notify download: not started (%s)", e.what());
    // No thread will run, so no message is posted; the caller still gets the record, with done at
    // 0.
    entry.finished.store(true);
  }
  return &record;
}

bool CNotifyDownloads::Owns(const NotifyDownload* record) const {
  // Compares addresses only, so an unknown pointer is never dereferenced.
  return std::any_of(entries_.begin(), entries_.end(),
                     [record](const Entry& entry) { return &entry.record == record; });
}

std::optional<std::string> CNotifyDownloads::TakeText(NotifyDownload* record) {
  if (!record || record->done.load() != 1 || record->error != 0) return std::nullopt;
  FILE* file = plat::OpenFile(record->local_file, "rb");
  if (!file) return std::nullopt;
  std::string text(kNotifyTextMaxBytes, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  const bool read = !std::ferror(file);
  std::fclose(file);
  RemoveFile(record->local_file);
  if (!read) return std::nullopt;
  return text;
}

void CNotifyDownloads::Run(NotifyDownload* record, std::atomic<bool>* finished,
                           const std::atomic<bool>* stopping) {
  plat::SetCurrentThreadName("vemo-notify");
  // The path begins with '/': the URL keeps the "//" after the host.
  const std::string url = std::string("http://") + record->host + "/" + record->path;
  {
    // The inner scope closes the file before the message goes out, so the receiver never opens a
    // half-written one.
    TextFile file(record->local_file, *stopping);
    const plat::HttpGetResult result =
        plat::HttpGet(url, [&file](const char* data, size_t size) { return file.Add(data, size); },
                      {.max_bytes = kNotifyTextMaxBytes});
    if (file.Finish(result.Ok())) record->done.store(1);
  }
  // Posted after a failed download too; the receiver learns the outcome from done.
  if (!stopping->load() && plat::IsWindow(record->window)) {
    plat::PostMessage(record->window, plat::WM_GAME_NOTIFY_FILE_READY, 0,
                      reinterpret_cast<plat::LPARAM>(record));
  }
  // Comes last, so a join made once this is seen has next to nothing to wait for.
  finished->store(true);
}

void CNotifyDownloads::ReapFinished() {
  for (Entry& entry : entries_) {
    if (entry.finished.load() && entry.thread.joinable()) entry.thread.join();
  }
}
