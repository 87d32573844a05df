// Skin packages are outside bytes: the memory reader must refuse whatever does not fit and
// read only inside the image, whichever way its entries are visited.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/media/resource/package_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemPackageReader reader(data, size);
  if (!reader.IsOpen()) return 0;
  // Every entry in order, then the entries of the first entry's extension.
  const uint32_t filter = reader.GetCurrentEntry().extension_hash;
  for (uint32_t pass_filter : {uint32_t{0}, filter}) {
    reader.Rewind();
    do {
      const PackageDirEntry record = reader.GetCurrentEntry();
      const std::unique_ptr<char[]> bytes = reader.ReadNew(reader.GetCurrentIndex());
      if (!bytes || bytes[record.length] != '\0') __builtin_trap();
    } while (reader.Next(pass_filter));
  }
  return 0;
}
