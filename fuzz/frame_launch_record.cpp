// Launch-record parser on arbitrary command lines: no crash, fields stay terminated, and a
// relaunch record made from a parsed one parses back to the same place.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frame/app/launch_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LaunchParse first = ParseLaunchRecord(text, 21406);
  if (!first.ok) return 0;
  const LaunchRecord& r = first.record;
  if (std::memchr(r.serverHost, 0, sizeof r.serverHost) == nullptr ||
      std::memchr(r.displayName, 0, sizeof r.displayName) == nullptr || r.port == 0) {
    std::abort();
  }
  // Texts holding the separator or a quote cannot travel in a relaunch record.
  if (std::strpbrk(r.serverHost, "|\"") || std::strpbrk(r.displayName, "|\"")) return 0;
  const LaunchParse again = ParseLaunchRecord(BuildRelaunchRecord(r), 21406);
  if (!again.ok || again.record.gameId != r.gameId || again.record.tableNo != r.tableNo ||
      again.record.chair != r.chair || again.record.lookOn != 0 ||
      std::strcmp(again.record.serverHost, r.serverHost) != 0) {
    std::abort();
  }
  return 0;
}
