// The icon resources the build embeds: tools/skin_images draws the icons named in
// cmake/icon_resources.cmake as PNG files, which the build writes as arrays into a source of the
// build tree that defines EmbeddedIcons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct EmbeddedIcon {
  int id;
  const uint8_t* bytes;  // a PNG file
  size_t size;
};

std::span<const EmbeddedIcon> EmbeddedIcons();
