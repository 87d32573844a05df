// The images a skin's build draws instead of keeping them in git: PNG, GIF and JPEG files
// written through the platform's image writers, BMP files through the tool's own writer and
// ".pps" files through the engine's encoder, all made from code, so every build makes the
// same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SkinImage {
  std::string file;  // the file name, which gives the resource name
  std::vector<uint8_t> bytes;
};

// The images drawn for a skin; empty for a skin that has none. "loose" is no package: its
// files go beside the packages, into the skins folder itself. "program" is no skin: its images
// are built into the program (cmake/icon_resources.cmake). "characters" is no skin either: the
// characters' pictures, which the hall copies into the platform root. "replay-icon" is the
// icon of the replay files, which the platform root keeps too. A file name may start with a
// folder.
std::vector<SkinImage> DrawSkinImages(std::string_view skin);

// Writes every image of the skin into the folder (GBK path, created when missing). False,
// with a reason, when an image cannot be made or written.
bool WriteSkinImages(std::string_view skin, std::string_view folder, std::string* error);
