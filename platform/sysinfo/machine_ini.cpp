/*
 * Works out the path of the machine settings file and returns it in GBK. MachineIniPath tries the
 * named file first, then the configuration folder, then the home folder, and treats an empty
 * variable like an unset one. Folders are made only for the latter two, before the conversion,
 * because mkdir gets the unconverted path.
 */
#include "platform/sysinfo/machine_ini.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/text/gbk.h"

namespace plat {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr) {
    // pw_dir points into the local buffer, so it is copied into the returned string before the
    // buffer goes away.
    return found->pw_dir;
  }
  return "";
}

// Makes each missing level of the folder; an existing one is fine.
void MakeFolders(const std::string& folder) {
  // Starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0700);
  }
}

}  // namespace

std::string MachineIniPath() {
  if (std::string named = Environment("VEMO_MACHINE_INI"); !named.empty()) {
    return Utf8ToGbk(named);
  }
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') {
    const std::string home = HomeFolder();
    if (home.empty()) return "";
    config = home + "/.config";
  }
  const std::string folder = config + "/vemo";
  MakeFolders(folder);
  return Utf8ToGbk(folder + "/rvpk.ini");
}

}  // namespace plat
