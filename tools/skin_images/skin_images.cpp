/*
 * Chooses the drawing functions for a skin by its name, gathers their images as encoded bytes in
 * memory and saves them under a folder. WriteSkinImages drives this: it makes the folder, has
 * DrawSkinImages draw the whole set, then writes file by file and stops at the first failure. The
 * pictures of the "test" skin are drawn here, and between them they go through the PNG, GIF, JPEG
 * and PPS encoders with indexed, alpha and animated content. Skin names are compared as GBK bytes,
 * so the Chinese ones are converted from UTF-8 first.
 */
#include "tools/skin_images/skin_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/pps_codec.h"
#include "platform/image/image_files.h"
#include "platform/text/gbk.h"
#include "tools/skin_images/box_images.h"
#include "tools/skin_images/auction_images.h"
#include "tools/skin_images/card_images.h"
#include "tools/skin_images/character_images.h"
#include "tools/skin_images/chat_images.h"
#include "tools/skin_images/face_images.h"
#include "tools/skin_images/frame_images.h"
#include "tools/skin_images/game_sprite_images.h"
// The game's side panel.
#include "tools/skin_images/game_side_images.h"
#include "tools/skin_images/game_table_images.h"
#include "tools/skin_images/game_call_images.h"
#include "tools/skin_images/game_hint_images.h"
#include "tools/skin_images/image_text.h"
#include "tools/skin_images/info_panel_images.h"
#include "tools/skin_images/loose_images.h"
#include "tools/skin_images/program_icon.h"
#include "tools/skin_images/replay_board_images.h"
#include "tools/skin_images/replay_icon_images.h"
#include "tools/skin_images/table_images.h"
#include "tools/skin_images/widget_images.h"
// The game's info panel, wait tips and settings panel.
#include "tools/skin_images/game_info_images.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

// The colour is passed in memory order, blue first: 40, 30, 200 is a red.
void PutBgra(uint8_t* p, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  p[0] = b, p[1] = g, p[2] = r, p[3] = a;
}

// A card face: white with a gray edge and a red diamond, its corners rounded off in alpha.
Picture Card(int w, int h) {
  Picture p;
  plat::AllocatePicture(&p, w, h, 1, PictureLayout::kBgra);
  p.alpha = true;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double outer = RoundedCover(x, y, w, h, 6);
      // The inner shape is one pixel smaller on each side and its radius one less, so both corners
      // share a centre and the gray edge keeps its width round them.
      const double inner = RoundedCover(x - 1, y - 1, w - 2, h - 2, 5);
      // The test is kept in whole numbers by multiplying out the divisions. For 71 x 96 the limit
      // is 1704, so the diamond reaches 17 pixels to each side (17 * 96 = 1632) and 24 up and down
      // (24 * 71 = 1704).
      const bool diamond = std::abs(x - w / 2) * h + std::abs(y - h / 2) * w <= w * h / 4;
      uint8_t* px = &p.pixels[(size_t(y) * w + x) * 4];
      if (diamond) {
        PutBgra(px, 40, 30, 200, 255);
      } else {
        // The inner coverage sets the brightness, from 128 on the edge to 255 on the face, while
        // the outer coverage goes into the alpha.
        const uint8_t shade = static_cast<uint8_t>(128 + 127 * inner);
        PutBgra(px, shade, shade, shade, static_cast<uint8_t>(std::lround(255 * outer)));
      }
    }
  }
  return p;
}

// Twelve bytes for four entries of three. Chip, Spinner and Mark pass the count 4 on their own, so
// a change of length must reach all three; each of them also makes index 0 the transparent one.
const uint8_t kChipPalette[] = {255, 0, 255, 30, 90, 200, 240, 240, 240, 20, 40, 110};

// A chip: rings of three colours on a transparent index 0.
Picture Chip(int size) {
  Picture p;
  plat::AllocatePicture(&p, size, size, 1, PictureLayout::kIndexed);
  plat::SetPalette(&p, kChipPalette, 4);
  p.transparent = true;
  p.key = 0;
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      // The tests run from the outside in, so the first that holds picks the ring. At size 24 the
      // centre is 12: beyond 12 is clear, 10 to 12 takes index 3, 7 to 10 index 2 and the rest
      // index 1.
      p.pixels[size_t(y) * size + x] = d > c ? 0 : d > c - 2 ? 3 : d > c - 5 ? 2 : 1;
    }
  }
  return p;
}

