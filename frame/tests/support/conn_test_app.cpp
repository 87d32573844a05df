/*
 * Sets up a temporary platform root: the constructor points VEMO_MACHINE_INI at a machine file
 * whose ExePath lies in that root, then writes a random 16-byte key as hex to the hall settings.
 * The destructor puts the variable back.
 */
#include "frame/tests/support/conn_test_app.h"

#include <stdlib.h>

#include "net/base/ksl_util.h"
#include "platform/ini/ini.h"
#include "platform/random/random.h"

namespace conntest {

HallRoot::HallRoot() : key_(16) {
  // Copied now, since the setenv below may invalidate getenv's pointer. A variable that was not
  // set stays empty here and is unset again at the end.
  if (const char* previous = getenv("VEMO_MACHINE_INI")) previousMachineIni_ = previous;
  root_ = dir_.Root() / "platform";
  std::filesystem::create_directories(root_);
  const std::string machine_ini = (dir_.Root() / "rvpk.ini").string();
  setenv("VEMO_MACHINE_INI", machine_ini.c_str(), 1);
  plat::WritePrivateProfileString("SYSTEM", "ExePath", (root_ / "hall").string(), machine_ini);
  plat::RandomBytes(key_.data(), key_.size());
  WriteHallSetting("KEYS", "GameKey", KeyHex());
}

HallRoot::~HallRoot() {
  if (previousMachineIni_) {
    setenv("VEMO_MACHINE_INI", previousMachineIni_->c_str(), 1);
  } else {
    unsetenv("VEMO_MACHINE_INI");
  }
}

std::string HallRoot::KeyHex() const {
  std::string hex;
  KslBytesToHex(key_.data(), key_.size(), hex);
  return hex;
}

std::string HallRoot::HallIni() const { return (root_ / "VeruRudo.ini").string(); }

void HallRoot::WriteHallSetting(const char* section, const char* key,
                                const std::string& value) const {
  plat::WritePrivateProfileString(section, key, value, HallIni());
}

}  // namespace conntest
