/*
 * Reads and writes the enciphered host list and decides whether an address may be shown under it.
 * ReadAllowedHostFile hands the file's bytes to ParseAllowedHosts, which turns them into plain
 * lower-case names; BuildAllowedHostFile goes the other way. IsUrlAllowedByHosts takes a loader
 * instead of a list, so the list is fetched only once a host has been found in the address.
 * Nothing is cached here: each check that gets so far calls the loader again.
 */
#include "frame/web/allowed_hosts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "net/proto/ksl_aes.h"
#include "net/proto/ksl_codec_flags.h"
#include "platform/fs/path.h"
#include "platform/web/web_target.h"

namespace {

bool Listed(const std::vector<std::string>& hosts, std::string_view host) {
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

// prefix must be given in lower case, because only text is lowered for the comparison.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ParseAllowedHosts(std::span<const uint8_t> bytes, const HallKey& key) {
  std::vector<std::string> hosts;
  const size_t blocks = std::min(bytes.size() / kAllowedHostBlock, kAllowedHostLimit);
  const CCipherFilter filter;
  for (size_t i = 0; i < blocks; ++i) {
    uint8_t block[kAllowedHostBlock];
    if (!filter.ProcessBlocks(key, 128, bytes.data() + i * kAllowedHostBlock, sizeof block, block,
                              KSL_CODEC_AES | KSL_CODEC_DECODE)) {
      // Hosts from the blocks before a failing one are kept.
      break;
    }
    const void* nul = std::memchr(block, 0, sizeof block);
    const size_t n = nul != nullptr ? static_cast<const uint8_t*>(nul) - block : sizeof block;
    std::string host(reinterpret_cast<const char*>(block), n);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    hosts.push_back(std::move(host));
  }
  return hosts;
}

std::string BuildAllowedHostFile(const std::vector<std::string>& hosts, const HallKey& key) {
  std::string out;
  const CCipherFilter filter;
  for (const std::string& host : hosts) {
    uint8_t block[kAllowedHostBlock] = {};
    // Copying at most 63 bytes leaves the last byte of the zeroed block as the terminator
    // ParseAllowedHosts looks for.
    std::memcpy(block, host.data(), std::min(host.size(), sizeof block - 1));
    filter.ProcessBlocks(key, 128, block, sizeof block, block, KSL_CODEC_AES | KSL_CODEC_ENCODE);
    out.append(reinterpret_cast<const char*>(block), sizeof block);
  }
  return out;
}

std::vector<std::string> ReadAllowedHostFile(std::string_view path, const HallKey& key) {
  std::ifstream in(plat::ToFsPath(path), std::ios::binary);
  if (!in) return {};
  std::vector<uint8_t> bytes(kAllowedHostBlock * kAllowedHostLimit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the 262,144-byte buffer ends the read early; gcount tells how many bytes
  // really arrived.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ParseAllowedHosts(bytes, key);
}

bool IsUrlAllowedByHosts(std::string_view url,
                         const std::function<std::vector<std::string>()>& load_hosts) {
  if (url.empty()) return false;
  if (StartsWithNoCase(url, "javascript:")) return true;
  const std::optional<std::string> host = plat::WebUrlAuthority(url);
  if (!host) return false;
  const std::vector<std::string> hosts = load_hosts();
  // An empty list, such as an unreadable file gives, refuses every address that gets this far.
  if (hosts.empty()) return false;
  if (Listed(hosts, *host)) return true;
  const size_t first_dot = host->find('.');
  if (first_dot == std::string::npos) return false;
  if (Listed(hosts, std::string_view(*host).substr(first_dot + 1))) return true;
  const size_t last_dot = host->rfind('.');
  if (last_dot != first_dot) {
    const size_t second_last = host->rfind('.', last_dot - 1);
    if (Listed(hosts, std::string_view(*host).substr(second_last + 1))) return true;
  }
  return false;
}
