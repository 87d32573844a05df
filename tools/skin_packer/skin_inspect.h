// Reading a skin package back: its entries for a person (--list) and the checks of --verify.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/skin_packer/skin_tree.h"

// One UTF-8 line per entry in directory order: the key's three parts in hexadecimal, the
// length, the resource name and the file name it was packed from. False when the engine's
// reader refuses the image.
bool ListSkinPackage(std::string_view image, std::vector<std::string>* lines);

// What is wrong with the image, empty when nothing is: the engine's reader takes it and
// visits every record, the keys ascend, and each kept file name gives its record's key and
// extension. Given a tree, the image must also be what the tree packs to now; the entries
// that differ are named.
std::vector<std::string> VerifySkinPackage(std::string_view image, const SkinTree* tree);
