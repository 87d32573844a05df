// Directory readers of resource packages: CPackageReader over a package file and
// CMemPackageReader over a package image in memory. A reader is open only when the header,
// the directory and the data of every entry it visits lie inside the package; a malformed
// package gives a reader that is not open, so nothing outside it is ever read.
//
// Loading order: construct; IsOpen; Rewind; GetCurrentEntry; then Next (0) and
// GetCurrentEntry until Next answers 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/resource/package_format.h"

class CPackageReader {
 public:
  // Reads the directory of the package file at path (GBK, '\\' or '/').
  explicit CPackageReader(std::string_view path);
  virtual ~CPackageReader();
  CPackageReader(const CPackageReader&) = delete;
  CPackageReader& operator=(const CPackageReader&) = delete;

  // The bytes of entry index followed by one zero byte, owned by the caller; null when the
  // reader is not open, the index is not below the entry count or the bytes cannot all be
  // read. The file reader opens the package for each call.
  virtual std::unique_ptr<char[]> ReadNew(uint32_t index) const;
  // 1 when the reader holds the directory of a well-formed package, else 0.
  virtual int IsOpen() const;

  void Rewind() { current_ = 0; }
  // The record at the current index; a zeroed record when the reader is not open.
  PackageDirEntry GetCurrentEntry() const;
  // Moves to the next entry (of that extension hash unless it is 0) and answers 1; answers
  // 0 at the end, where the index stays on the last entry.
  int Next(uint32_t extension_hash);
  uint32_t GetCurrentIndex() const { return current_; }
  uint32_t GetEntryCount() const { return entry_count_; }
  // Records stored, those past the entry count included.
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(directory_.size()); }
  // The path as given with '/' turned into '\\'; empty for a memory reader or a file that
  // could not be opened.
  const std::string& GetPath() const { return path_; }

 protected:
  CPackageReader() = default;
  // Keeps the records when they and the header's counts describe a package of
  // package_size bytes.
  void TakeDirectory(const char* header, std::vector<PackageDirEntry> records,
                     uint64_t package_size);
  const PackageDirEntry& Record(uint32_t index) const { return directory_[index]; }

 private:
  std::vector<PackageDirEntry> directory_;  // empty unless the package is well formed
  uint32_t entry_count_ = 0;
  uint32_t current_ = 0;
  std::string path_;
};

class CMemPackageReader : public CPackageReader {
 public:
  // Reads the directory of the package image in block[0, length). The block must outlive
  // the reader; the loader copies what it keeps.
  CMemPackageReader(const void* block, size_t length);
  ~CMemPackageReader() override;

  std::unique_ptr<char[]> ReadNew(uint32_t index) const override;
  int IsOpen() const override;

 private:
  const char* block_ = nullptr;  // null unless the image is well formed
};
