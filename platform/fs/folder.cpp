/*
 * Lists one folder: FindExisting turns the GBK path into the name on disk, and each entry is
 * classified by its file type before its name is converted.
 */
#include "platform/fs/folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/fs/path.h"
#include "platform/text/gbk.h"

namespace plat {

bool FolderEntry::HasGbkName() const { return GbkToUtf8(name) == fs_name; }

std::vector<FolderEntry> ListFolder(std::string_view gbk_folder) {
  std::vector<FolderEntry> entries;
  std::string folder = FindExisting(gbk_folder);
  if (folder.empty()) return entries;
  if (folder.back() != '/') folder += '/';
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string fs_name = e->d_name;
    if (fs_name == "." || fs_name == "..") continue;
    const std::string path = folder + fs_name;
    struct stat link {};
    struct stat target {};
    // lstat does not follow links, so a link to a folder is no folder here, and its target then
    // fails the regular-file test below: it is left out.
    if (::lstat(path.c_str(), &link) != 0) continue;
    if (S_ISDIR(link.st_mode)) {
      entries.push_back({Utf8ToGbk(fs_name), fs_name, true});
    } else if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
      entries.push_back({Utf8ToGbk(fs_name), fs_name, false});
    }
  }
  ::closedir(dir);
  // readdir promises no order, so the fixed order comes from this sort.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.fs_name < b.fs_name; });
  return entries;
}

}  // namespace plat
