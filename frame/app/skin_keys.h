// The settings the frame reads from the skin ini file: the colours of section "CommColors"
// (three numbers "r g b") with their defaults, and the files of section "BitmapResource"
// (names relative to the ini file's folder). One list, which the test of the built skin
// walks, so every key the code asks for is in the skin the build makes.
#pragma once

#include "frame/util/platform_util.h"

inline constexpr const char* kSkinColorSection = "CommColors";
inline constexpr const char* kSkinBitmapSection = "BitmapResource";

struct SkinColorKey {
  const char* key;
  COLORREF default_value;
};

// The application's seven colours, in the order of its getters.
inline constexpr SkinColorKey kAppSkinColors[7] = {
    {"AdvHeader", 0x355808}, {"AdvText", 0},        {"AdvBk", 0xE5F1E1}, {"AdvGrid", 0xD9E6D8},
    {"PlayerViewHeader", 0}, {"PlayerViewText", 0}, {"TitleText", 0},
};

// The wait box's bar and bar background.
inline constexpr SkinColorKey kWaitBarColorKey = {"WaitBarfg", 0x1A462E};
inline constexpr SkinColorKey kWaitBarBackgroundKey = {"WaitBarbg", 0x429473};

// The wait box's background bitmap.
inline constexpr const char* kCommDialogBitmapKey = "CommDlgBK";

// Every colour key and every file key above, for walking them all.
inline constexpr SkinColorKey kAllSkinColors[] = {
    kAppSkinColors[0], kAppSkinColors[1], kAppSkinColors[2],
    kAppSkinColors[3], kAppSkinColors[4], kAppSkinColors[5],
    kAppSkinColors[6], kWaitBarColorKey,  kWaitBarBackgroundKey,
};
inline constexpr const char* kAllSkinFileKeys[] = {kCommDialogBitmapKey};
