// zlib streams of the compression layer: one stream per call, sync-flushed and never finished,
// between two sequential streams (a memory block in, a growable byte array out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Minimal sequential stream: each side answers only its own direction.
class CSequentialStream {
 public:
  virtual ~CSequentialStream() = default;
  // Copies up to n bytes out; *got says how many (0 at the end). false on failure.
  virtual bool Read(void* out, size_t n, size_t* got) = 0;
  // Takes all n bytes or fails.
  virtual bool Write(const void* data, size_t n) = 0;
};

// Reads a memory block once, front to back.
class CMemoryInStream : public CSequentialStream {
 public:
  CMemoryInStream(const uint8_t* data, size_t len) : data_(data), left_(data ? len : 0) {}
  bool Read(void* out, size_t n, size_t* got) override;
  bool Write(const void*, size_t) override { return false; }  // read-only

 private:
  const uint8_t* data_;
  size_t left_;
};

// Appends to a byte array, refusing to append more than `limit` bytes in all.
class CByteArrayOutStream : public CSequentialStream {
 public:
  explicit CByteArrayOutStream(std::vector<uint8_t>& out, size_t limit = SIZE_MAX)
      : out_(out), limit_(limit) {}
  size_t Written() const { return written_; }
  bool Read(void*, size_t, size_t* got) override;  // write-only
  bool Write(const void* data, size_t n) override;

 private:
  std::vector<uint8_t>& out_;
  size_t limit_;
  size_t written_ = 0;
};

// Deflate (default level) with Z_SYNC_FLUSH after each 32768-byte input piece; no Z_FINISH.
// false on a zlib error or a failed write.
bool ZlibDeflateStream(CSequentialStream& writer, CSequentialStream& reader);
// Inflate with Z_SYNC_FLUSH in 4096-byte input pieces. A zlib error (data, stream, memory,
// dictionary needed), a failed write (e.g. the writer's limit), or bytes after a finished
// stream fail; running out of input after a sync flush is the normal end.
bool ZlibInflateStream(CSequentialStream& writer, CSequentialStream& reader);

// Appends the compressed or inflated form of data; true when the call succeeded and the
// output is not empty (an empty input counts as failure). Inflating fails when it would
// append more than `limit` bytes.
bool ZlibCompressToArray(std::vector<uint8_t>& out, const uint8_t* data, size_t len);
bool ZlibDecompressToArray(std::vector<uint8_t>& out, const uint8_t* data, size_t len,
                           size_t limit);

// The compression filter: flags must hold KSL_CODEC_ZLIB and one direction. out receives
// the whole result (compressed, or inflated up to `limit` bytes).
class CCompressFilter {
 public:
  bool Process(const uint8_t* data, size_t len, std::vector<uint8_t>& out, uint32_t flags,
               size_t limit = SIZE_MAX) const;
};
