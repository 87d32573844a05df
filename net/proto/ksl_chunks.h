// Chunk lists: the in-memory form between an encoded message and its fragments, a sequence of
// entries [u32 length][length bytes], each of which becomes the tail of one fragment.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CKslBuffer;

// Moves the input into entries of exactly `maximum` bytes while more than that remains, and the
// rest (1..maximum bytes) into a final entry; returns the number of entries (0 for an empty
// input). The output is cleared first and the input is emptied. A maximum of 0 or above
// KSL_MAX_FRAGMENT gives 0 and leaves the input alone.
size_t KslComposeChunks(CKslBuffer& input, CKslBuffer& output, uint32_t maximum);
// The same cut done inside one buffer: its bytes become the chunk list.
size_t KslComposeChunksInPlace(CKslBuffer& buffer, uint32_t maximum);

// Joins the entries of a chunk list into the output (cleared first) and returns their number,
// or 0 on failure. 1 to 4 trailing bytes are ignored. An entry longer than `maximum` fails
// with "packet length error! len = %ld" in the network log; a negative length, or one that
// claims more bytes than follow, fails with "packet decompose error! len = %ld".
size_t KslDecomposeChunks(const uint8_t* data, size_t len, CKslBuffer& output, uint32_t maximum);
size_t KslDecomposeChunks(const CKslBuffer& input, CKslBuffer& output, uint32_t maximum);

// The entries of a chunk list read where they lie: the joined bytes as one stream of pieces,
// without joining them.
class CChunkView {
 public:
  // Takes the entries with the tests and log lines of KslDecomposeChunks; false on the same
  // failures. The list must outlive the view.
  bool Parse(const uint8_t* data, size_t len, uint32_t maximum);
  size_t Entries() const { return entries_; }
  size_t Size() const { return size_; }

  // Copies n joined bytes from offset `from` (within Size()).
  void Copy(size_t from, size_t n, uint8_t* out) const;
  // Hands the joined bytes [from, from + n) (within Size()) to run(in, blocks, out) in whole
  // 16-byte blocks, each block's result landing at its place in out: runs of blocks inside one
  // entry go as they lie; the blocks across entries are gathered and go together, a batch at a
  // time, so that each entry costs one call. false as soon as run fails.
  template <typename Run>
  bool ForBlocks(size_t from, size_t n, uint8_t* out, Run run) const;

 private:
  struct Piece {
    const uint8_t* data;
    size_t start;  // offset in the joined stream
    size_t size;
  };
  size_t PieceAt(size_t offset) const;
  // Copy from `piece`, the piece that holds offset `from`, on.
  void CopyFrom(size_t piece, size_t from, size_t n, uint8_t* out) const;

  std::vector<Piece> pieces_;  // the entries that hold bytes
  size_t entries_ = 0;
  size_t size_ = 0;
};

template <typename Run>
bool CChunkView::ForBlocks(size_t from, size_t n, uint8_t* out, Run run) const {
  constexpr size_t kBlock = 16;
  constexpr size_t kBatch = 64;  // blocks across entries gathered per call
  uint8_t gathered[kBatch * kBlock];
  uint8_t results[kBatch * kBlock];
  uint8_t* places[kBatch];
  size_t count = 0;
  auto flush = [&] {
    if (count == 0) return true;
    if (!run(gathered, count * kBlock, results)) return false;
    for (size_t i = 0; i < count; ++i) std::memcpy(places[i], results + i * kBlock, kBlock);
    count = 0;
    return true;
  };
  size_t piece = PieceAt(from);
  while (n >= kBlock) {
    const Piece& p = pieces_[piece];
    const size_t inside = from - p.start;
    const size_t whole = std::min(p.size - inside, n) / kBlock * kBlock;
    if (whole > 0) {
      if (!run(p.data + inside, whole, out)) return false;
    } else {
      CopyFrom(piece, from, kBlock, gathered + count * kBlock);
      places[count++] = out;
      if (count == kBatch && !flush()) return false;
    }
    const size_t step = whole > 0 ? whole : kBlock;
    from += step;
    out += step;
    n -= step;
    while (piece < pieces_.size() && from >= pieces_[piece].start + pieces_[piece].size) ++piece;
  }
  return flush();
}
