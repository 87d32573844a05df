/*
 * Cuts an encoded message into a list of length-prefixed entries and reads such a list back. The
 * two compose functions give the same list, one through a second buffer and one by shifting bytes
 * within the first. The way back either joins the entries into a buffer or, through CChunkView,
 * only records where they lie, so Parse must succeed before joined bytes are read by offset.
 */
#include "net/proto/ksl_chunks.h"

#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_log.h"
#include "net/proto/ksl_fragment.h"

size_t KslComposeChunks(CKslBuffer& input, CKslBuffer& output, uint32_t maximum) {
  output.Clear();
  if (maximum == 0 || maximum > KSL_MAX_FRAGMENT) return 0;
  const size_t total = input.GetSize();
  // Rounds up: 9000 bytes cut at 4000 give 12999 / 4000 = 3 entries and a list of 9012 bytes.
  const size_t entries = (total + maximum - 1) / maximum;
  if (!output.Reserve(total + entries * 4)) return 0;
  const uint8_t* data = input.GetAt(0);
  for (size_t offset = 0; offset < total; offset += maximum) {
    const uint32_t n = static_cast<uint32_t>(total - offset < maximum ? total - offset : maximum);
    output.Append(&n, 4);
    output.Append(data + offset, n);
  }
  input.Clear();
  return entries;
}

size_t KslComposeChunksInPlace(CKslBuffer& buffer, uint32_t maximum) {
  if (maximum == 0 || maximum > KSL_MAX_FRAGMENT) return 0;
  const size_t total = buffer.GetSize();
  const size_t entries = (total + maximum - 1) / maximum;
  if (entries == 0) return 0;
  // Grow by the length words, then move each piece to its place, last piece first.
  static constexpr uint8_t kWords[4 * 64] = {};
  for (size_t left = entries * 4; left > 0;) {
    const size_t step = left < sizeof(kWords) ? left : sizeof(kWords);
    if (!buffer.Append(kWords, step)) return 0;
    left -= step;
  }
  uint8_t* data = buffer.GetAt(0);
  // Piece k moves right by 4 * (k + 1) bytes, so working from the end never overwrites a piece
  // that has yet to move. With 9000 bytes cut at 4000, the pieces go from 8000 to 8012, from 4000
  // to 4008 and from 0 to 4.
  for (size_t entry = entries; entry-- > 0;) {
    const size_t from = entry * maximum;
    const uint32_t n = static_cast<uint32_t>(total - from < maximum ? total - from : maximum);
    const size_t to = from + entry * 4;
    std::memmove(data + to + 4, data + from, n);
    // Written after the move, since for entry 0 the word lands on the piece's own first bytes.
    std::memcpy(data + to, &n, 4);
  }
  return entries;
}

size_t KslDecomposeChunks(const uint8_t* data, size_t len, CKslBuffer& output, uint32_t maximum) {
  output.Clear();
  if (!output.Reserve(len)) return 0;  // the joined bytes never outnumber the list
  size_t entries = 0;
  size_t offset = 0;
  // An entry of length 0 counts when more bytes follow it, but as the last 4 bytes of the list it
  // is ignored.
  while (len - offset > 4) {
    int32_t n;
    std::memcpy(&n, data + offset, 4);
    offset += 4;
    if (n > 0 && static_cast<uint32_t>(n) > maximum) {
      KslLogPrintf("packet length error! len = %ld", static_cast<long>(n));
      output.Clear();
      return 0;
    }
    if (n < 0 || static_cast<size_t>(n) > len - offset || !output.Append(data + offset, n)) {
      KslLogPrintf("packet decompose error! len = %ld", static_cast<long>(n));
      output.Clear();
      return 0;
    }
    offset += n;
    ++entries;
  }
  return entries;
}

size_t KslDecomposeChunks(const CKslBuffer& input, CKslBuffer& output, uint32_t maximum) {
  return KslDecomposeChunks(input.GetAt(0), input.GetSize(), output, maximum);
}

bool CChunkView::Parse(const uint8_t* data, size_t len, uint32_t maximum) {
  pieces_.clear();
  entries_ = 0;
  size_ = 0;
  size_t offset = 0;
  while (len - offset > 4) {
    int32_t n;
    std::memcpy(&n, data + offset, 4);
    offset += 4;
    if (n > 0 && static_cast<uint32_t>(n) > maximum) {
      KslLogPrintf("packet length error! len = %ld", static_cast<long>(n));
      pieces_.clear();
      entries_ = 0;
      return false;
    }
    if (n < 0 || static_cast<size_t>(n) > len - offset) {
      KslLogPrintf("packet decompose error! len = %ld", static_cast<long>(n));
      pieces_.clear();
      entries_ = 0;
      return false;
    }
    // Empty entries count in entries_ but leave no piece, so starts rise strictly and each offset
    // within the stream belongs to one piece.
    if (n > 0) pieces_.push_back({data + offset, size_, static_cast<size_t>(n)});
    size_ += static_cast<size_t>(n);
    offset += static_cast<size_t>(n);
    ++entries_;
  }
  return true;
}

size_t CChunkView::PieceAt(size_t offset) const {
  // Pieces are in stream order: the last one starting at or before offset.
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                [](size_t at, const Piece& p) { return at < p.start; });
  return after == pieces_.begin() ? 0 : static_cast<size_t>(after - pieces_.begin()) - 1;
}

void CChunkView::Copy(size_t from, size_t n, uint8_t* out) const {
  CopyFrom(PieceAt(from), from, n, out);
}

void CChunkView::CopyFrom(size_t piece, size_t from, size_t n, uint8_t* out) const {
  // Only the first piece can be entered midway; after it, from equals the next start. With pieces
  // of 10 bytes, from 4 and n 16 copy 6 bytes, then 10. The loop has no test for the last piece,
  // so the range must lie within Size().
  for (; n > 0; ++piece) {
    const Piece& p = pieces_[piece];
    const size_t inside = from - p.start;
    const size_t step = std::min(p.size - inside, n);
    std::memcpy(out, p.data + inside, step);
    from += step;
    out += step;
    n -= step;
  }
}
