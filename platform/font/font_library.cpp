#include "platform/font/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

// The slope of a synthetic italic: the glyph is sheared about the cell's middle row.
constexpr double kItalicSlope = 0.25;
// Underlines are two rows thick from this size on.
constexpr int kThickUnderlineSize = 20;
// Characters a face must have to count as a CJK face: 中 and 文.
constexpr char32_t kCjkProbes[] = {0x4E2D, 0x6587};
constexpr int kMaxFaces = 255;  // face ids fit the cache key's 8 bits

// Union of two coverages, as two overlapping strokes of grey cover a pixel.
uint8_t Union(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b - a * b / 255); }

// FreeType with the default modules but no properties from the environment
// (FREETYPE_PROPERTIES), so glyphs do not change with a user's settings.
void* FtAlloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void FtFree(FT_Memory, void* block) { std::free(block); }
void* FtRealloc(FT_Memory, long, long size, void* block) {
  return std::realloc(block, static_cast<size_t>(size));
}

}  // namespace

struct FontLibrary::Impl {
  struct Face {
    FT_Face ft = nullptr;
    FaceInfo info;
    int pixel_size = 0;  // the size last set on ft
  };

  FT_MemoryRec_ memory{nullptr, FtAlloc, FtFree, FtRealloc};
  FT_Library library = nullptr;
  std::vector<Face> faces;
  std::map<std::string, int> by_name;  // face name -> id or -1
  std::map<std::pair<std::string, int>, int> by_file;
  int cjk_face = -2;  // -2: not looked up yet
  struct CachedCell {
    std::vector<uint8_t> coverage;
    GlyphCell cell;
  };
  std::unordered_map<uint64_t, CachedCell> cells;
  size_t cached_bytes = 0;

  Impl() {
    if (FT_New_Library(&memory, &library) != 0) {
      library = nullptr;
      return;
    }
    FT_Add_Default_Modules(library);
  }
  ~Impl() {
    for (Face& face : faces) FT_Done_Face(face.ft);
    if (library) FT_Done_Library(library);
  }

  int OpenFile(const FontFile& file) {
    const auto key = std::make_pair(file.path, file.index);
    if (auto it = by_file.find(key); it != by_file.end()) return it->second;
    int id = -1;
    FT_Face ft = nullptr;
    if (faces.size() < kMaxFaces && FT_New_Face(library, file.path.c_str(), file.index, &ft) == 0) {
      if (FT_IS_SCALABLE(ft) && ft->ascender - ft->descender > 0) {
        Face face;
        face.ft = ft;
        face.info.file = file;
        face.info.has_cjk = std::all_of(std::begin(kCjkProbes), std::end(kCjkProbes),
                                        [&](char32_t c) { return FT_Get_Char_Index(ft, c) != 0; });
        id = static_cast<int>(faces.size());
        faces.push_back(face);
      } else {
        FT_Done_Face(ft);
      }
    }
    by_file[key] = id;
    return id;
  }

  int Open(std::string_view name) {
    const std::string key(name);
    if (auto it = by_name.find(key); it != by_name.end()) return it->second;
    int id = -1;
    if (library) {
      if (std::optional<FontFile> file = FindFontFile(FontFamilyFor(name))) id = OpenFile(*file);
    }
    by_name[key] = id;
    return id;
  }

  // The CJK font, for characters another face lacks; -1 when there is none.
  int CjkFace() {
    if (cjk_face == -2) {
      cjk_face = Open("");
      if (cjk_face >= 0 && !faces[cjk_face].info.has_cjk) cjk_face = -1;
    }
    return cjk_face;
  }

  static int Baseline(const Face& face, int size) {
    const int64_t ascender = face.ft->ascender;
    const int64_t descender = face.ft->descender;
    return static_cast<int>(size * ascender / (ascender - descender));
  }

