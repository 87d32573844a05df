/*
 * Both public functions take a package apart through ReadEntries, which lets the engine's own
 * reader walk the image and pairs each visited record with its stored name and bytes. Listing
 * turns those entries into text, while verifying compares neighbouring keys and derives each key
 * again from its kept name. Given a tree without errors, verifying also packs it afresh and
 * compares the two images whole; entries are matched against files one by one just when the images
 * differ. Names stay GBK inside and become UTF-8 on the way into a message.
 */
#include "tools/skin_packer/skin_inspect.h"

#include <cstdio>
#include <map>
#include <memory>

#include "engine/media/resource/package_reader.h"
#include "platform/text/gbk.h"
#include "tools/skin_packer/skin_package.h"

namespace {

// Both views point into the image given to ReadEntries, so that buffer must outlive the entries.
struct Entry {
  PackageDirEntry record;
  std::string_view name;   // as kept by the packer, GBK
  std::string_view bytes;  // inside the image
};

// The entries the engine's reader visits; false when it refuses the image.
bool ReadEntries(std::string_view image, std::vector<Entry>* entries, uint32_t* record_count) {
  CMemPackageReader reader(image.data(), image.size());
  if (!reader.IsOpen()) return false;
  *record_count = reader.GetRecordCount();
  reader.Rewind();
  do {
    const PackageDirEntry record = reader.GetCurrentEntry();
    entries->push_back(
        {record, StoredName(image, record), image.substr(record.offset, record.length)});
  } while (reader.Next(0));
  return true;
}

std::string Utf8(std::string_view gbk) { return plat::GbkToUtf8(gbk); }

std::string KeyText(const ResKey& key) {
  // Three groups of eight digits, two spaces and the ending null take 27 of the 32 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%08x %08x %08x", key.part[0], key.part[1], key.part[2]);
  return text;
}

// The differences between the entries and a tree's files, by key.
void CompareWithTree(const std::vector<Entry>& entries, const SkinTree& tree,
                     std::vector<std::string>& problems) {
  std::map<ResKey, const Entry*, ResKeyOrder> by_key;
  // A repeated key keeps its last entry here; VerifySkinPackage has by then reported the
  // repetition.
  for (const Entry& entry : entries) by_key[entry.record.key] = &entry;
  for (const SkinFile& file : tree.files) {
    const auto it = by_key.find(file.naming.key);
    std::string bytes;
    if (it == by_key.end()) {
      problems.push_back(Utf8(file.relative) + " is not in the package");
      continue;
    }
    if (!ReadWholeFile(file.path, &bytes)) {
      problems.push_back(Utf8(file.relative) + " cannot be read");
    } else if (bytes != it->second->bytes) {
      problems.push_back(Utf8(file.relative) + " differs from its entry");
    }
    // A matched entry leaves the map whether or not its bytes agree, so what remains after the
    // loop has no file in the tree.
    by_key.erase(it);
  }
  for (const auto& [key, entry] : by_key) {
    problems.push_back(Utf8(entry->name.empty() ? KeyText(key) : entry->name) +
                       " is not in the tree");
  }
}

}  // namespace

bool ListSkinPackage(std::string_view image, std::vector<std::string>* lines) {
  std::vector<Entry> entries;
  uint32_t record_count = 0;
  if (!ReadEntries(image, &entries, &record_count)) return false;
  for (const Entry& entry : entries) {
    const std::string resource = entry.name.empty() ? "?" : Utf8(NameResourceFile(entry.name).text);
    char length[16];
    std::snprintf(length, sizeof length, "%10u", entry.record.length);
    lines->push_back(KeyText(entry.record.key) + " " + length + "  " + resource + "  <- " +
                     (entry.name.empty() ? "?" : Utf8(entry.name)));
  }
  return true;
}

std::vector<std::string> VerifySkinPackage(std::string_view image, const SkinTree* tree) {
  std::vector<std::string> problems;
  std::vector<Entry> entries;
  uint32_t record_count = 0;
  if (!ReadEntries(image, &entries, &record_count)) {
    problems.push_back("the engine's reader refuses the package");
    return problems;
  }
  if (record_count != entries.size()) {
    problems.push_back(std::to_string(record_count - entries.size()) +
                       " records are never visited");
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const std::string label = entry.name.empty() ? KeyText(entry.record.key) : Utf8(entry.name);
    // Equal keys fail this test as well, since neither is less than the other.
    if (i > 0 && !ResKeyLess(entries[i - 1].record.key, entry.record.key)) {
      problems.push_back(label + ": keys out of order or repeated");
    }
    if (entry.name.empty()) {
      problems.push_back(label + ": no file name kept");
      continue;
    }
    const ResourceName naming = NameResourceFile(entry.name);
    if (!(naming.key == entry.record.key) || naming.extension_hash != entry.record.extension_hash) {
      problems.push_back(label + ": the key or extension is not the one of its name");
    }
  }
  if (tree != nullptr) {
    for (const std::string& error : tree->errors) problems.push_back(error);
    std::string packed;
    std::string error;
    if (tree->errors.empty() && BuildSkinPackage(*tree, &packed, &error) && packed != image) {
      const size_t before = problems.size();
      CompareWithTree(entries, *tree, problems);
      // Keys and bytes can all match while the images differ, for example when a file has moved to
      // another folder: its kept name changes, but CompareWithTree looks only at key and content.
      if (problems.size() == before) {
        problems.push_back("the entries match the tree but are not laid out as the packer does");
      }
    } else if (!error.empty()) {
      problems.push_back(error);
    }
  }
  return problems;
}
