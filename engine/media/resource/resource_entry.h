// One registered resource, as "ResourceModule" hands it to the paint and music modules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/media/reskey/res_key.h"

enum : uint32_t {
  RES_KIND_LOOSE = 0x11,    // a loose file or a memory block
  RES_KIND_PACKAGE = 0x21,  // an entry of a resource package
};

struct ResourceEntry {
  ResKey key;
  uint32_t extension_hash = 0;  // of the lower-cased extension: picks the decoder
  uint32_t category_hash = 0;   // GetCategoryHash of the extension hash
  // The module's open file the data is read from: the loose file itself or the package
  // file; null for data held in memory.
  FILE* file = nullptr;
  uint32_t kind = RES_KIND_LOOSE;
  uint32_t offset = 0;  // of the data in the file
  uint32_t length = 0;  // of the data; 0 for a loose file until its first read
  // length + 1 bytes, the last one zero; null while not loaded. A user may take the block
  // for itself; a file-backed entry then reads it again on its next request.
  std::unique_ptr<char[]> data;
};
