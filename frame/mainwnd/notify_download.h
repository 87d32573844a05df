// The main window's notify-text downloads. Each runs on a thread of its own, which fetches
// "http://<host>/<path>" into a local file and then posts WM_GAME_NOTIFY_FILE_READY to the
// window with the record's address as lParam. A text is kept only when its first bytes are
// "<notify>" in any case and it fits in kNotifyTextMaxBytes; nothing else leaves a file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/msg/window_handle.h"

inline constexpr size_t kNotifyTextMaxBytes = 64 * 1024;

// One download, shared by the window's thread and the download's. The download thread only
// sets the done flag; the rest is filled before it starts.
struct NotifyDownload {
  plat::HWND window = plat::kNoWindow;  // told when the download is over
  int32_t error = 0;
  std::atomic<int32_t> done{0};  // 1 once the local file holds the whole text
  char host[64] = {};            // "name" or "name:port"
  char path[260] = {};           // begins with '/'
  char local_file[260] = {};     // GBK path in the program's style
};

// The downloads one window started. Used by the window's thread only.
class CNotifyDownloads {
 public:
  CNotifyDownloads() = default;
  // Waits for every download thread, then frees the records. A download still running stops
  // at its next piece of the body, leaves no file and posts nothing.
  ~CNotifyDownloads();
  CNotifyDownloads(const CNotifyDownloads&) = delete;
  CNotifyDownloads& operator=(const CNotifyDownloads&) = delete;

  // A new record, kept until the list is destroyed, and a thread that downloads it. Texts
  // longer than their fields are cut on a character boundary.
  NotifyDownload* Start(plat::HWND window, std::string_view host, std::string_view path,
                        std::string_view local_file);
  // The record is one this list started (a posted address is checked with it).
  bool Owns(const NotifyDownload* record) const;

  // When the record's file is complete: its text (at most kNotifyTextMaxBytes), the file
  // deleted. nullopt when the download failed or the file cannot be read.
  static std::optional<std::string> TakeText(NotifyDownload* record);

 private:
  struct Entry {
    NotifyDownload record;
    std::atomic<bool> finished{false};  // the thread has done all it does
    std::thread thread;
  };

  static void Run(NotifyDownload* record, std::atomic<bool>* finished,
                  const std::atomic<bool>* stopping);
  // Joins the threads that have finished.
  void ReapFinished();

  std::list<Entry> entries_;
  std::atomic<bool> stopping_{false};
};
