/*
 * Reads the directory of a resource package once, at construction, and then serves entry bytes by
 * index. Both constructors check the counts and the directory size first, then pass the records to
 * TakeDirectory, which keeps all of them or none. An empty directory is what marks a reader as not
 * open. The file reader closes its file after construction and opens it again in ReadNew, while
 * the memory reader copies from the caller's block.
 */
#include "engine/media/resource/package_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/media/resource/resource_io.h"

namespace {

uint32_t WordAt(const char* header, size_t at) {
  uint32_t word;
  std::memcpy(&word, header + at, sizeof word);
  return word;
}

uint32_t RecordCountOf(const char* header) { return WordAt(header, kPackageRecordCountAt); }

// The directory of R records fits a package of package_size bytes.
bool DirectoryFits(uint32_t record_count, uint64_t package_size) {
  // Computed in 64 bits: 0x08000000 records of 32 bytes make 2^32, which would wrap to 0 in 32
  // bits and pass. Two records need 176 + 64 = 240 bytes.
  return kPackageDirectoryAt + uint64_t{record_count} * sizeof(PackageDirEntry) <= package_size;
}

// At least one entry is visited, no more than the records stored, and the data of every
// visited entry lies inside the package.
bool EntriesFit(uint32_t entry_count, const std::vector<PackageDirEntry>& records,
                uint64_t package_size) {
  // Must come first, since begin() + entry_count below would run past the end of a shorter vector.
  if (entry_count == 0 || entry_count > records.size()) return false;
  return std::all_of(records.begin(), records.begin() + entry_count, [&](const PackageDirEntry& r) {
    return uint64_t{r.offset} + r.length <= package_size;
  });
}

}  // namespace

CPackageReader::CPackageReader(std::string_view path) {
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '/', '\\');  // '/' is never a GBK trail byte
  UniqueFile file = OpenRegularFile(slashed);
  if (!file) return;
  path_ = std::move(slashed);
  const int64_t size = FileSize(file.get());
  char header[kPackageHeaderSize];
  // The size is compared as signed, so the -1 of a failed FileSize is refused too.
  if (size < static_cast<int64_t>(kPackageHeaderSize) ||
      std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
    return;
  }
  const uint32_t record_count = RecordCountOf(header);
  // Bounds the count by the real package size before the vector is allocated from it.
  if (record_count == 0 || !DirectoryFits(record_count, static_cast<uint64_t>(size))) return;
  std::vector<PackageDirEntry> records(record_count);
  // No seek is needed: the header read stopped at byte 176, where the directory starts.
  if (std::fread(records.data(), sizeof(PackageDirEntry), record_count, file.get()) !=
      record_count) {
    return;
  }
  TakeDirectory(header, std::move(records), static_cast<uint64_t>(size));
}

CPackageReader::~CPackageReader() = default;

void CPackageReader::TakeDirectory(const char* header, std::vector<PackageDirEntry> records,
                                   uint64_t package_size) {
  const uint32_t entry_count = WordAt(header, kPackageEntryCountAt);
  if (!EntriesFit(entry_count, records, package_size)) return;
  directory_ = std::move(records);
  entry_count_ = entry_count;
  current_ = 0;
}

std::unique_ptr<char[]> CPackageReader::ReadNew(uint32_t index) const {
  if (!IsOpen() || index >= entry_count_) return nullptr;
  UniqueFile file = OpenRegularFile(path_);
  if (!file) return nullptr;
  const PackageDirEntry& record = Record(index);
  return ReadTerminated(file.get(), record.offset, record.length);
}

int CPackageReader::IsOpen() const { return directory_.empty() ? 0 : 1; }

PackageDirEntry CPackageReader::GetCurrentEntry() const {
  return directory_.empty() ? PackageDirEntry{} : Record(current_);
}

// The search starts after the current entry. With extension hashes A, B, A and index 0, Next(A)
// skips index 1 and answers 1 at index 2. A reader that is not open has a count of 0 and answers 0
// at once.
int CPackageReader::Next(uint32_t extension_hash) {
  if (current_ + 1 >= entry_count_) return 0;
  ++current_;
  if (extension_hash == 0) return 1;
  while (Record(current_).extension_hash != extension_hash) {
    if (current_ + 1 >= entry_count_) return 0;
    ++current_;
  }
  return 1;
}

CMemPackageReader::CMemPackageReader(const void* block, size_t length) {
  const char* bytes = static_cast<const char*>(block);
  if (bytes == nullptr || length < kPackageHeaderSize) return;
  const uint32_t record_count = RecordCountOf(bytes);
  if (record_count == 0 || !DirectoryFits(record_count, length)) return;
  std::vector<PackageDirEntry> records(record_count);
  // Copied rather than read in place, so the block needs no particular alignment.
  std::memcpy(records.data(), bytes + kPackageDirectoryAt,
              size_t{record_count} * sizeof(PackageDirEntry));
  TakeDirectory(bytes, std::move(records), length);
  // The base version is named because this class's own IsOpen tests block_, which is still null
  // here.
  if (CPackageReader::IsOpen()) block_ = bytes;
}

CMemPackageReader::~CMemPackageReader() = default;

std::unique_ptr<char[]> CMemPackageReader::ReadNew(uint32_t index) const {
  if (!IsOpen() || index >= GetEntryCount()) return nullptr;
  const PackageDirEntry& record = Record(index);
  return CopyTerminated(block_ + record.offset, record.length);
}

int CMemPackageReader::IsOpen() const { return block_ != nullptr ? 1 : 0; }