// A dot going round, one frame a quarter turn, with the delays 0, 50 and 100 ms.
Picture Spinner(int size) {
  Picture p;
  plat::AllocatePicture(&p, size, size, 4, PictureLayout::kIndexed);
  plat::SetPalette(&p, kChipPalette, 4);
  p.transparent = true;
  p.key = 0;
  // One delay for each of the four frames, so the list must grow with the frame count.
  p.frame_delays_ms = {0, 50, 100, 100};
  // The quarter filled in each frame, as column and row: top right, bottom right, bottom left, top
  // left, which runs clockwise.
  const int corners[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int f = 0; f < 4; ++f) {
    const int left = corners[f][0] * size / 2;
    const int top = corners[f][1] * size / 2;
    // The frames lie one after another at a byte a pixel, so frame f starts f * size * size bytes
    // in.
    uint8_t* frame = p.pixels.get() + size_t(f) * size * size;
    for (int y = top; y < top + size / 2; ++y) {
      // Only this quarter is written; the rest of the frame keeps what AllocatePicture left there.
      // The index alternates between 3 and 1, so neighbouring frames differ in colour as well as
      // in place.
      std::fill_n(frame + size_t(y) * size + left, size / 2, uint8_t(f % 2 ? 1 : 3));
    }
  }
  return p;
}

// The table's felt: a green gradient with a soft weave.
Picture Felt(int w, int h) {
  Picture p;
  plat::AllocatePicture(&p, w, h, 1, PictureLayout::kBgra);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each fourth diagonal is lifted by 12 in blue and green. Green peaks at 168 + 12 = 180 in
      // the last row of the 48-row picture, well inside a byte.
      const int weave = ((x + y) % 4 == 0) ? 12 : 0;
      PutBgra(&p.pixels[(size_t(y) * w + x) * 4], static_cast<uint8_t>(40 + weave),
              static_cast<uint8_t>(90 + y * 80 / h + weave), 30, 255);
    }
  }
  return p;
}

// A glow pulsing over three frames, with a hot spot at its centre.
ImageRecord Glow(int size) {
  // The record is filled by hand here, so the flags, the sizes and the arrays must agree with one
  // another.
  ImageRecord r;
  r.frame_width = r.frame_height = static_cast<uint16_t>(size);
  r.frame_count = 3;
  r.flags = IMGREC_ALPHA | IMGREC_FRAME_TIMES | IMGREC_HOT_SPOT;
  // Four bytes a pixel over three frames: 24 * 24 * 4 * 3 = 6912.
  r.pixel_bytes = static_cast<uint32_t>(size * size * 4 * 3);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  r.frame_times = std::make_unique<uint32_t[]>(3);
  r.hot_spot_x = r.hot_spot_y = static_cast<int16_t>(size / 2);
  const double c = size / 2.0;
  for (int f = 0; f < 3; ++f) {
    r.frame_times[f] = 80;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Distance as a share of half the size, so 1 is the middle of a side.
        const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
        // The falloff weakens from frame to frame: the light ends at 0.83 of the half size in
        // frame 0, at 1.0 in frame 1, and in frame 2 it still has a fifth of its strength at the
        // middle of a side.
        const double a = std::clamp(1.0 - d * (1.2 - 0.2 * f), 0.0, 1.0);
        PutBgra(&r.pixels[((size_t(f) * size + y) * size + x) * 4], 80, 220, 255,
                static_cast<uint8_t>(std::lround(255 * a)));
      }
    }
  }
  return r;
}

// A check mark of one palette index on a transparent index.
ImageRecord Mark(int size) {
  ImageRecord r;
  r.frame_width = r.frame_height = static_cast<uint16_t>(size);
  r.frame_count = 1;
  r.flags = IMGREC_PALETTE | IMGREC_TRANSPARENT_COLOR;
  // For this indexed record the key is a palette index, not a colour.
  r.color_key = 0;
  r.pixel_bytes = static_cast<uint32_t>(size * size);
  // make_unique zeroes the array, so pixels the lines below do not touch are index 0 and stay
  // transparent.
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  r.palette_count = 4;
  r.palette = std::make_unique<uint8_t[]>(sizeof kChipPalette);
  std::memcpy(r.palette.get(), kChipPalette, sizeof kChipPalette);
  const auto line = [&](int x0, int y0, int x1, int y1) {
    // One step a pixel along the longer axis leaves no gaps. The two ends must differ, because
    // steps divides in the loop.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (x1 - x0) * i / steps;
      const int y = y0 + (y1 - y0) * i / steps;
      // The stroke is two pixels thick downwards and is cut off at the bottom row. x is not
      // checked, so callers must keep it inside the picture.
      for (int t = 0; t < 2 && y + t < size; ++t) r.pixels[size_t(y + t) * size + x] = 1;
    }
  };
  // At size 16 the strokes run (2, 8) to (5, 13) and (5, 13) to (13, 2), sharing their lowest
  // point.
  line(2, size / 2, size / 3, size - 3);
  line(size / 3, size - 3, size - 3, 2);
  return r;
}

}  // namespace

