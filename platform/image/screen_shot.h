// The desktop written as a JPEG file: the capture turned into RGB rows and compressed through
// libjpeg-turbo straight into the file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/window/desktop_capture.h"

namespace plat {

enum class JpegFileResult : uint8_t {
  kWritten,
  kNoPixels,    // no buffer, no picture of the desktop, or a depth other than 32 and 16 bits
  kCannotOpen,  // the file could not be created (logged)
  kFailed,      // the compressor failed; the partial file is removed (logged)
};

// The 8-bit value of a 5-bit channel of a 16-bit screen: 0 for 0, 8c + 8 for 1 to 30, 255
// for 31.
uint8_t WidenChannel5(uint32_t c);

// The bitmap as width x height pixels of red, green, blue, rows packed and still bottom-up.
// False, with out emptied, for a depth other than 32 and 16 bits.
bool DesktopBitsToRgb(const DesktopBits& bits, std::vector<uint8_t>* out);

// Writes rgb (width x height pixels of red, green, blue, rows bottom-up and packed) as a
// baseline JPEG of that quality (1-100) whose picture is upright. The path is GBK.
JpegFileResult WriteJpegFile(std::string_view gbk_path, const uint8_t* rgb, int width, int height,
                             int quality);

// The desktop (CaptureDesktop) written by WriteJpegFile.
JpegFileResult SaveScreenShotJpeg(std::string_view gbk_path, int quality);

}  // namespace plat
