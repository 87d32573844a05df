/*
 * Turns one table of emoji into animated GIFs, still PNGs and a numbered text index, and draws the
 * two paging buttons. For an animation, GlyphFrame renders the glyph at several sizes, Indexed
 * brings the frames down to one shared palette, and the result is encoded as a GIF. Stills skip
 * the palette and keep their soft alpha. A face whose glyph cannot be rendered keeps its place in
 * the lists with empty bytes.
 */
#include "tools/skin_images/face_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/font/color_glyph.h"
#include "platform/image/image_files.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

constexpr int kFaceSize = 32;
// The animation: the glyph breathes between these sizes, kFrameMs each.
constexpr int kFrameSizes[] = {32, 29, 26, 29};
constexpr uint32_t kFrameMs = 150;
constexpr int kPageButtonSize = 28;
constexpr uint8_t kAlphaCut = 128;  // GIF pixels are opaque or clear

// BGRA frames (straight alpha) of one size.
using Frames = std::vector<std::vector<uint8_t>>;

// The glyph at `size` centred on a side x side clear square; empty without the glyph.
std::vector<uint8_t> GlyphFrame(char32_t glyph, int size, int side) {
  // The bitmap is read as size x size BGRA rows without padding. size must not exceed side, or the
  // offset would turn negative.
  const std::optional<plat::ColorGlyph> g = plat::RenderColorGlyph(glyph, size);
  if (!g) return {};
  std::vector<uint8_t> frame(size_t(side) * side * 4, 0);
  // An odd margin puts the spare pixel at the right and bottom: size 29 on side 32 gives offset 1,
  // leaving 1 pixel before the glyph and 2 after it.
  const int offset = (side - size) / 2;
  for (int y = 0; y < size; ++y) {
    std::copy_n(&g->bgra[size_t(y) * size * 4], size_t(size) * 4,
                &frame[(size_t(y + offset) * side + offset) * 4]);
  }
  return frame;
}

// 5 bits a channel: the bins the palette is chosen from.
uint16_t Bin(const uint8_t* px) {
  // Red is in the top five bits, then green, then blue. Red 255, green 128, blue 7 gives 31, 16
  // and 0, so bin 32256.
  return uint16_t((px[2] >> 3) << 10 | (px[1] >> 3) << 5 | px[0] >> 3);
}

