// Draws the images of a skin that the build makes rather than keeps, into a folder.
// Usage: skin_images <skin> <folder>     (the skin's name and the folder's path as the file
//                                         system has them, UTF-8)
// Exit status: 0 done, 1 failed, 2 wrong arguments.
#include <cstdio>
#include <string>

#include "platform/text/gbk.h"
#include "tools/skin_images/skin_images.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skin_images <skin> <folder>\n");
    return 2;
  }
  std::string error;
  if (!WriteSkinImages(plat::Utf8ToGbk(argv[1]), plat::Utf8ToGbk(argv[2]), &error)) {
    std::fprintf(stderr, "skin_images: %s\n", plat::GbkToUtf8(error).c_str());
    return 1;
  }
  return 0;
}
