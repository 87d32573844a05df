// Every skin name and file the frame's code asks for, with the package it lives in: the list
// the skin test checks against what the build packed. Names are resource names as the
// resource module keys them (GBK).
#pragma once

struct SkinName {
  const char* package;  // the package's file name; null for a file beside the packages
  const char* name;
};

inline constexpr SkinName kFrameSkinNames[] = {
    {nullptr, "skin.ini"},           // the frame's skin settings
    {nullptr, "CommDlgBK.bmp"},      // the wait box's background, named by skin.ini
    {"Sound.lmr", "SndAhoo.sound"},  // a call to the own user
};
