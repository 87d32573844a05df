/*
 * Packs a plane of fixed-size units into run and literal blocks and unpacks such a part again. The
 * encoder marks units by comparing neighbours, grows a block while the marking holds and writes
 * its head before its data; the decoder rebuilds the count from the head and checks both buffers
 * before it copies.
 */
#include "engine/media/image/pps_rle.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameUnit(const uint8_t* plane, size_t a, size_t b, size_t unit_size) {
  return std::memcmp(plane + a * unit_size, plane + b * unit_size, unit_size) == 0;
}

bool InRun(const uint8_t* plane, size_t i, size_t units, size_t unit_size) {
  return (i > 0 && SameUnit(plane, i, i - 1, unit_size)) ||
         (i + 1 < units && SameUnit(plane, i, i + 1, unit_size));
}

// The low six bits of the count sit above the kind, the rest in a second byte: a run of 200 gives
// 200 % 64 = 8, head 8 << 2 | 2 = 34, then 200 / 64 = 3.
void PutBlockHead(std::vector<uint8_t>& out, size_t count, bool run) {
  const uint8_t kind = (run ? 0 : 1) | (count >= 64 ? 2 : 0);
  out.push_back(static_cast<uint8_t>((count % 64) << 2 | kind));
  if (count >= 64) out.push_back(static_cast<uint8_t>(count / 64));
}

}  // namespace

std::vector<uint8_t> RleEncode(const uint8_t* plane, size_t units, size_t unit_size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < units) {
    const bool run = InRun(plane, i, units, unit_size);
    size_t end = i + 1;
    // Two runs can touch, as in A A B B, where every unit is marked; the compare with the block's
    // first unit splits them.
    while (end < units && end - i < kRleMaxBlock && InRun(plane, end, units, unit_size) == run &&
           (!run || SameUnit(plane, end, i, unit_size))) {
      ++end;
    }
    PutBlockHead(out, end - i, run);
    const uint8_t* first = plane + i * unit_size;
    out.insert(out.end(), first, first + (run ? 1 : end - i) * unit_size);
    i = end;
  }
  return out;
}

bool PpsDecodePart(const uint8_t* part, size_t length, size_t unit_size, uint8_t* out,
                   size_t out_length) {
  size_t in = 0;
  size_t written = 0;
  while (in < length) {
    const uint8_t head = part[in++];
    const bool run = (head & 1) == 0;
    size_t count = head >> 2;
    if (head & 2) {
      if (in == length) return false;
      count += size_t{part[in++]} * 64;
    }
    const size_t bytes = count * unit_size;
    const size_t stored = run ? unit_size : bytes;
    // written never passes out_length, nor in length, so the subtractions cannot wrap.
    if (bytes > out_length - written || stored > length - in) return false;
    if (run && unit_size == 1) {
      std::memset(out + written, part[in], count);
    } else if (run) {
      for (size_t k = 0; k < bytes; k += unit_size)
        std::memcpy(out + written + k, part + in, unit_size);
    } else {
      std::memcpy(out + written, part + in, bytes);
    }
    in += stored;
    written += bytes;
  }
  return written == out_length;
}
