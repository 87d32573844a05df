/*
 * Finds an embedded icon by number, decodes its PNG and packs the first frame into 32-bit pixels.
 * An unknown number or a failed decode gives an empty icon.
 */
#include "frame/mainwnd/window_icon.h"

#include "frame/mainwnd/embedded_icons.h"
#include "platform/image/image_files.h"

plat::WindowIcon LoadIconResource(int id) {
  for (const EmbeddedIcon& icon : EmbeddedIcons()) {
    if (icon.id != id) continue;
    plat::Picture picture;
    if (!plat::DecodePng(icon.bytes, icon.size, &picture)) return {};
    const std::vector<uint8_t> bgra = plat::FrameToBgra(picture, 0);
    plat::WindowIcon out;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.reserve(bgra.size() / 4);
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
      // Bytes 10 20 30 FF (blue, green, red, alpha) become 0xFF302010.
      out.pixels.push_back(uint32_t{bgra[i + 3]} << 24 | uint32_t{bgra[i + 2]} << 16 |
                           uint32_t{bgra[i + 1]} << 8 | bgra[i]);
    }
    return out;
  }
  return {};
}

plat::WindowIcon LoadMainWindowIcon() { return LoadIconResource(kMainWindowIconId); }
