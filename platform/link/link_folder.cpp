/*
 * Picks the folder for the endpoint sockets, creates it when missing and then inspects what is
 * really there. An existing folder with another owner or mode is refused, not repaired. Opening it
 * gives either a usable path or an empty string with the reason.
 */
#include "platform/link/link_folder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace plat {
namespace {

// Room the longest endpoint name ("/w" and ten digits) needs after the folder.
constexpr size_t kEndpointNameMax = 12;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string TempFolder() {
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : temp.string();
}

}  // namespace

std::string LinkFolderPath() {
  // A variable set to nothing counts as unset, so the next choice is tried.
  if (std::string dir = Env("VEMO_LINK_DIR"); !dir.empty()) return dir;
  if (std::string runtime = Env("XDG_RUNTIME_DIR"); !runtime.empty()) {
    return runtime + "/vemo-link";
  }
  return TempFolder() + "/vemo-link-" + std::to_string(geteuid());
}

bool PrepareLinkFolder(const std::string& path, uid_t owner, std::string* reason) {
  // On Linux sun_path has 108 bytes: a folder of 95 passes (107), one of 96 fails (108), which
  // leaves room for the closing zero.
  if (path.size() + kEndpointNameMax >= sizeof(sockaddr_un{}.sun_path)) {
    *reason = "path too long for socket addresses: " + path;
    return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) {
    chmod(path.c_str(), 0700);  // whatever the umask left
  } else if (errno != EEXIST) {
    *reason = "cannot make " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // lstat does not follow links, so a link to a proper folder still shows as a link.
  if (lstat(path.c_str(), &st) != 0) {
    *reason = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // The mode is compared under 07777, which includes setgid and sticky, so 02700 is refused as
  // well.
  if (S_ISLNK(st.st_mode)) {
    *reason = path + " is a symbolic link";
  } else if (!S_ISDIR(st.st_mode)) {
    *reason = path + " is no folder";
  } else if (st.st_uid != owner) {
    *reason = path + " belongs to uid " + std::to_string(st.st_uid);
  } else if ((st.st_mode & 07777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    *reason = path + " has mode " + mode + ", not 0700";
  } else {
    return true;
  }
  return false;
}

std::string OpenLinkFolder(std::string* reason) {
  std::string path = LinkFolderPath();
  return PrepareLinkFolder(path, geteuid(), reason) ? path : std::string();
}

std::string EndpointPath(const std::string& folder, HWND id) {
  return folder + "/w" + std::to_string(id);
}

}  // namespace plat
