// Resource keys: every resource (image, sound, script, text, settings file) is addressed by
// three 32-bit hashes of its name followed by its category suffix, e.g. "bg" + ".imge".
// Names are GBK bytes; the keys bind package files too, so the hashes must never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ResKey {
  uint32_t part[3] = {0, 0, 0};  // RsHash, JsHash, Hash31 of the name

  friend bool operator==(const ResKey& a, const ResKey& b) {
    return a.part[0] == b.part[0] && a.part[1] == b.part[1] && a.part[2] == b.part[2];
  }
};
static_assert(sizeof(ResKey) == 12);

// Category suffixes.
inline constexpr std::string_view RES_CAT_IMAGE = ".imge";
inline constexpr std::string_view RES_CAT_SOUND = ".sound";
inline constexpr std::string_view RES_CAT_TEXT = ".text";
inline constexpr std::string_view RES_CAT_INI = ".ini";
inline constexpr std::string_view RES_CAT_VIDEO = ".vedio";
inline constexpr std::string_view RES_CAT_SCRIPT = ".script";
inline constexpr std::string_view RES_CAT_FLASH = ".flash";
inline constexpr std::string_view RES_CAT_WEB = ".http";

// Bytes enter RsHash and JsHash as signed chars (GBK bytes subtract) and Hash31 unsigned.
constexpr uint32_t RsHash(std::string_view text) {
  uint32_t h = 0;
  uint32_t a = 63689;
  for (char c : text) {
    h = h * a + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    a *= 378551;
  }
  return h & 0x7FFFFFFF;
}

constexpr uint32_t JsHash(std::string_view text) {
  uint32_t h = 1315423911;
  for (char c : text) {
    h ^= (h << 5) + (h >> 2) +
         static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return h & 0x7FFFFFFF;
}

constexpr uint32_t Hash31(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) h = h * 31 + static_cast<unsigned char>(c);
  return h;
}

constexpr ResKey MakeResKey(std::string_view text) {
  return ResKey{{RsHash(text), JsHash(text), Hash31(text)}};
}

// Part by part, as unsigned numbers: the order of every map keyed by ResKey.
constexpr bool ResKeyLess(const ResKey& a, const ResKey& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.part[i] != b.part[i]) return a.part[i] < b.part[i];
  }
  return false;
}

struct ResKeyOrder {
  constexpr bool operator()(const ResKey& a, const ResKey& b) const { return ResKeyLess(a, b); }
};

// Hash of a lower-case extension with its dot (".png").
constexpr uint32_t HashExtension(std::string_view extension) { return RsHash(extension); }

// The category suffix of an extension (compared exactly, so callers lower-case it first),
// or an empty view when the extension has no category.
std::string_view CategorySuffixOf(std::string_view extension);

// Appends the extension's category suffix to name and answers 1; without a category appends
// the extension itself and answers 0.
int AppendCategorySuffix(std::string& name, std::string_view extension);

// The category hash for an extension hash: the hash of its category suffix, or the argument
// itself when the extension has no row in the category-hash table.
uint32_t GetCategoryHash(uint32_t extension_hash);
