/*
 * Renders each pass text as a one-frame image, with a single Pen shared by both texts.
 */
#include "tools/skin_images/game_call_images.h"

#include <string>
#include <string_view>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kGold = {255, 210, 60}, kBrown = {60, 25, 0};

SkinImage PassText(Pen& pen, const std::string& name, std::u32string_view text) {
  const Canvas glyphs = pen.Text(text, 30, kGold, 2, kBrown);
  // Leaves four clear pixels on each side of the trimmed text.
  Canvas c(glyphs.width() + 8, glyphs.height() + 8);
  c.Stamp(glyphs, c.width() / 2.0, c.height() / 2.0);
  return Pps(name, Record({c}));
}

}  // namespace

std::vector<SkinImage> DrawGameCallImages() {
  Pen pen;
  return {PassText(pen, "文字_不叫", U"不叫"), PassText(pen, "文字_不反", U"不反")};
}
