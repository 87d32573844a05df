/*
 * Collects the 6-byte addresses of wired, physical Ethernet interfaces from a sysfs-style folder
 * into the caller's buffer. GetEthernetAddresses walks the root's entries, and ReadEthernet turns
 * an entry into an Interface or rejects it. The small readers and parsers answer an empty optional
 * for input they cannot use, which drops just that interface, while a failure to open or walk the
 * root itself yields -1. Accepted interfaces are gathered and sorted before copying, so that a
 * short buffer keeps the lowest indexes.
 */
#include "platform/sysinfo/ethernet.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

namespace fs = std::filesystem;

using Address = std::array<uint8_t, 6>;

struct Interface {
  long index = 0;
  std::string name;
  Address address{};
};

// The first line of a small sysfs file; nothing when it cannot be read.
std::optional<std::string> ReadLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

std::optional<long> ReadNumber(const fs::path& file) {
  const std::optional<std::string> line = ReadLine(file);
  if (!line || line->empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(line->c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end at the 'x' and is
  // refused rather than read as 12.
  if (*end != '\0') return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "aa:bb:cc:dd:ee:ff".
std::optional<Address> ParseAddress(const std::string& text) {
  // Six pairs of digits and five colons make 17 characters; with the length fixed here, the
  // indexes below stay in range.
  if (text.size() != 17) return std::nullopt;
  Address address{};
  for (size_t i = 0; i < address.size(); ++i) {
    const int high = HexDigit(text[i * 3]);
    const int low = HexDigit(text[i * 3 + 1]);
    if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':')) return std::nullopt;
    address[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return address;
}

// The entry itself, a dangling link included.
bool HasEntry(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsUnder(const fs::path& path, const fs::path& folder) {
  // Compares whole path components, so /sys/devices/virtual2 is not under /sys/devices/virtual,
  // and neither is the folder itself.
  auto [end_of_folder, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end_of_folder == folder.end() && at != path.end();
}

std::optional<Interface> ReadEthernet(const fs::path& folder, const fs::path& virtual_devices) {
  // An empty optional also differs from 1, so entries without a readable "type", such as plain
  // files in the root, end here.
  if (ReadNumber(folder / "type") != 1) return std::nullopt;
  if (HasEntry(folder / "wireless") || HasEntry(folder / "phy80211")) return std::nullopt;
  std::error_code error;
  // Class entries are usually links; only the resolved path shows which device tree the interface
  // belongs to.
  const fs::path real = fs::canonical(folder, error);
  if (error || (!virtual_devices.empty() && IsUnder(real, virtual_devices))) return std::nullopt;
  const std::optional<long> index = ReadNumber(folder / "ifindex");
  const std::optional<std::string> text = ReadLine(folder / "address");
  const std::optional<Address> address = text ? ParseAddress(*text) : std::nullopt;
  if (!index || !address) return std::nullopt;
  return Interface{*index, folder.filename().string(), *address};
}

}  // namespace

int GetEthernetAddresses(uint8_t* out, size_t capacity_bytes, std::string_view sys_class_net_root) {
  const fs::path root(sys_class_net_root);
  std::error_code error;
  fs::directory_iterator entry(root, error);
  if (error) return -1;
  // Empty when the tree has no virtual devices folder: then nothing is virtual.
  std::error_code no_virtual;
  const fs::path virtual_devices =
      fs::canonical(root / ".." / ".." / "devices" / "virtual", no_virtual);
  std::vector<Interface> found;
  // A failed increment also turns the iterator into the end iterator, so the error has to be
  // checked again after the loop.
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    if (std::optional<Interface> one = ReadEthernet(entry->path(), virtual_devices)) {
      found.push_back(std::move(*one));
    }
  }
  if (error) return -1;
  // Directory order is unspecified; the name settles equal indexes so that the result is
  // repeatable.
  std::sort(found.begin(), found.end(), [](const Interface& a, const Interface& b) {
    return a.index != b.index ? a.index < b.index : a.name < b.name;
  });
  // Integer division drops a partial address: 11 bytes hold 11 / 6 = 1.
  const size_t fit = out != nullptr ? capacity_bytes / sizeof(Address) : 0;
  const size_t count = std::min(found.size(), fit);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(out + i * sizeof(Address), found[i].address.data(), sizeof(Address));
  }
  return static_cast<int>(count);
}

}  // namespace plat
