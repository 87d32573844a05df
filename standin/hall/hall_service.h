// The hall's window on the hall link and what it does: it launches the client, answers its
// announces, detail and sign requests, prints its leave reports, page requests and relayed
// values, and runs the commands the operator types. Every event is one printed line. All of it
// runs on the thread that calls Start, inside that thread's message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/msg/message.h"
#include "standin/hall/hall_cipher.h"
#include "standin/hall/hall_commands.h"
#include "standin/hall/hall_inbox.h"
#include "standin/hall/hall_records.h"
#include "standin/hall/hall_settings.h"

namespace vemo_hall {

// A command line for the hall's window, posted locally with a std::string payload.
inline constexpr plat::UINT kHallCommandMessage = 0x0400 + 0x60;

// How long the client's window may be gone, with no new announce, before --exit-with-client
// ends the hall; and how often it is looked at.
inline constexpr uint32_t kClientGoneGraceMs = 2000;
inline constexpr uint32_t kClientWatchMs = 100;
// How long the "late" sign mode waits before it answers.
inline constexpr uint32_t kLateSignMs = 7000;

class HallService {
 public:
  using Printer = std::function<void(const std::string& line)>;

  HallService(const HallSettings& settings, std::string web_address, Printer print);
  ~HallService();
  HallService(const HallService&) = delete;
  HallService& operator=(const HallService&) = delete;

  // Publishes the window and starts the client; false when the window could not be published.
  bool Start();
  plat::HWND Window() const { return window_; }
  // The window the records go to: the last one announced.
  plat::HWND ClientWindow() const { return client_; }

 private:
  plat::LRESULT OnMessage(plat::MSG& msg);
  void OnClientEvent(const ClientEvent& event);
  void OnCommand(const std::string& line);
  void OnSignRequest(const SignRequest& request);
  void SendSignReply(plat::HWND target, int32_t user, uint32_t cookie);
  void WatchClient();
  // Sends a WM_COPYDATA record to the window, enciphered unless told not to; prints it.
  void Send(plat::HWND to, uint32_t type, const Bytes& bytes, bool encipher = true);
  std::optional<PlayerFields> FindUser(int32_t user) const;

  HallSettings settings_;
  std::string web_address_;
  Printer print_;
  HallCipher cipher_;
  plat::HWND window_ = 0;
  plat::HWND client_ = 0;
  std::optional<uint32_t> client_gone_at_;
  std::vector<PlayerFields> joined_;  // spectators the commands added
  uintptr_t next_timer_ = 100;
};

}  // namespace vemo_hall
