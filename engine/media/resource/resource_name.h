// The name and key a file is registered under: its title (GBK, letter case kept) or a name
// given for it, followed by the category suffix of its lower-cased extension. A loose file,
// a file of a loose folder and the same file packed into a skin package get the same key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/media/reskey/res_key.h"

struct ResourceName {
  std::string text;             // "bg.imge" for ...\bg.PNG
  ResKey key;                   // MakeResKey of the text
  uint32_t extension_hash = 0;  // of the lower-cased extension with its dot
  uint32_t category_hash = 0;
};

// path: a GBK path with '\\' or '/' (only its file name counts). name, when given, replaces
// the title unchanged; the extension still comes from the path.
ResourceName NameResourceFile(std::string_view path, const char* name = nullptr);
