/*
 * Copies the root window into a bottom-up bitmap over a display connection opened and closed
 * within the call. CaptureX11Desktop fetches the image, takes the bitmap's depth from its pixel
 * size and has ConvertRows fill the rows, by memcpy where the layouts match, else pixel by pixel
 * through the channel masks. A pixel size the bitmap does not take still returns true, with the
 * size and depth set but no rows converted.
 */
#include "platform/window/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace plat {
namespace {

// Xlib's default handler ends the process on a protocol error; with this one XGetImage just
// returns null.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The top `bits` bits of the channel under mask.
uint32_t ChannelBits(unsigned long pixel, unsigned long mask, int bits) {
  // A zero mask would otherwise give a shift by the type's full width, which is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  const uint32_t value = static_cast<uint32_t>((pixel & mask) >> shift);
  // A 6-bit 63 asked for 5 bits gives 63 >> 1 = 31; a 5-bit 31 asked for 8 gives 31 << 3 = 248.
  return width >= bits ? value >> (width - bits) : value << (bits - width);
}

// The bitmap's depth for the image's pixel size; 0 for one it does not take.
int BitmapDepth(const XImage& image) {
  if (image.bits_per_pixel == 32 || image.bits_per_pixel == 24) return 32;
  if (image.bits_per_pixel == 16) return 16;
  return 0;
}

bool IsLittleEndianXrgb(const XImage& image) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

void ConvertRows(XImage* image, DesktopBits* out) {
  const int width = out->width;
  for (int y = 0; y < out->height; ++y) {
    // With height 3, image row 0 goes to bitmap row 2.
    uint8_t* row = out->bits.data() + out->bytes_per_row * (out->height - 1 - y);
    if (IsLittleEndianXrgb(*image)) {
      std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line,
                  static_cast<size_t>(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if (out->bits_per_pixel == 32) {
        row[x * 4] = static_cast<uint8_t>(ChannelBits(p, image->blue_mask, 8));
        row[x * 4 + 1] = static_cast<uint8_t>(ChannelBits(p, image->green_mask, 8));
        row[x * 4 + 2] = static_cast<uint8_t>(ChannelBits(p, image->red_mask, 8));
      } else {
        // Red takes bits 10-14, green 5-9 and blue 0-4, so a 5-6-5 screen loses green's lowest
        // bit.
        const uint32_t word = ChannelBits(p, image->red_mask, 5) << 10 |
                              ChannelBits(p, image->green_mask, 5) << 5 |
                              ChannelBits(p, image->blue_mask, 5);
        row[x * 2] = static_cast<uint8_t>(word);
        row[x * 2 + 1] = static_cast<uint8_t>(word >> 8);
      }
    }
  }
}

}  // namespace

bool CaptureX11Desktop(DesktopBits* out) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  XSync(display, False);
  const auto previous = XSetErrorHandler(IgnoreXError);
  XImage* image =
      XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // Errors arrive asynchronously, so the request's own must be drained before the previous handler
  // returns.
  XSync(display, False);
  XSetErrorHandler(previous);
  const bool read = image != nullptr;
  if (read) {
    *out = DesktopBits{};
    out->width = image->width;
    out->height = image->height;
    out->bits_per_pixel = BitmapDepth(*image);
    if (out->bits_per_pixel == 0) {
      out->bits_per_pixel = image->bits_per_pixel;
    } else {
      out->bytes_per_row = DesktopRowBytes(out->width, out->bits_per_pixel);
      out->bits.assign(out->bytes_per_row * out->height, 0);
      ConvertRows(image, out);
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return read;
}

}  // namespace plat
