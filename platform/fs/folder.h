// Folder listings: the entries of one folder with their GBK names, in a fixed order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FolderEntry {
  std::string name;     // GBK; characters GBK lacks are "?"
  std::string fs_name;  // the name on disk (UTF-8)
  bool is_folder = false;

  // The GBK name leads back to the name on disk.
  bool HasGbkName() const;
};

// The regular files (links to them included) and the subfolders (links left out, so a walk
// down the tree always ends) of a folder given by its GBK path, found in any case; "." and
// ".." are left out. Sorted by the bytes of the name on disk. Empty when the folder cannot
// be read.
std::vector<FolderEntry> ListFolder(std::string_view gbk_folder);

}  // namespace plat
