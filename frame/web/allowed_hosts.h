// The allowed-host list of the HTML views: a file of 64-byte blocks, each an enciphered
// NUL-terminated host name deciphered on its own with AES-128 under the "AdvertKey" of the
// hall's settings, and the check of an address against that list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/app/hall_keys.h"

inline constexpr size_t kAllowedHostBlock = 64;
// At most this many blocks are read from one file.
inline constexpr size_t kAllowedHostLimit = 4096;

// The lower-case host names of the whole blocks of bytes; a trailing incomplete block is not
// read. A block without a NUL gives its 64 bytes.
std::vector<std::string> ParseAllowedHosts(std::span<const uint8_t> bytes, const HallKey& key);

// The file's bytes for these hosts (each cut to 63 bytes), as the platform's advert data
// writes them.
std::string BuildAllowedHostFile(const std::vector<std::string>& hosts, const HallKey& key);

// The hosts of the file at the GBK path; empty when it cannot be read.
std::vector<std::string> ReadAllowedHostFile(std::string_view path, const HallKey& key);

// Whether the address may be shown, given the loader of the allowed hosts (asked only when
// needed). "javascript:" addresses pass; an address whose host cannot be read, or that is not
// listed itself, by the part after its first dot, or by its last two labels, does not.
bool IsUrlAllowedByHosts(std::string_view url,
                         const std::function<std::vector<std::string>()>& load_hosts);
