/*
 * Fills and serves the map from resource keys to entries. Loose files and memory blocks go through
 * Insert, which replaces, while packages go through RegisterPackage, which keeps what is already
 * there. GetEntry loads file data on first request. Entries hold plain FILE pointers and
 * open_files_ owns the handles, so a handle may be closed only when no remaining entry will read
 * through it.
 */
#include "engine/media/resource/resource_module.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/gamecore/error_text.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/resource/package_reader.h"
#include "engine/media/resource/resource_name.h"
#include "platform/fs/folder.h"
#include "platform/text/dbcs.h"

namespace {

template <class... Args>
std::string Format(const char* format, Args... args) {
  // The first pass only measures. The second is given one byte more than the text, so its closing
  // zero lands on the string's own terminator.
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// The folder with a separator at its end, never taking a trail byte for one.
std::string WithSeparator(std::string_view folder) {
  std::string path(folder);
  // In GBK the second byte of a character can equal '\\', as in 0xD5 0x5C. The last byte counts as
  // a separator only when a character boundary lies just before it.
  const bool ends_in_separator = !path.empty() && (path.back() == '\\' || path.back() == '/') &&
                                 plat::DbcsFitLength(path, path.size() - 1) == path.size() - 1;
  if (!ends_in_separator) path += '\\';
  return path;
}

// Leaves data null. A file package is read later through the shared handle; for a memory package
// file is null and the caller fills in data.
ResourceEntry PackageEntry(const PackageDirEntry& record, FILE* file) {
  ResourceEntry entry;
  entry.key = record.key;
  entry.extension_hash = record.extension_hash;
  entry.category_hash = GetCategoryHash(record.extension_hash);
  entry.file = file;
  entry.kind = RES_KIND_PACKAGE;
  entry.offset = record.offset;
  entry.length = record.length;
  return entry;
}

}  // namespace

CResourceModule::CResourceModule() = default;
CResourceModule::~CResourceModule() = default;

void CResourceModule::Shutdown() {
  // Pointers are cleared before the handles close, so a later GetEntry of an unloaded entry
  // answers null instead of reading a closed file.
  for (auto& [key, entry] : entries_) entry.file = nullptr;
  open_files_.clear();
}

void CResourceModule::Insert(ResourceEntry entry) {
  const ResKey key = entry.key;
  // Needed because emplace leaves an existing key untouched; it also closes the old entry's loose
  // file.
  Remove(key);
  entries_.emplace(key, std::move(entry));
}

FILE* CResourceModule::KeepOpen(UniqueFile file) {
  open_files_.push_back(std::move(file));
  // The pointer stays valid when the vector grows, as only its owner moves.
  return open_files_.back().get();
}

void CResourceModule::CloseFile(FILE* file) {
  std::erase_if(open_files_, [file](const UniqueFile& open) { return open.get() == file; });
}

void CResourceModule::ReportPackageFailure(const std::string& text) {
  // Passed as an argument, so a percent sign in a path is not taken for a format.
  WriteGameLog("%s", text.c_str());
  PostErrorText(*this, text);
}

// The file is opened before anything is registered, so a failed open leaves an earlier entry of
// the same key in place. The length stays 0 until GetEntry asks for the size.
ResKey CResourceModule::AddFile(std::string_view path, const char* name) {
  UniqueFile file = OpenRegularFile(path);
  if (!file) return {};
  const ResourceName naming = NameResourceFile(path, name);
  ResourceEntry entry;
  entry.key = naming.key;
  entry.extension_hash = naming.extension_hash;
  entry.category_hash = naming.category_hash;
  entry.file = KeepOpen(std::move(file));
  entry.kind = RES_KIND_LOOSE;
  Insert(std::move(entry));
  return naming.key;
}

ResKey CResourceModule::AddData(std::string_view name, const void* data, uint32_t length) {
  if (data == nullptr && length != 0) return {};
  const ResourceName naming = NameResourceFile(name);
  ResourceEntry entry;
  entry.key = naming.key;
  entry.extension_hash = naming.extension_hash;
  entry.category_hash = naming.category_hash;
  entry.kind = RES_KIND_LOOSE;
  entry.length = length;
  entry.data = CopyTerminated(data, length);
  // Checked before Insert, so a failed copy does not cost the old entry.
  if (!entry.data) return {};
  Insert(std::move(entry));
  return naming.key;
}

// The answer counts files, not new keys: bg.png and bg.wmf both become "bg.imge", so the one
// listed later replaces the other while the count is 2.
int CResourceModule::AddFolder(std::string_view folder) {
  const std::string prefix = WithSeparator(folder);
  int count = 0;
  for (const plat::FolderEntry& found : plat::ListFolder(folder)) {
    if (found.is_folder) continue;
    AddFile(prefix + found.name);
    ++count;
  }
  return count;
}

// The reader must be open, since the loop visits one entry before it calls Next. make runs only
// for new keys: with three entries of which one key is taken, two are registered and the answer is
// 3. Of equal keys inside one package the first wins.
template <class Make>
int CResourceModule::RegisterPackage(CPackageReader& reader, Make&& make) {
  int count = 0;
  reader.Rewind();
  do {
    const PackageDirEntry record = reader.GetCurrentEntry();
    if (!entries_.contains(record.key)) entries_.emplace(record.key, make(record));
    ++count;
  } while (reader.Next(0));
  return count;
}

int CResourceModule::LoadPackageFile(std::string_view path) {
  CPackageReader reader(path);
  // A null file stands for both failures, a malformed package and a second open that fails. The
  // reader's own handle is already closed by now.
  UniqueFile file = reader.IsOpen() ? OpenRegularFile(path) : nullptr;
  if (!file) {
    ReportPackageFailure(Format("资源包%s加载失败!", std::string(path).c_str()));
    return 0;
  }
  FILE* handle = KeepOpen(std::move(file));
  return RegisterPackage(
      reader, [&](const PackageDirEntry& record) { return PackageEntry(record, handle); });
}

int CResourceModule::LoadPackageMemory(const void* block, size_t length) {
  CMemPackageReader reader(block, length);
  if (!reader.IsOpen()) {
    // The block's whole address, in hexadecimal.
    ReportPackageFailure(Format("资源包%" PRIxPTR "加载失败!", reinterpret_cast<uintptr_t>(block)));
    return 0;
  }
  return RegisterPackage(reader, [&](const PackageDirEntry& record) {
    ResourceEntry entry = PackageEntry(record, nullptr);
    // RegisterPackage calls make before it moves on, so the reader's current index still belongs
    // to this record.
    entry.data = reader.ReadNew(reader.GetCurrentIndex());
    return entry;
  });
}

int CResourceModule::Exists(const ResKey& key) const { return entries_.contains(key) ? 1 : 0; }

const char* CResourceModule::GetData(const ResKey& key) {
  ResourceEntry* entry = GetEntry(key);
  return entry != nullptr ? entry->data.get() : nullptr;
}

// Loaded data is answered before the file is looked at, so it stays available after Shutdown. The
// pointer stays valid while other keys come and go, because map nodes do not move; removing or
// replacing this key ends it.
ResourceEntry* CResourceModule::GetEntry(const ResKey& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  ResourceEntry& entry = it->second;
  if (entry.data) return &entry;
  if (entry.file == nullptr) return nullptr;
  // A loose file learns its size at its first read. A package entry keeps its recorded
  // length, 0 included.
  if (entry.kind == RES_KIND_LOOSE && entry.length == 0) {
    const int64_t size = FileSize(entry.file);
    // The length field has 32 bits, so a larger file is refused rather than cut short.
    if (size < 0 || size > std::numeric_limits<uint32_t>::max()) return nullptr;
    entry.length = static_cast<uint32_t>(size);
  }
  // A file that shrank since gives no entry rather than a block with unread bytes.
  entry.data = ReadTerminated(entry.file, entry.offset, entry.length);
  return entry.data ? &entry : nullptr;
}

// Finds files registered under their own title; one added under a different given name has another
// key.
void CResourceModule::RemoveByPath(std::string_view path) { Remove(NameResourceFile(path).key); }

void CResourceModule::Remove(const ResKey& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return;
  const ResourceEntry& entry = it->second;
  // Package files stay open for the package's other entries.
  if ((entry.kind & RES_KIND_LOOSE) == RES_KIND_LOOSE && entry.file != nullptr) {
    CloseFile(entry.file);
  }
  entries_.erase(it);
}
