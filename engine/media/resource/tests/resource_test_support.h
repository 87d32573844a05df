// Shared by the resource tests: a temporary program folder, files written into it, and
// package images built record by record so that tests can break them on purpose.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "engine/media/resource/package_format.h"
#include "engine/media/resource/resource_name.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

// One entry of a package image: registered as the file name would be, holding bytes.
struct ImageEntry {
  std::string file_name;  // GBK, "bg.png"
  std::string bytes;
};

// Header, the records in the given order, then each entry's bytes one after another.
inline std::string MakePackageImage(const std::vector<ImageEntry>& entries) {
  const uint32_t count = static_cast<uint32_t>(entries.size());
  std::string image(kPackageDirectoryAt + count * sizeof(PackageDirEntry), '\0');
  std::memcpy(&image[kPackageEntryCountAt], &count, 4);
  std::memcpy(&image[kPackageRecordCountAt], &count, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const ResourceName naming = NameResourceFile(entries[i].file_name);
    PackageDirEntry record;
    record.key = naming.key;
    record.offset = static_cast<uint32_t>(image.size());
    record.length = static_cast<uint32_t>(entries[i].bytes.size());
    record.extension_hash = naming.extension_hash;
    std::memcpy(&image[kPackageDirectoryAt + i * sizeof record], &record, sizeof record);
    image += entries[i].bytes;
  }
  return image;
}

inline void SetWord(std::string& image, size_t at, uint32_t value) {
  std::memcpy(&image[at], &value, 4);
}

// Byte offset of a field of record index.
inline size_t RecordField(uint32_t index, size_t field_offset) {
  return kPackageDirectoryAt + index * sizeof(PackageDirEntry) + field_offset;
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { clock_.SetLocalTime(plat::LocalTime{2014, 5, 9, 10, 20, 30, 0}); }

  // Writes bytes to a file under the folder (a UTF-8 relative path) and answers its GBK path.
  std::string Write(const std::filesystem::path& relative, const std::string& bytes) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return Gbk(path);
  }
  std::string Gbk(const std::filesystem::path& path) const {
    return plat::Utf8ToGbk(path.string());
  }
  std::string GameLog() const {
    std::ifstream in(plat::ToFsPath(plat::WritableDir() + GameLogFileName()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  plat::FakeClock clock_{1000};
  testsupport::TempProgramDir program_dir_;
  std::filesystem::path dir_ = program_dir_.Root();
};
