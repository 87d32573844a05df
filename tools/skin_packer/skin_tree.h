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

// Every regular file under the folder (GBK path), subfolders included. Refused, with one
// error each: a name GBK cannot hold, two files with one key, and a tree without files.
SkinTree CollectSkinTree(std::string_view root);