// Indexed frames of one palette: index 0 clear, up to 255 colours of the most used bins, each
// pixel the nearest of them.
Picture Indexed(const Frames& frames, int side, const std::vector<uint32_t>& delays) {
  // Summing the true colours lets a palette entry be the average of its bin's pixels instead of
  // the bin's rounded corner. The bins collect from all frames, so the animation keeps one
  // palette.
  std::map<uint16_t, std::array<uint64_t, 4>> bins;  // bin -> red, green, blue sums, count
  for (const auto& f : frames) {
    for (size_t i = 0; i < f.size(); i += 4) {
      // The same cut decides below which pixels become clear. Any pixel that is matched to a
      // colour has therefore been counted here, and the palette holds at least one colour for it.
      if (f[i + 3] < kAlphaCut) continue;
      auto& b = bins[Bin(&f[i])];
      b[0] += f[i + 2], b[1] += f[i + 1], b[2] += f[i], ++b[3];
    }
  }
  std::vector<std::pair<uint64_t, std::array<uint8_t, 3>>> ranked;
  for (const auto& [bin, s] : bins) {
    // A bin comes into being when its first pixel is counted, so the count is never zero here.
    ranked.push_back({s[3], {uint8_t(s[0] / s[3]), uint8_t(s[1] / s[3]), uint8_t(s[2] / s[3])}});
  }
  // Bins with equal counts stay in the map's key order, which keeps the palette the same from run
  // to run.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // With the clear entry in front this makes at most 256 colours, so an index fits in a byte.
  if (ranked.size() > 255) ranked.resize(255);
  std::vector<uint8_t> palette = {255, 0, 255};  // the clear index
  for (const auto& r : ranked) palette.insert(palette.end(), r.second.begin(), r.second.end());
  Picture p;
  plat::AllocatePicture(&p, side, side, frames.size(), PictureLayout::kIndexed);
  plat::SetPalette(&p, palette.data(), palette.size() / 3);
  p.transparent = true;
  p.key = 0;
  p.frame_delays_ms = delays;
  // Remembers the answer for each exact colour, so the palette search runs once per distinct
  // colour over all frames.
  std::map<uint32_t, uint8_t> nearest;
  for (size_t f = 0; f < frames.size(); ++f) {
    // Frames lie one after another in the pixel buffer.
    uint8_t* out = p.pixels.get() + f * side * side;
    for (size_t i = 0; i < size_t(side) * side; ++i) {
      const uint8_t* px = &frames[f][i * 4];
      if (px[3] < kAlphaCut) {
        out[i] = 0;
        continue;
      }
      const uint32_t rgb = uint32_t(px[2]) << 16 | px[1] << 8 | px[0];
      auto hit = nearest.find(rgb);
      if (hit == nearest.end()) {
        int best = 1;
        int best_d = INT32_MAX;
        // Starts at 1 so that an opaque pixel can't be given the clear index, even if it is close
        // to that entry's magenta.
        for (size_t k = 1; k < palette.size() / 3; ++k) {
          const int dr = palette[k * 3] - px[2], dg = palette[k * 3 + 1] - px[1],
                    db = palette[k * 3 + 2] - px[0];
          // Squared distance weighted towards green: a difference of 10 costs 400 in green, 300 in
          // red and 200 in blue. On a tie the earlier entry stays, which is the more used bin.
          const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
          if (d < best_d) best_d = d, best = static_cast<int>(k);
        }
        hit = nearest.emplace(rgb, uint8_t(best)).first;
      }
      out[i] = hit->second;
    }
  }
  return p;
}

// A paging button, four frames (normal, hover, pressed, disabled): a triangle pointing left
// or right on a rounded face.
Picture PageButton(bool forward) {
  const int s = kPageButtonSize;
  // By index: 0 clear, 1 to 3 the normal, hover and pressed faces, 4 the disabled face, 5 the
  // triangle, 6 the disabled triangle, 7 the rim. The loops below write these numbers directly, so
  // the order matters.
  const uint8_t palette[] = {255, 0,   255, 70,  120, 200, 110, 160, 235, 40, 80, 160,
                             190, 190, 190, 250, 250, 250, 150, 150, 150, 30, 50, 90};
  Picture p;
  plat::AllocatePicture(&p, s, s, 4, PictureLayout::kIndexed);
  plat::SetPalette(&p, palette, sizeof palette / 3);
  p.transparent = true;
  p.key = 0;
  for (int f = 0; f < 4; ++f) {
    uint8_t* out = p.pixels.get() + size_t(f) * s * s;
    const uint8_t face = f == 0 ? 1 : f == 1 ? 2 : f == 2 ? 3 : 4;
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        const int dx = std::min(x, s - 1 - x), dy = std::min(y, s - 1 - y);
        uint8_t c = 0;
        // Leaves six pixels clear in each corner, which rounds the face.
        if (dx + dy >= 3) c = (dx == 0 || dy == 0) ? 7 : face;
        // The left-pointing button mirrors x. Forward, the base is at column 9 and the tip at 19;
        // backward, the base is at 18 and the tip at 8.
        const int ax = forward ? x - 9 : s - 1 - x - 9;  // the triangle's base at 9
        // The height shrinks by one row on both sides per column, from rows 4 to 24 at the base to
        // row 14 alone at the tip.
        const int ay = std::abs(y - s / 2);
        if (c != 0 && ax >= 0 && ax <= 10 && ay <= 10 - ax) c = f == 3 ? 6 : 5;
        out[size_t(y) * s + x] = c;
      }
    }
  }
  return p;
}

}  // namespace

