// The files of a skin's folder tree and the resource names they are packed under: the same
// names (and keys) the resource module gives them when the folders are added loose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/media/resource/resource_name.h"

struct SkinFile {
  std::string path;      // GBK path of the file
  std::string relative;  // GBK, from the tree's root, '/' between folders
  ResourceName naming;
};

struct SkinTree {
  std::vector<SkinFile> files;      // sorted by key
  std::vector<std::string> errors;  // UTF-8, for a person
};

// Every regular file under the folders (GBK paths), subfolders included, as one tree; each
// file's relative name is from its own folder. Refused, with one error each: a folder that
// does not exist, a name GBK cannot hold, two files with one key, and a tree without files.
SkinTree CollectSkinTree(const std::vector<std::string>& roots);
inline SkinTree CollectSkinTree(std::string_view root) {
  return CollectSkinTree(std::vector<std::string>{std::string(root)});
}
