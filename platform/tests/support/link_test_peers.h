// Test ends of the hall link (platform/link/): a link folder of the test's own, a raw
// connection to a published window, and a window of "another process" that a thread of the
// test serves on an endpoint of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/link/link_frame.h"
#include "platform/msg/window_handle.h"
#include "platform/time/chrono.h"

namespace testsupport {

inline constexpr auto kLinkWait = std::chrono::seconds(10);  // only a broken link waits so long

// Points VEMO_LINK_DIR at a folder inside a fresh temporary folder while it lives; the link
// makes the folder itself. Construct it before any thread uses the link.
class TempLinkFolder {
 public:
  TempLinkFolder();
  ~TempLinkFolder();
  TempLinkFolder(const TempLinkFolder&) = delete;
  TempLinkFolder& operator=(const TempLinkFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }  // holds the folder
  std::string folder() const { return (root_ / "link").string(); }
  std::string EndpointOf(plat::HWND id) const;

 private:
  std::filesystem::path root_;
  std::optional<std::string> previous_;
};

// A frame as a test writes it.
std::vector<uint8_t> LinkFrameBytes(plat::LinkFrameKind kind, plat::HWND target, uint32_t message,
                                    uint32_t wparam = 0, uint32_t lparam = 0,
                                    uint32_t data_type = 0, std::string_view data = {},
                                    uint32_t sequence = 0);

// A connection of the test to a published window's endpoint; frames go out as given.
class RawLinkPeer {
 public:
  explicit RawLinkPeer(const std::string& endpoint);
  ~RawLinkPeer();
  RawLinkPeer(const RawLinkPeer&) = delete;
  RawLinkPeer& operator=(const RawLinkPeer&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False once the link has closed the connection.
  bool Send(std::span<const uint8_t> bytes);
  // The next frame received, or nothing on time-out or when the link hung up.
  std::optional<plat::LinkFrame> ReceiveAnswer(std::chrono::milliseconds timeout = kLinkWait);
  // Whether the link hung up within the time-out.
  [[nodiscard]] bool WaitClosed(std::chrono::milliseconds timeout = kLinkWait);

 private:
  int fd_ = -1;
  std::vector<uint8_t> received_;
};

// A frame the fake window received, its data copied.
struct FakeLinkFrame {
  plat::LinkFrameKind kind{};
  uint32_t sequence = 0, target = 0, sender = 0, message = 0, wparam = 0, lparam = 0;
  uint32_t data_type = 0;
  std::string data;
  int connection = 0;  // counts the connections the window accepted, from 1
};

// What the fake window does with a received frame: the answers it writes back, and whether
// it then hangs up the connection.
struct FakeLinkReply {
  std::vector<plat::LinkFrame> answers;
  bool hang_up = false;
};
using FakeLinkPolicy = std::function<FakeLinkReply(const FakeLinkFrame& frame)>;

// Answers a send with "handled", nothing else.
FakeLinkReply AnswerSends(const FakeLinkFrame& frame);
plat::LinkFrame AnswerTo(const FakeLinkFrame& frame, bool handled = true);

// A window of another process at a chosen id: an endpoint in the link folder served by a
// thread of its own. The endpoint's file is removed at the end.
class FakeLinkWindow {
 public:
  FakeLinkWindow(const TempLinkFolder& folder, plat::HWND id, FakeLinkPolicy policy = AnswerSends);
  ~FakeLinkWindow();
  FakeLinkWindow(const FakeLinkWindow&) = delete;
  FakeLinkWindow& operator=(const FakeLinkWindow&) = delete;

  plat::HWND id() const { return id_; }
  // The frames received, each listed once its answers were written (and its connection hung
  // up when the policy said so).
  std::vector<FakeLinkFrame> Frames() const;
  [[nodiscard]] bool WaitForFrames(size_t count) const;

 private:
  void Serve();

  plat::HWND id_;
  std::string path_;
  FakeLinkPolicy policy_;
  int listen_fd_ = -1;
  int stop_fd_ = -1;
  mutable std::mutex lock_;
  std::vector<FakeLinkFrame> frames_;
  std::thread thread_;
};

// Descriptors this process has open.
size_t OpenDescriptorCount();

}  // namespace testsupport
