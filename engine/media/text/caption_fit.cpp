// The arithmetic is 32-bit with wrap-around, as the layout's numbers were designed for; the
// divisions marked unsigned divide both sides as unsigned 32-bit numbers.
#include "engine/media/text/caption_fit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Keeps the low 32 bits and reads them as signed, so 2147483648 becomes -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// A zero divisor gives 0. A negative numerator turns into a huge quotient: -4 / 3 is 4294967292 /
// 3 = 1431655764.
int32_t UnsignedDiv(int64_t a, int64_t b) {
  const uint32_t divisor = static_cast<uint32_t>(b);
  return divisor == 0 ? 0 : Wrap(static_cast<uint32_t>(a) / divisor);
}

// Caption fitting's own rule: a byte of 0x80 or above starts a two-byte character.
bool IsLeadByte(char c) { return static_cast<uint8_t>(c) >= 0x80; }

struct Characters {
  int singles = 0;
  int doubles = 0;
  bool first_double = false;
  // Pitches the renderer puts between the characters: one before a one-byte character, two
  // before a two-byte one, none before the first.
  int Gaps() const { return singles + 2 * doubles - (first_double ? 2 : 1); }
};

// A lead byte at the very end still counts as a two-byte character; the step past the end just
// stops the loop.
Characters CountCharacters(const char* text, size_t length) {
  Characters count;
  for (size_t i = 0; i < length;) {
    const bool two_byte = IsLeadByte(text[i]);
    if (i == 0) count.first_double = two_byte;
    ++(two_byte ? count.doubles : count.singles);
    i += two_byte ? 2 : 1;
  }
  return count;
}

// Ends the text in ".." without splitting a two-byte character at the cut; length > 4.
void ShortenTail(char* text, size_t length) {
  // Counts the bytes of 0x80 or above among the last four. An odd count puts the cut one byte
  // later: "中文A" has three and becomes "中..", while "ABCDEFGH" has none and becomes "ABCD..".
  int leads = 0;
  for (size_t i = length - 4; i < length; ++i) leads += IsLeadByte(text[i]);
  if (leads % 2 != 0) {
    text[length - 3] = text[length - 2] = '.';
    text[length - 1] = '\0';
  } else {
    text[length - 4] = text[length - 3] = '.';
    text[length - 2] = '\0';
  }
}

}  // namespace

CaptionPlace FitCaptionText(int width, int height, char* text, TextStyle& style, int margin_x,
                            int margin_y, int fixed_size) {
  const int64_t W = width;
  const int64_t H = height;
  CaptionPlace place;
  int32_t mx = 0;
  int32_t my = 0;
  bool shortened = false;
  for (;;) {
    int64_t len = static_cast<int64_t>(std::strlen(text));
    if (len == 0) return place;
    if (margin_x != 0) mx = margin_x;
    if (margin_y != 0) my = margin_y;

    // A byte is half the size wide, so len bytes fill W - 2 * mx at size (2W - 4mx) / len. With no
    // margin given, each side takes half the size, which adds 2 to the divisor.
    int32_t r =
        margin_x != 0 ? UnsignedDiv(2 * W - 4 * int64_t{mx}, len) : UnsignedDiv(2 * W, len + 2);
    const int32_t t = margin_y != 0 ? Wrap(H - 2 * int64_t{my})
                                    : static_cast<int32_t>(static_cast<double>(H) * 2 / 3);
    r = std::min(r, t);
    if (margin_x == 0) mx = r / 2;
    if (margin_y == 0) my = r / 4;

    int32_t size = fixed_size != 0 ? fixed_size : r;
    // An even size keeps the half width of a one-byte character whole: 13 becomes 12.
    size = size / 2 * 2;
    style.size = size;
    const int32_t smallest = std::max(std::min(width, height) / 5, 12);

    if (fixed_size != 0) {
      // mx stays as computed for the full text while len shrinks on every turn, so the loop ends,
      // at the latest with an empty text.
      while (Wrap(W - 2 * int64_t{mx} - Wrap(int64_t{size} * len) / 2) < 0) {
        if (len <= 2) {
          text[0] = '\0';
          return place;
        }
        if (len <= 4) {
          text[IsLeadByte(text[0]) ? 2 : 1] = '\0';
        } else {
          ShortenTail(text, static_cast<size_t>(len));
        }
        len = static_cast<int64_t>(std::strlen(text));
      }
    }

    const Characters count = CountCharacters(text, static_cast<size_t>(len));
    const int32_t gaps = count.Gaps();
    const int32_t w = Wrap(int64_t{size} * len) / 2;
    // The free width is shared by the gaps and the two edges: "OK" at 12 in 60 gives 48 / 3 = 16.
    int32_t B = std::max(UnsignedDiv(W - w, int64_t{gaps} + 2), mx);
    int32_t y = Wrap(H - size) / 2;
    int32_t pitch =
        len > 2 || (len == 2 && count.singles > 0) ? UnsignedDiv(W - 2 * int64_t{B} - w, gaps) : 0;
    int32_t row_space = 0;
    // Centres what the divisions left over: 40 - 3 * 2 - 24 = 10 gives 5, although B is 4.
    int32_t x = Wrap(W - int64_t{gaps} * pitch - w) / 2;
    int32_t line_width = 0;

    // An even number of two-byte characters, at least two, on two lines.
    if (count.singles == 0 && !shortened && fixed_size == 0 && len % 4 == 0) {
      // Each line holds len / 2 bytes, so the width allows a larger size than one line does.
      int32_t C = margin_x != 0 ? UnsignedDiv(4 * W - 8 * int64_t{mx}, len)
                                : UnsignedDiv(2 * W, len / 2 + 2);
      const int32_t D = margin_y != 0 ? Wrap(H - 2 * int64_t{my}) / 2 : height / 3;
      C = std::min(C, D);
      if (margin_x == 0) mx = C / 2;
      if (margin_y == 0) my = C / 2;
      if (C >= size) {
        size = C / 2 * 2;
        style.size = size;
        // A line of doubles / 2 characters has doubles / 2 - 1 gaps of two pitches.
        const int32_t G = count.doubles - 2;
        const int32_t F = Wrap(int64_t{size} * len) / 4;
        B = std::max(UnsignedDiv(W - F, int64_t{G} + 2), mx);
        y = std::max(Wrap(H - 2 * int64_t{size}) / 3, margin_y);
        pitch = len > 4 ? UnsignedDiv(W - 2 * int64_t{B} - F, G) : 0;
        row_space = Wrap(H - 2 * (int64_t{size} + y));
        x = Wrap(W - int64_t{G} * pitch - F) / 2;
        line_width = Wrap(F + int64_t{G} * pitch);
      }
    }
    style.pitch = pitch;
    style.row_space = row_space;
    style.left_margin = x;
    place = {x, y, line_width};

    // Every pass removes one or two bytes and then fits the shorter text afresh, overwriting the
    // style.
    if (fixed_size == 0 && size < smallest && len > 4) {
      ShortenTail(text, static_cast<size_t>(len));
      shortened = true;
      continue;
    }
    return place;
  }
}
