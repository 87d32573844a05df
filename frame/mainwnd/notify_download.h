// Placeholder until the downloads land.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/msg/message.h"

struct NotifyDownload;

class CNotifyDownloads {
 public:
  NotifyDownload* Start(plat::HWND /*window*/, std::string_view /*host*/, std::string_view /*path*/,
                        std::string_view /*local_file*/) {
    return nullptr;
  }
  bool Owns(const NotifyDownload* /*record*/) const { return false; }
  static std::optional<std::string> TakeText(NotifyDownload* /*record*/) { return std::nullopt; }
};
