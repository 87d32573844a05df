/*
 * Reads a key from the KEYS section of an ini file as hexadecimal text, giving nullopt when the
 * length or a digit is wrong.
 */
#include "frame/app/hall_keys.h"

#include <string>

#include "platform/ini/ini.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<HallKey> ReadHallKeySetting(std::string_view ini_path, std::string_view name) {
  const std::string text = plat::GetPrivateProfileString("KEYS", name, "", ini_path);
  // Keeps the two-digits-per-byte indexing below within the text.
  if (text.size() != 32) return std::nullopt;
  HallKey key{};
  for (size_t i = 0; i < key.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "7f" gives 7 << 4 | 15, or 127.
    key[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return key;
}
