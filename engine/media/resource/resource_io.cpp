/*
 * Opens regular files and turns byte ranges of a file or of memory into owned, zero-terminated
 * blocks. Failures come back as null or -1, and a partly filled block is freed before the caller
 * could see it.
 */
#include "engine/media/resource/resource_io.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/fs/path.h"

namespace {

std::unique_ptr<char[]> NewTerminated(uint32_t length) {
  // Widened before the 1 is added, as a 32-bit length of 0xFFFFFFFF would wrap to 0. The nothrow
  // form turns a failed allocation into null.
  std::unique_ptr<char[]> block(new (std::nothrow) char[size_t{length} + 1]);
  if (block) block[length] = '\0';
  return block;
}

}  // namespace

UniqueFile OpenRegularFile(std::string_view path) {
  // Checked before opening: opening a fifo would wait for a writer.
  const std::string found = plat::FindExisting(path);
  struct stat st {};
  if (found.empty() || ::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return UniqueFile(std::fopen(found.c_str(), "rb"));
}

int64_t FileSize(FILE* file) {
  struct stat st {};
  if (file == nullptr || ::fstat(::fileno(file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::unique_ptr<char[]> ReadTerminated(FILE* file, uint64_t offset, uint32_t length) {
  // A larger offset would turn negative in the signed off_t.
  if (file == nullptr || offset > static_cast<uint64_t>(INT64_MAX)) return nullptr;
  std::unique_ptr<char[]> block = NewTerminated(length);
  if (!block || ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      std::fread(block.get(), 1, length, file) != length) {
    return nullptr;
  }
  return block;
}

std::unique_ptr<char[]> CopyTerminated(const void* bytes, uint32_t length) {
  std::unique_ptr<char[]> block = NewTerminated(length);
  // A length of 0 may come with null bytes, which memcpy must not be given.
  if (block && length != 0) std::memcpy(block.get(), bytes, length);
  return block;
}
