// Tests that draw with the installed CJK font skip, saying why, when it is not there.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/font/font_lookup.h"

inline bool CjkFontInstalled() {
  const std::optional<plat::FontFile> file = plat::FindFontFile(plat::kCjkFontFamily);
  return file && file->path.find("wqy-microhei") != std::string::npos;
}

#define SKIP_WITHOUT_CJK_FONT()                                                      \
  if (!CjkFontInstalled())                                                           \
  GTEST_SKIP() << "the CJK font is not installed (Debian's fonts-wqy-microhei; run " \
                  "scripts/setup.sh)"
