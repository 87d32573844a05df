// The layout of a resource package (".lmr"): a 176-byte header, a directory of 32-byte
// records and the entries' bytes, stored plain. Numbers are little-endian 32-bit words;
// there is no signature, version or checksum. Every tool that writes packages follows it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/media/reskey/res_key.h"

inline constexpr size_t kPackageHeaderSize = 176;
inline constexpr size_t kPackageEntryCountAt = 100;   // entries visited when loading (N)
inline constexpr size_t kPackageRecordCountAt = 104;  // directory records stored (R)
inline constexpr size_t kPackageDirectoryAt = kPackageHeaderSize;

struct PackageDirEntry {
  ResKey key;                   // of the entry's name with its category suffix
  uint32_t offset = 0;          // of the data, from the package's first byte
  uint32_t length = 0;          // of the data in bytes
  uint32_t extension_hash = 0;  // of the extension the file had, lower case: picks the decoder
  uint8_t reserved[8] = {};     // not read by the engine
};
static_assert(sizeof(PackageDirEntry) == 32);
static_assert(offsetof(PackageDirEntry, offset) == 12);
static_assert(offsetof(PackageDirEntry, extension_hash) == 20);
static_assert(offsetof(PackageDirEntry, reserved) == 24);
// Records are copied to and from the file as they lie in memory.
static_assert(std::endian::native == std::endian::little);
