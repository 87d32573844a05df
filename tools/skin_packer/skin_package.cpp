/*
 * Lays out a sorted tree as one image and reads names back out of it. BuildSkinPackage loads every
 * file first, because the directory at the front needs all the lengths, then fills the records
 * while two running offsets follow the names and the data, and finally appends both blocks in that
 * same order. It relies on CollectSkinTree for the order and uniqueness of the keys. StoredName
 * undoes the name reference written into each record, and the whole-file functions serve the
 * builder and its callers.
 */
#include "tools/skin_packer/skin_package.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/media/resource/resource_io.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"

namespace {

// The offset counts from the start of the image, and the length leaves out the null that follows
// the name.
struct NameRef {
  uint32_t offset;
  uint32_t length;
};
static_assert(sizeof(NameRef) == sizeof(PackageDirEntry::reserved));

void PutWord(std::string& image, size_t at, uint32_t value) {
  std::memcpy(&image[at], &value, sizeof value);
}

}  // namespace

bool BuildSkinPackage(const SkinTree& tree, std::string* image, std::string* error) {
  const uint32_t count = static_cast<uint32_t>(tree.files.size());
  std::string names;
  std::vector<std::string> contents;
  for (const SkinFile& file : tree.files) {
    std::string bytes;
    if (!ReadWholeFile(file.path, &bytes)) {
      *error = plat::GbkToUtf8(file.relative) + ": cannot be read";
      return false;
    }
    contents.push_back(std::move(bytes));
    names += file.relative;
    names += '\0';
  }
  const size_t directory_end = kPackageDirectoryAt + size_t{count} * sizeof(PackageDirEntry);
  size_t total = directory_end + names.size();
  for (const std::string& bytes : contents) total += bytes.size();
  // Checked before the narrowing casts below, so that offsets and lengths fit the records' 32
  // bits.
  if (total > std::numeric_limits<uint32_t>::max()) {
    *error = "the package would pass 4 GiB";
    return false;
  }

  std::string out(directory_end, '\0');
  std::memcpy(out.data(), kSkinPackageTag.data(), kSkinPackageTag.size());
  PutWord(out, kPackageEntryCountAt, count);
  PutWord(out, kPackageRecordCountAt, count);
  // With files a.png of 3 bytes and b.png, the names start at directory_end and directory_end + 6,
  // the data at directory_end + 12 and directory_end + 15.
  uint32_t name_at = static_cast<uint32_t>(directory_end);
  uint32_t data_at = static_cast<uint32_t>(directory_end + names.size());
  for (uint32_t i = 0; i < count; ++i) {
    const SkinFile& file = tree.files[i];
    PackageDirEntry record;
    record.key = file.naming.key;
    record.offset = data_at;
    record.length = static_cast<uint32_t>(contents[i].size());
    record.extension_hash = file.naming.extension_hash;
    const NameRef name{name_at, static_cast<uint32_t>(file.relative.size())};
    std::memcpy(record.reserved, &name, sizeof name);
    std::memcpy(&out[kPackageDirectoryAt + i * sizeof record], &record, sizeof record);
    name_at += name.length + 1;
    data_at += record.length;
  }
  out += names;
  for (const std::string& bytes : contents) out += bytes;
  *image = std::move(out);
  return true;
}

std::string_view StoredName(std::string_view image, const PackageDirEntry& record) {
  NameRef name;
  std::memcpy(&name, record.reserved, sizeof name);
  // The 64-bit sum cannot wrap: offset 0xffffffff with length 2 would come to 1 in 32 bits and
  // pass.
  if (uint64_t{name.offset} + name.length > image.size()) return {};
  return image.substr(name.offset, name.length);
}

bool ReadWholeFile(std::string_view path, std::string* bytes) {
  UniqueFile file = OpenRegularFile(path);
  const int64_t size = FileSize(file.get());
  if (!file || size < 0 || size > std::numeric_limits<uint32_t>::max()) return false;
  const std::unique_ptr<char[]> block = ReadTerminated(file.get(), 0, static_cast<uint32_t>(size));
  if (!block) return false;
  bytes->assign(block.get(), static_cast<size_t>(size));
  return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  const std::string target = plat::ToFsPath(path);
  const std::string temporary = target + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failure to write buffered bytes may first
  // show here.
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}
