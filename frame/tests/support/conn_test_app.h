// Fixtures of the connection's tests: a platform root whose hall settings hold a random
// connection key, and an application with a game connection, a notification handler and its
// start and table-state blocks.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/conn/game_connection.h"
#include "frame/notify/notify_handler.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/tests/support/temp_program_dir.h"

namespace conntest {

// A program folder and the machine settings of a platform root in it, named by
// VEMO_MACHINE_INI while this lives; the hall settings there hold a random "GameKey".
class HallRoot {
 public:
  HallRoot();
  ~HallRoot();
  HallRoot(const HallRoot&) = delete;
  HallRoot& operator=(const HallRoot&) = delete;

  const std::vector<uint8_t>& key() const { return key_; }
  std::string KeyHex() const;
  // The hall's settings file (GBK path).
  std::string HallIni() const;
  void WriteHallSetting(const char* section, const char* key, const std::string& value) const;

 private:
  testsupport::TempProgramDir dir_;
  std::filesystem::path root_;
  std::vector<uint8_t> key_;
  std::optional<std::string> previousMachineIni_;
};

class ConnTestApp : public TestApp {
 public:
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &notify; }
  void* GetStartInfo() override { return startInfo.data(); }
  void* GetTableState() override { return tableState.data(); }
  using CPlatformApp::ReportLeave;

  CNotifyHandler notify;
  std::array<uint8_t, kStartInfoSize> startInfo{};
  std::array<uint8_t, kTableStateSize> tableState{};
  CGameConnection connection;  // last: closed before the rest goes
};

}  // namespace conntest
