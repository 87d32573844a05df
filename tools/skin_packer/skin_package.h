// Skin packages as the packer writes them: the resource package layout, records sorted by
// key, then the files' names, then their bytes in record order. Nothing depends on the time
// or the order the folders list their files, so a tree always packs to the same bytes.
//
// In the bytes the engine does not read the packer keeps a tag at the header's start and,
// in each record's last 8 bytes, the offset and length of the file's name inside the tree
// (GBK, '/' between folders), which --list shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/media/resource/package_format.h"
#include "tools/skin_packer/skin_tree.h"

inline constexpr std::string_view kSkinPackageTag = "vemo skin package";

// The image of a tree without errors; false with a reason when a file cannot be read or the
// package would not fit 32-bit offsets.
bool BuildSkinPackage(const SkinTree& tree, std::string* image, std::string* error);

// The name the packer kept for a record; empty when none lies inside the image.
std::string_view StoredName(std::string_view image, const PackageDirEntry& record);

// Whole files by GBK path. Writing goes through a temporary file beside the target, so a
// failed write leaves no half package.
bool ReadWholeFile(std::string_view path, std::string* bytes);
bool WriteWholeFile(std::string_view path, std::string_view bytes);
