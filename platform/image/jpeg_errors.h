// libjpeg's error handling for reading and writing: its default error exit ends the process,
// so it is replaced by a long jump back to the frame that set `jump`, and its messages are
// dropped. Frames between the jump's target and libjpeg hold no object with a destructor.
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace plat {

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
  jmp_buf jump;
};

// Installs the handlers; the result goes into the codec struct's err.
jpeg_error_mgr* UseJpegErrors(JpegErrors* errors);

}  // namespace plat
