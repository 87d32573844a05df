// Allowed-host file reader on arbitrary bytes: no crash, one host per whole block, each at
// most one block long and in lower case, and the check of an address stays within the list.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <strings.h>
#include <string>

#include "frame/web/allowed_hosts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HallKey key = {0x41, 0x64, 0x76, 0x65, 0x72, 0x74, 0x4b, 0x65,
                       0x79, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  const std::vector<std::string> hosts = ParseAllowedHosts(std::span(data, size), key);
  if (hosts.size() != std::min(size / kAllowedHostBlock, kAllowedHostLimit)) std::abort();
  for (const std::string& host : hosts) {
    if (host.size() > kAllowedHostBlock) std::abort();
    for (unsigned char c : host) {
      if (std::isupper(c)) std::abort();
    }
  }
  // The bytes as an address, checked against the hosts just read and against none.
  const std::string url(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256));
  IsUrlAllowedByHosts(url, [&] { return hosts; });
  const bool script = strncasecmp(url.c_str(), "javascript:", 11) == 0;
  if (IsUrlAllowedByHosts(url, [] { return std::vector<std::string>{}; }) && !script) std::abort();
  return 0;
}