  // The glyph rendered with its origin at (0, baseline) of the cell, or null; (left, top) is
  // its top-left corner in the cell.
  const FT_Bitmap* RenderGlyph(int face_id, const GlyphCellRequest& request, int baseline,
                               int* left, int* top) {
    const char32_t code = request.code;
    FT_UInt index = FT_Get_Char_Index(faces[face_id].ft, code);
    if (index == 0) {
      if (const int cjk = CjkFace(); cjk >= 0 && cjk != face_id) {
        if (FT_UInt other = FT_Get_Char_Index(faces[cjk].ft, code); other != 0) {
          face_id = cjk;
          index = other;
        }
      }
    }
    Face& face = faces[face_id];
    if (face.pixel_size != request.size) {
      if (FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(request.size)) != 0) return nullptr;
      face.pixel_size = request.size;
    }
    if (FT_Load_Glyph(face.ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) {
      return nullptr;
    }
    FT_GlyphSlot slot = face.ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    if (request.italic) {
      // x += slope * (height above the cell's middle row), in 16.16 and 26.6 units: the top
      // half leans right, the bottom half left.
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicSlope * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
      const double middle = baseline - request.size / 2.0;
      FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(-kItalicSlope * middle * 64), 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return nullptr;
    *left = slot->bitmap_left;
    *top = baseline - slot->bitmap_top;
    return &bitmap;
  }

  // The cell of the request with room for the ink of the glyph (rendered or null), at most
  // MaxGlyphOverhang past each edge.
  static GlyphCell CellAround(const GlyphCellRequest& request, const FT_Bitmap* glyph,
                              int glyph_left, int glyph_top) {
    GlyphCell cell;
    int right = request.width;
    int bottom = request.size;
    if (glyph != nullptr && glyph->width > 0 && glyph->rows > 0) {
      const int reach = MaxGlyphOverhang(request.size);
      // The overstrike of bold widens the ink by a column.
      const int ink_right = glyph_left + static_cast<int>(glyph->width) + (request.bold ? 1 : 0);
      cell.left = std::clamp(-glyph_left, 0, reach);
      cell.top = std::clamp(-glyph_top, 0, reach);
      right = std::clamp(ink_right, request.width, request.width + reach);
      bottom =
          std::clamp(glyph_top + static_cast<int>(glyph->rows), request.size, request.size + reach);
    }
    cell.columns = cell.left + right;
    cell.rows = cell.top + bottom;
    return cell;
  }

  void RenderInto(int face_id, const GlyphCellRequest& request, std::vector<uint8_t>* out,
                  GlyphCell* cell) {
    const int baseline = Baseline(faces[face_id], request.size);
    int glyph_left = 0, glyph_top = 0;
    const FT_Bitmap* glyph = request.code != 0
                                 ? RenderGlyph(face_id, request, baseline, &glyph_left, &glyph_top)
                                 : nullptr;
    *cell = CellAround(request, glyph, glyph_left, glyph_top);
    out->assign(size_t(cell->rows) * size_t(cell->columns), 0);
    const auto at = [&](int x, int y) -> uint8_t& {
      return (*out)[size_t(y + cell->top) * cell->columns + size_t(x + cell->left)];
    };
    if (glyph != nullptr) {
      for (unsigned row = 0; row < glyph->rows; ++row) {
        const int y = glyph_top + static_cast<int>(row);
        if (y < -cell->top || y >= cell->rows - cell->top) continue;
        const uint8_t* src = glyph->buffer + int64_t{glyph->pitch} * row;
        for (unsigned col = 0; col < glyph->width; ++col) {
          const int x = glyph_left + static_cast<int>(col);
          if (x < -cell->left || x >= cell->columns - cell->left) continue;
          uint8_t& pixel = at(x, y);
          pixel = std::max(pixel, src[col]);
        }
      }
    }
    if (request.bold) {
      // One pixel of overstrike to the right.
      for (int y = 0; y < cell->rows; ++y) {
        uint8_t* row = out->data() + size_t(y) * cell->columns;
        for (int x = cell->columns - 1; x > 0; --x) row[x] = Union(row[x], row[x - 1]);
      }
    }
    if (request.underline) {
      const int rows = request.size >= kThickUnderlineSize ? 2 : 1;
      for (int y = baseline + 1; y < baseline + 1 + rows && y < request.size; ++y) {
        std::memset(&at(0, y), 255, static_cast<size_t>(request.width));
      }
    }
  }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

bool FontLibrary::IsReady() const { return impl_->library != nullptr; }

int FontLibrary::OpenFace(std::string_view face, FaceInfo* info) {
  const int id = impl_->Open(face);
  if (info != nullptr) *info = id >= 0 ? impl_->faces[id].info : FaceInfo{};
  return id;
}

int FontLibrary::BaselineRow(int face, int size) const {
  if (face < 0 || face >= static_cast<int>(impl_->faces.size())) return size;
  return Impl::Baseline(impl_->faces[face], size);
}

size_t FontLibrary::GetCachedBytes() const { return impl_->cached_bytes; }

GlyphCell FontLibrary::RenderCell(int face, const GlyphCellRequest& request) {
  if (face < 0 || face >= static_cast<int>(impl_->faces.size())) return {};
  if (request.size < 1 || request.size > kMaxCellSize || request.width < 1 ||
      request.width > kMaxCellSize || request.code > 0x10FFFF) {
    return {};
  }
  // face 8 bits, code 21, size 9, width 9, flags 3.
  const uint64_t key = uint64_t(face) << 42 | uint64_t(request.code) << 21 |
                       uint64_t(request.size) << 12 | uint64_t(request.width) << 3 |
                       uint64_t(request.bold) << 2 | uint64_t(request.italic) << 1 |
                       uint64_t(request.underline);
  if (auto it = impl_->cells.find(key); it != impl_->cells.end()) return it->second.cell;
  Impl::CachedCell rendered;
  impl_->RenderInto(face, request, &rendered.coverage, &rendered.cell);
  const size_t bytes = rendered.coverage.size();
  if (impl_->cached_bytes + bytes > kCacheBytes) {
    impl_->cells.clear();
    impl_->cached_bytes = 0;
  }
  impl_->cached_bytes += bytes;
  Impl::CachedCell& kept = impl_->cells.emplace(key, std::move(rendered)).first->second;
  kept.cell.coverage = kept.coverage.data();
  return kept.cell;
}

}  // namespace plat
