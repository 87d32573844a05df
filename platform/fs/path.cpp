/*
 * Translates GBK paths to file-system paths, finds names whose case differs from the disk, and
 * keeps the program and writable folders. OpenFile builds on FindExisting, which builds on
 * ToFsPath. The two folders live in one process-wide Dirs, worked out together at the first query
 * of either and then reused, under its mutex.
 */
#include "platform/fs/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace plat {
namespace {

bool Exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

struct Dirs {
  std::mutex mutex;
  std::string program;
  std::string writable;
  bool ready = false;
};

Dirs& TheDirs() {
  static Dirs dirs;
  return dirs;
}

std::string ExecutableFolderUtf8() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

std::string UserDataFolderUtf8() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  std::string dir = WithSlash(base) + "vemo/";
  // Create each level; an existing folder is fine.
  for (size_t i = 1; i < dir.size(); ++i) {
    // Starting at 1 skips the root's slash. The trailing slash added above makes the last folder a
    // level too: "/tmp/vemo/" creates "/tmp", then "/tmp/vemo".
    if (dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0700);
  }
  return dir;
}

// VEMO_PROGRAM_DIR when set (a relative one taken from the current folder), else the
// executable's folder.
std::string ProgramFolderUtf8() {
  const char* named = std::getenv("VEMO_PROGRAM_DIR");
  if (!named || !*named) return ExecutableFolderUtf8();
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(named, ignored);
  return WithSlash(absolute.empty() ? named : absolute.string());
}

// The caller holds d.mutex.
void EnsureDirs(Dirs& d) {
  if (d.ready) return;
  std::string prog = ProgramFolderUtf8();
  d.program = Utf8ToGbk(prog);
  d.writable = ::access(prog.c_str(), W_OK) == 0 ? d.program : Utf8ToGbk(UserDataFolderUtf8());
  d.ready = true;
}

}  // namespace

std::string ToFsPath(std::string_view gbk_path) {
  std::string slashed(gbk_path);
  for (size_t i = 0; i < slashed.size(); ++i) {
    // The byte after a lead byte is skipped unseen, because a trail byte may have the value of
    // '\\'. This has to happen on the GBK bytes, before the conversion.
    if (IsDbcsLead(static_cast<unsigned char>(slashed[i]))) {
      ++i;
    } else if (slashed[i] == '\\') {
      slashed[i] = '/';
    }
  }
  return GbkToUtf8(slashed);
}

std::string FindExisting(std::string_view gbk_path) {
  std::string path = ToFsPath(gbk_path);
  if (path.empty()) return "";
  if (Exists(path)) return path;
  // Walk the components, matching each without regard to case.
  std::string found = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  // After the last component pos is path.size() + 1, which ends the loop. Empty parts, from
  // doubled or trailing slashes, are skipped.
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string candidate = found + part;
    // A component that exists as written is taken as it is. Only a missing one is searched for in
    // the folder found so far, and the first match in readdir's order wins.
    if (!Exists(candidate)) {
      DIR* dir = ::opendir(found.empty() ? "." : found.c_str());
      if (!dir) return "";
      std::string match;
      while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
          match = e->d_name;
          break;
        }
      }
      ::closedir(dir);
      if (match.empty()) return "";
      candidate = found + match;
    }
    // The slash is put back only where the path had one, so "a/B" gives a result without a
    // trailing slash, which OpenFile relies on when it appends the file name.
    found = end < path.size() ? candidate + "/" : candidate;
  }
  return found;
}

FILE* OpenFile(std::string_view gbk_path, const char* mode) {
  if (gbk_path.empty() || !mode) return nullptr;
  std::string path = FindExisting(gbk_path);
  if (path.empty()) {
    // Only the first letter counts, so "r+" also needs an existing file.
    if (mode[0] == 'r') return nullptr;
    // A new file: its folder may still be named in another case.
    path = ToFsPath(gbk_path);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      std::string folder = FindExisting(Utf8ToGbk(path.substr(0, slash)));
      // substr(slash) keeps the slash: folder "/x/Skins" and path "/x/skins/new.txt" give
      // "/x/Skins/new.txt". When no folder matches, the path stays as given.
      if (!folder.empty()) path = folder + path.substr(slash);
    }
  }
  return std::fopen(path.c_str(), mode);
}

const std::string& ProgramDir() {
  Dirs& d = TheDirs();
  std::lock_guard lock(d.mutex);
  EnsureDirs(d);
  return d.program;
}

const std::string& WritableDir() {
  Dirs& d = TheDirs();
  std::lock_guard lock(d.mutex);
  EnsureDirs(d);
  return d.writable;
}

void ForgetProgramDirForTesting() {
  Dirs& d = TheDirs();
  std::lock_guard lock(d.mutex);
  // Clearing the flag is enough, since EnsureDirs overwrites both strings.
  d.ready = false;
}

void SetProgramDirForTesting(std::string gbk_dir) {
  Dirs& d = TheDirs();
  std::lock_guard lock(d.mutex);
  d.program = WithSlash(std::move(gbk_dir));
  d.writable = d.program;
  d.ready = true;
}

}  // namespace plat
