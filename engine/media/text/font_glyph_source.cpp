/*
 * Draws the text renderer's characters through the platform font library. SelectFont just stores
 * the font; the next GetCell opens its face through Face, and later cells reuse the id until
 * another face is selected. GetCell then converts the code and asks for a cell with the stored
 * size, weight and slant.
 */
#include "engine/media/text/font_glyph_source.h"

#include "engine/core/util/engine_util.h"
#include "platform/font/font_library.h"
#include "platform/text/gbk.h"

namespace {
// GDI draws a one-weight face bold from this weight on (FW_SEMIBOLD).
constexpr int kBoldWeight = 600;
}  // namespace

CFontGlyphSource::CFontGlyphSource() : fonts_(std::make_unique<plat::FontLibrary>()) {}

CFontGlyphSource::~CFontGlyphSource() = default;

bool CFontGlyphSource::IsReady() const { return fonts_->IsReady(); }

void CFontGlyphSource::SelectFont(const GlyphFont& font) {
  font_ = font;
  const std::string face = font.face ? font.face : "";
  // A new size or weight of the same face keeps the opened id.
  if (face != face_) {
    face_ = face;
    face_open_ = false;
  }
  font_.face = nullptr;  // the copy in face_ is what counts
}

int CFontGlyphSource::Face() {
  if (face_open_) return face_id_;
  // Set before the attempt, so a face that fails is not opened again for every character.
  face_open_ = true;
  plat::FontLibrary::FaceInfo info;
  face_id_ = fonts_->OpenFace(plat::GbkToUtf8(face_), &info);
  if ((face_id_ < 0 || !info.has_cjk) && reported_.insert(face_).second) {
    if (face_id_ < 0) {
      WriteGameLog("字体创建错误，%s: no font file", face_.c_str());
    } else {
      WriteGameLog("字体创建错误，%s: %s has no Chinese characters", face_.c_str(),
                   plat::Utf8ToGbk(info.file.path).c_str());
    }
  }
  return face_id_;
}

plat::GlyphCell CFontGlyphSource::GetCell(uint16_t code, int advance) {
  const int face = Face();
  if (face < 0) return {};
  plat::GlyphCellRequest request;
  request.code = CodeToUnicode(code);
  request.size = font_.size;
  request.width = advance;
  request.bold = font_.weight >= kBoldWeight;
  request.italic = font_.italic;
  request.underline = font_.underline;
  return fonts_->RenderCell(face, request);
}

char32_t CFontGlyphSource::CodeToUnicode(uint16_t code) {
  if (code < 0x20 || code == 0x7F) return 0;
  if (code < 0x80) return code;
  // A single byte from 0x80 up is no complete GBK character.
  if (code <= 0xFF) return U'?';
  const char32_t c = plat::GbkCodeToUnicode(static_cast<unsigned char>(code >> 8),
                                            static_cast<unsigned char>(code));
  return c != 0 ? c : U'?';
}
