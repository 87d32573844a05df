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

// The slope of a synthetic italic: the cell is sheared about its bottom edge.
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
  std::unordered_map<uint64_t, std::vector<uint8_t>> cells;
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

  // Draws the glyph's coverage into the cell with its origin at (0, baseline).
  void DrawGlyph(int face_id, char32_t code, const GlyphCellRequest& request, int baseline,
                 uint8_t* cell) {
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
      if (FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(request.size)) != 0) return;
      face.pixel_size = request.size;
    }
    if (FT_Load_Glyph(face.ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face.ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    if (request.italic) {
      // x += slope * (height above the cell's bottom edge), in 16.16 and 26.6 units.
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicSlope * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
      FT_Outline_Translate(&slot->outline,
                           static_cast<FT_Pos>(kItalicSlope * (request.size - baseline) * 64), 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int64_t y = int64_t{baseline} - slot->bitmap_top + row;
      if (y < 0 || y >= request.size) continue;
      const uint8_t* src = bitmap.buffer + int64_t{bitmap.pitch} * row;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int64_t x = int64_t{slot->bitmap_left} + col;
        if (x < 0 || x >= request.width) continue;
        uint8_t& out = cell[y * request.width + x];
        out = std::max(out, src[col]);
      }
    }
  }

  void RenderInto(int face_id, const GlyphCellRequest& request, uint8_t* cell) {
    const int baseline = Baseline(faces[face_id], request.size);
    if (request.code != 0) DrawGlyph(face_id, request.code, request, baseline, cell);
    if (request.bold) {
      // One pixel of overstrike to the right, kept inside the cell.
      for (int y = 0; y < request.size; ++y) {
        uint8_t* row = cell + int64_t{y} * request.width;
        for (int x = request.width - 1; x > 0; --x) row[x] = Union(row[x], row[x - 1]);
      }
    }
    if (request.underline) {
      const int rows = request.size >= kThickUnderlineSize ? 2 : 1;
      for (int y = baseline + 1; y < baseline + 1 + rows && y < request.size; ++y) {
        std::memset(cell + int64_t{y} * request.width, 255, static_cast<size_t>(request.width));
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

const uint8_t* FontLibrary::RenderCell(int face, const GlyphCellRequest& request) {
  if (face < 0 || face >= static_cast<int>(impl_->faces.size())) return nullptr;
  if (request.size < 1 || request.size > kMaxCellSize || request.width < 1 ||
      request.width > kMaxCellSize || request.code > 0x10FFFF) {
    return nullptr;
  }
  // face 8 bits, code 21, size 9, width 9, flags 3.
  const uint64_t key = uint64_t(face) << 42 | uint64_t(request.code) << 21 |
                       uint64_t(request.size) << 12 | uint64_t(request.width) << 3 |
                       uint64_t(request.bold) << 2 | uint64_t(request.italic) << 1 |
                       uint64_t(request.underline);
  if (auto it = impl_->cells.find(key); it != impl_->cells.end()) return it->second.data();
  const size_t bytes = size_t(request.size) * size_t(request.width);
  if (impl_->cached_bytes + bytes > kCacheBytes) {
    impl_->cells.clear();
    impl_->cached_bytes = 0;
  }
  std::vector<uint8_t> cell(bytes, 0);
  impl_->RenderInto(face, request, cell.data());
  impl_->cached_bytes += bytes;
  return impl_->cells.emplace(key, std::move(cell)).first->second.data();
}

}  // namespace plat