// Built on the first call and shared afterwards. A face's position gives its number in
// ChatFaceIndex, so inserting or reordering entries renumbers the faces after them.
const std::vector<ChatFace>& ChatFaces() {
  static const std::vector<ChatFace> faces = {
      {"微笑", 0x1F642}, {"大笑", 0x1F604}, {"偷笑", 0x1F92D}, {"害羞", 0x1F60A}, {"得意", 0x1F60E},
      {"调皮", 0x1F61C}, {"可爱", 0x1F970}, {"亲亲", 0x1F618}, {"惊讶", 0x1F62E}, {"惊恐", 0x1F631},
      {"流汗", 0x1F613}, {"晕了", 0x1F635}, {"无聊", 0x1F611}, {"困了", 0x1F62A}, {"睡觉", 0x1F634},
      {"思考", 0x1F914}, {"疑问", 0x2753},  {"生气", 0x1F620}, {"发怒", 0x1F621}, {"大哭", 0x1F62D},
      {"抱歉", 0x1F64F}, {"再见", 0x1F44B}, {"鼓掌", 0x1F44F}, {"佩服", 0x1F44D}, {"握手", 0x1F91D},
      {"胜利", 0x270C},  {"加油", 0x1F4AA}, {"打牌", 0x1F0CF}, {"有钱", 0x1F4B0}, {"爱钱", 0x1F911},
      {"没钱", 0x1F4B8}, {"财神", 0x1F9E7}, {"玫瑰", 0x1F339}, {"爱心", 0x2764},  {"心碎", 0x1F494},
      {"礼物", 0x1F381}, {"蛋糕", 0x1F382}, {"干杯", 0x1F37B}, {"咖啡", 0x2615},  {"炸弹", 0x1F4A3},
      {"猪头", 0x1F437}, {"太阳", 0x2600},
  };
  return faces;
}

// The text begins "微笑=1|大笑=2|偷笑=3", with no separator at either end.
std::string ChatFaceIndex() {
  std::string index;
  int number = 1;
  for (const ChatFace& face : ChatFaces()) {
    if (!index.empty()) index += '|';
    index += std::string(face.name) + "=" + std::to_string(number++);
  }
  return index;
}

std::vector<SkinImage> DrawAnimatedFaceImages() {
  std::vector<SkinImage> images;
  for (const ChatFace& face : ChatFaces()) {
    Frames frames;
    for (int size : kFrameSizes) frames.push_back(GlyphFrame(face.glyph, size, kFaceSize));
    // One missing size drops the whole animation, because Indexed reads side x side pixels from
    // each frame it is given.
    const bool drawn = std::none_of(frames.begin(), frames.end(),
                                    [](const std::vector<uint8_t>& f) { return f.empty(); });
    const std::vector<uint32_t> delays(std::size(kFrameSizes), kFrameMs);
    images.push_back(
        {std::string("lmf") + face.name + ".gif",
         drawn ? plat::EncodeGif(Indexed(frames, kFaceSize, delays)) : std::vector<uint8_t>()});
  }
  // The name with 向前 gets the left-pointing triangle, the one with 向后 the right-pointing one.
  images.push_back({"lmf向前翻页.gif", plat::EncodeGif(PageButton(false))});
  images.push_back({"lmf向后翻页.gif", plat::EncodeGif(PageButton(true))});
  return images;
}

// Draws the glyph at the full square, so its offset is 0, and stores the alpha as rendered instead
// of cutting it to opaque or clear.
std::vector<SkinImage> DrawStillFaceImages() {
  std::vector<SkinImage> images;
  for (const ChatFace& face : ChatFaces()) {
    const std::vector<uint8_t> frame = GlyphFrame(face.glyph, kFaceSize, kFaceSize);
    std::vector<uint8_t> png;
    if (!frame.empty()) {
      Picture p;
      plat::AllocatePicture(&p, kFaceSize, kFaceSize, 1, PictureLayout::kBgra);
      p.alpha = true;
      std::copy(frame.begin(), frame.end(), p.pixels.get());
      png = plat::EncodePng(p);
    }
    // Added even when png is empty, so the list has an entry for each face in table order.
    images.push_back({std::string("lmfs") + face.name + ".png", png});
  }
  return images;
}
