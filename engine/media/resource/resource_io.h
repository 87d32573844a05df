// Reading resource bytes: regular files only, and every block ends in one zero byte so that
// text resources read as zero-terminated text. A block is whole or there is none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

// Opens a regular file (links to one included) by its GBK path, found in any case; null for
// a missing file, a folder or any other kind.
UniqueFile OpenRegularFile(std::string_view path);

// The file's size in bytes, or -1.
int64_t FileSize(FILE* file);

// length bytes read from offset, then a zero; null when they cannot all be read or the
// block cannot be allocated.
std::unique_ptr<char[]> ReadTerminated(FILE* file, uint64_t offset, uint32_t length);

// A copy of length bytes, then a zero; null when the block cannot be allocated.
std::unique_ptr<char[]> CopyTerminated(const void* bytes, uint32_t length);
