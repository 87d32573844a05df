/*
 * Turns a face name into a family name, and a family name into one font file with fontconfig's
 * help. The two steps are separate: FindFontFile takes its name literally, so a caller who wants
 * the CJK faces resolved passes the name through FontFamilyFor first.
 */
#include "platform/font/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>

namespace plat {
namespace {

constexpr std::array<std::u8string_view, 4> kCjkFaces = {u8"", u8"宋体", u8"黑体", u8"幼圆"};

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

std::string FontFamilyFor(std::string_view face) {
  for (std::u8string_view cjk : kCjkFaces) {
    if (face == std::string_view(reinterpret_cast<const char*>(cjk.data()), cjk.size())) {
      return kCjkFontFamily;
    }
  }
  return std::string(face);
}

std::optional<FontFile> FindFontFile(std::string_view family) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // The configuration's rules choose the file only; how glyphs look is fixed by the caller.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // fontconfig answers with the nearest font it has, so the file may belong to another family than
  // the one asked for.
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return std::nullopt;
  }
  int index = 0;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  // The string behind file belongs to match, so it is copied into the result before match is
  // destroyed.
  return FontFile{reinterpret_cast<const char*>(file), index};
}

}  // namespace plat