// Compares the name exactly, with case, and returns the images of the first match in the order
// they were gathered. An unknown name gives an empty list rather than an error.
std::vector<SkinImage> DrawSkinImages(std::string_view skin) {
  if (skin == "default") return DrawWidgetImages();
  if (skin == "frame") {
    std::vector<SkinImage> images = DrawFrameImages();
    for (SkinImage& image : DrawBoxImages()) images.push_back(std::move(image));
    return images;
  }
  if (skin == "characters") return DrawCharacterImages();
  if (skin == "loose") return DrawLooseImages();
  if (skin == "program") return DrawProgramImages();
  if (skin == "replay-icon") return DrawReplayIconImages();
  if (skin == "replay") return DrawReplayBoardImages();
  // The name comes as GBK; a u8 literal keeps the comparison whatever the compiler makes of
  // narrow literals.
  if (skin == plat::Utf8ToGbk(reinterpret_cast<const char*>(u8"聊天框资源包"))) {
    return DrawChatImages();
  }
  if (skin == "lmface_ruru") return DrawAnimatedFaceImages();
  if (skin == "lmfaces_ruru") return DrawStillFaceImages();
  if (skin == "common") {
    std::vector<SkinImage> images = DrawCardImages();
    for (SkinImage& image : DrawTableImages()) images.push_back(std::move(image));
    // The game's info panel, wait tips and settings panel.
    for (SkinImage& image : DrawGameInfoImages()) images.push_back(std::move(image));
    // Works on the vector itself, so it sees the card, table and game info images gathered so far;
    // moving the call changes what it is given.
    AddAuctionImages(images);
    for (SkinImage& image : DrawInfoPanelImages()) images.push_back(std::move(image));
    // The game's card sprite and player board.
    for (SkinImage& image : DrawGameSpriteImages()) images.push_back(std::move(image));
    // The game's side panel.
    for (SkinImage& image : DrawGameSideImages()) images.push_back(std::move(image));
    // The game table's own pictures.
    for (SkinImage& image : DrawGameTableImages()) images.push_back(std::move(image));
    // The game's hint pictures of the hand's action checks.
    for (SkinImage& image : DrawGameHintImages()) images.push_back(std::move(image));
    // The call phase's pass texts.
    for (SkinImage& image : DrawGameCallImages()) images.push_back(std::move(image));
    return images;
  }
  if (skin == plat::Utf8ToGbk(reinterpret_cast<const char*>(u8"大分辨率对应"))) {
    std::vector<SkinImage> images = DrawLargeTableImages();
    for (SkinImage& image : DrawLargeInfoPanelImages()) images.push_back(std::move(image));
    // The game table's own pictures, large.
    for (SkinImage& image : DrawLargeGameTableImages()) images.push_back(std::move(image));
    return images;
  }
  // WriteSkinImages takes the empty list as success, so a mistyped skin name makes the folder,
  // writes nothing and returns true.
  if (skin != "test") return {};
  return {
      {"card.png", plat::EncodePng(Card(71, 96))},
      {"chip.png", plat::EncodePng(Chip(24))},
      {"spinner.gif", plat::EncodeGif(Spinner(16))},
      {"felt.jpg", plat::EncodeJpeg(Felt(64, 48), 85)},
      {"glow.pps", EncodePpsImage(Glow(24), nullptr, PPS_CODEC_BEST)},
      {"mark.pps", EncodePpsImage(Mark(16), nullptr, PPS_CODEC_BEST)},
  };
}

// error is written only on failure and must not be null. Files saved before a failure stay in the
// folder.
bool WriteSkinImages(std::string_view skin, std::string_view folder, std::string* error) {
  const std::string dir(folder);
  if (!BuildDirectory(dir + "/", true)) {
    *error = dir + ": cannot be created";
    return false;
  }
  // The whole set is drawn before the first file is written, and the returned vector lives until
  // the loop ends.
  for (const SkinImage& image : DrawSkinImages(skin)) {
    // Empty bytes count as a failed encoding, so no empty file is left behind for one.
    if (image.bytes.empty()) {
      *error = image.file + ": cannot be drawn";
      return false;
    }
    // The second byte of a GBK character is never below 0x40, so a byte search for the slash
    // cannot hit the middle of a character.
    const size_t slash = image.file.rfind('/');
    if (slash != std::string::npos &&
        !BuildDirectory(dir + "/" + image.file.substr(0, slash + 1), true)) {
      *error = image.file + ": its folder cannot be created";
      return false;
    }
    if (!SaveFileData(dir + "/" + image.file, image.bytes.data(), image.bytes.size())) {
      *error = image.file + ": cannot be written";
      return false;
    }
  }
  return true;
}
