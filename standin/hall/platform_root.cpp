/*
 * Lays out on disk what the client reads at startup, from the hall's settings. PreparePlatformRoot
 * works in steps that stop at the first reported failure and leave earlier results in place, so a
 * later run must cope with a root that is already there. HallIniText only builds text, and
 * WritePrivateFile puts that text on disk as the last step. The caller runs this before the web
 * host starts, which serves the web folder made here.
 */
#include "standin/hall/platform_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"
#include "platform/process/process.h"
#include "platform/sysinfo/machine_ini.h"
#include "platform/text/gbk.h"

namespace vemo_hall {
namespace {

namespace fs = std::filesystem;

// Two lower-case digits per byte, high half first: 0x1f gives 1 and 15, so "1f". Leading zeros
// stay, so the text is always twice the key's length.
std::string Hex(const HallKeyBytes& key) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : key) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Replaces the file with the text, readable by the owner only.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string* error) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, so the keys
  // are not written through one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The mode given to open counts only when the file is created; this also narrows a file left
  // from an earlier run.
  bool ok = ::fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    // write may take only part of the text: if 60 of 100 bytes go out, the next turn offers the
    // remaining 40.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // close stands before ok so that it runs after a failed write too; its own error also counts as
  // a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace

// Settings without a value leave their key out instead of writing an empty one. The password is
// written only along with a user.
std::string HallIniText(const HallSettings& s) {
  plat::IniDocument ini = plat::IniDocument::Parse("");
  const HallProxy& p = s.proxy;
  ini.Set("PROXY", "Need", std::to_string(p.need));
  if (p.sock) ini.Set("PROXY", "Sock", std::to_string(*p.sock));
  if (!p.host.empty()) ini.Set("PROXY", "Host", p.host);
  if (p.port) ini.Set("PROXY", "Port", std::to_string(*p.port));
  if (p.user) {
    ini.Set("PROXY", "User", *p.user);
    ini.Set("PROXY", "pwd", p.password);
  }
  ini.Set("KEYS", "HallKey", Hex(s.hall_key));
  ini.Set("KEYS", "GameKey", Hex(s.game_key));
  ini.Set("KEYS", "AdvertKey", Hex(s.advert_key));
  return ini.Serialize();
}

bool PreparePlatformRoot(const HallSettings& s, std::string* error) {
  // Tested before anything is created, so a refusal here leaves the disk as it was.
  const char* machine_ini = std::getenv("VEMO_MACHINE_INI");
  if (machine_ini == nullptr || *machine_ini == '\0') {
    *error =
        "VEMO_MACHINE_INI is not set: the hall writes the machine settings only to a file "
        "named there";
    return false;
  }
  std::error_code ec;
  fs::create_directories(s.root, ec);
  if (ec || !fs::is_directory(s.root)) {
    *error = "cannot make the platform root " + s.root;
    return false;
  }
  fs::create_directories(s.web_folder, ec);

  const std::string self = plat::OwnProgramPath();
  if (self.empty()) {
    *error = "cannot find the hall program's own path";
    return false;
  }
  const fs::path link = fs::path(s.root) / kHallLinkName;
  // Only a symbolic link is removed. A real file or folder of that name stays, and create_symlink
  // then fails and reports it.
  if (fs::is_symlink(fs::symlink_status(link, ec))) fs::remove(link, ec);
  fs::create_symlink(self, link, ec);
  if (ec) {
    *error = "cannot make the link " + link.string() + ": " + ec.message();
    return false;
  }
  if (!plat::WritePrivateProfileString(plat::kMachineIniSection, plat::kMachineIniExePath,
                                       plat::Utf8ToGbk(link.string()), plat::MachineIniPath())) {
    *error = "cannot write the machine settings file " + plat::GbkToUtf8(plat::MachineIniPath());
    return false;
  }
  const struct {
    const std::string& from;
    const char* folder;
    const char* what;
  } kCopies[] = {{s.characters, "Character", "the characters' pictures"},
                 {s.common_images, "common", "the shared pictures"}};
  for (const auto& copy : kCopies) {
    // An empty source means the settings name no such pictures, which is not an error.
    if (copy.from.empty()) continue;
    const fs::path pictures = fs::path(s.root) / "Share" / "Image" / copy.folder;
    fs::create_directories(pictures, ec);
    // Overwriting lets a second start copy over the first one's pictures; files no longer in the
    // source stay in the root.
    fs::copy(copy.from, pictures,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = std::string("cannot copy ") + copy.what + " from " + copy.from + ": " + ec.message();
      return false;
    }
  }
  return WritePrivateFile((fs::path(s.root) / kHallIniName).string(), HallIniText(s), error);
}

}  // namespace vemo_hall
