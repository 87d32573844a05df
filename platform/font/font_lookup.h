// Which font file a face name stands for. The Chinese system faces the program names ("宋体",
// "黑体", "幼圆") and the empty name stand for the installed CJK font; fontconfig only finds
// the file. Names are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The family the CJK faces stand for: the face of Debian's fonts-wqy-microhei whose Latin
// characters are half as wide as its Chinese ones, as the fixed-width layout draws them.
inline constexpr const char* kCjkFontFamily = "WenQuanYi Micro Hei Mono";

struct FontFile {
  std::string path;
  int index = 0;  // the face inside a collection
  bool operator==(const FontFile&) const = default;
};

// The family to look up for a face name: kCjkFontFamily for the CJK faces and the empty name,
// the name itself otherwise.
std::string FontFamilyFor(std::string_view face);

// fontconfig's choice of a scalable font file for the family; nullopt when it has none.
std::optional<FontFile> FindFontFile(std::string_view family);

}  // namespace plat
