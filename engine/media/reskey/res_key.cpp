/*
 * Maps file extensions to resource categories in two ways: by text, to build the name a resource
 * is keyed by, and by hash, for callers that hold only the extension's hash. Each way has its own
 * table, searched from the top until the first match. The tables do not cover the same extensions,
 * so the two ways can disagree, and a new extension has to be considered for both.
 */
#include "engine/media/reskey/res_key.h"

#include <array>
#include <utility>

namespace {

// Both views refer to string constants, so a suffix returned from a row stays valid for the whole
// run.
struct CategoryRow {
  std::string_view extension;
  std::string_view suffix;
};

// The extensions of each category, in the order they are matched.
constexpr CategoryRow kSuffixRows[] = {
    {".pps", RES_CAT_IMAGE},  {".bmp", RES_CAT_IMAGE},  {".png", RES_CAT_IMAGE},
    {".gif", RES_CAT_IMAGE},  {".jpg", RES_CAT_IMAGE},  {".jpeg", RES_CAT_IMAGE},
    {".ico", RES_CAT_IMAGE},  {".tga", RES_CAT_IMAGE},  {".tif", RES_CAT_IMAGE},
    {".mng", RES_CAT_IMAGE},  {".pcx", RES_CAT_IMAGE},  {".wbmp", RES_CAT_IMAGE},
    {".wmf", RES_CAT_IMAGE},  {".mp3", RES_CAT_SOUND},  {".wav", RES_CAT_SOUND},
    {".mid", RES_CAT_SOUND},  {".ogg", RES_CAT_SOUND},  {".sound", RES_CAT_SOUND},
    {".txt", RES_CAT_TEXT},   {".doc", RES_CAT_TEXT},   {".ini", RES_CAT_INI},
    {".lmi", RES_CAT_INI},    {".avi", RES_CAT_VIDEO},  {".rm", RES_CAT_VIDEO},
    {".rmvb", RES_CAT_VIDEO}, {".mpeg", RES_CAT_VIDEO}, {".lms", RES_CAT_SCRIPT},
    {".lua", RES_CAT_SCRIPT}, {".swf", RES_CAT_FLASH},  {".flv", RES_CAT_FLASH},
    {".htm", RES_CAT_WEB},    {".html", RES_CAT_WEB},   {".asp", RES_CAT_WEB},
    {".aspx", RES_CAT_WEB},   {".jsp", RES_CAT_WEB},    {".php", RES_CAT_WEB},
    {".cgi", RES_CAT_WEB},
};

// The category-hash table: its own order, and no rows for ".sound", ".txt", ".doc", ".ini"
// and ".lmi", whose category hash is therefore their extension hash.
constexpr CategoryRow kHashRows[] = {
    {".pps", RES_CAT_IMAGE},  {".png", RES_CAT_IMAGE}, {".jpg", RES_CAT_IMAGE},
    {".jpeg", RES_CAT_IMAGE}, {".gif", RES_CAT_IMAGE}, {".bmp", RES_CAT_IMAGE},
    {".mng", RES_CAT_IMAGE},  {".ico", RES_CAT_IMAGE}, {".tga", RES_CAT_IMAGE},
    {".tif", RES_CAT_IMAGE},  {".pcx", RES_CAT_IMAGE}, {".wbmp", RES_CAT_IMAGE},
    {".wmf", RES_CAT_IMAGE},  {".mp3", RES_CAT_SOUND}, {".wav", RES_CAT_SOUND},
    {".ogg", RES_CAT_SOUND},  {".mid", RES_CAT_SOUND}, {".lua", RES_CAT_SCRIPT},
    {".lms", RES_CAT_SCRIPT}, {".swf", RES_CAT_FLASH}, {".flv", RES_CAT_FLASH},
    {".avi", RES_CAT_VIDEO},  {".rm", RES_CAT_VIDEO},  {".rmvb", RES_CAT_VIDEO},
    {".mpeg", RES_CAT_VIDEO}, {".htm", RES_CAT_WEB},   {".asp", RES_CAT_WEB},
    {".html", RES_CAT_WEB},   {".aspx", RES_CAT_WEB},  {".jsp", RES_CAT_WEB},
    {".php", RES_CAT_WEB},    {".cgi", RES_CAT_WEB},
};
// Pins the number of rows, so adding or dropping one stops the build until this number is changed
// as well.
static_assert(std::size(kHashRows) == 32);

// Computed during compilation, so lookups do no hashing and do not depend on the order of
// start-up. The row for ".png" pairs the hash of ".png" with the hash of ".imge".
constexpr auto kCategoryHashes = [] {
  std::array<std::pair<uint32_t, uint32_t>, std::size(kHashRows)> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = {HashExtension(kHashRows[i].extension), HashExtension(kHashRows[i].suffix)};
  }
  return table;
}();

}  // namespace

std::string_view CategorySuffixOf(std::string_view extension) {
  for (const CategoryRow& row : kSuffixRows) {
    if (row.extension == extension) return row.suffix;
  }
  return {};
}

// With the name "bg", ".png" gives "bg.imge" and 1, while ".xyz" gives "bg.xyz" and 0.
int AppendCategorySuffix(std::string& name, std::string_view extension) {
  std::string_view suffix = CategorySuffixOf(extension);
  // An empty view can stand for "no category" because no row has an empty suffix.
  if (suffix.empty()) {
    name.append(extension);
    return 0;
  }
  name.append(suffix);
  return 1;
}

uint32_t GetCategoryHash(uint32_t extension_hash) {
  for (const auto& [ext_hash, category_hash] : kCategoryHashes) {
    if (ext_hash == extension_hash) return category_hash;
  }
  // This is where ".txt" ends up: CategorySuffixOf answers ".text" for it, but its hash comes back
  // unchanged.
  return extension_hash;
}
