/*
 * Runs data through zlib between two sequential streams. CCompressFilter picks the direction from
 * its flags, the array functions wrap the caller's memory in a reader and a writer, and the stream
 * functions pass pieces through zlib until the reader has no more. A write that the writer refuses
 * stops the loop, which is how the size limit ends an inflation early.
 */
#include "net/proto/ksl_compress.h"

#include <zlib.h>

#include <cstring>

#include "net/proto/ksl_codec_flags.h"

namespace {

constexpr size_t kDeflateInPiece = 32768;
constexpr size_t kDeflateOutWindow = 4096;
constexpr size_t kInflateInPiece = 4096;
constexpr size_t kInflateOutWindow = 32768;

}  // namespace

bool CMemoryInStream::Read(void* out, size_t n, size_t* got) {
  size_t take = n < left_ ? n : left_;
  // data_ may be null when nothing is left, and memcpy must not be given a null pointer even for 0
  // bytes.
  if (take > 0) std::memcpy(out, data_, take);
  data_ += take;
  left_ -= take;
  *got = take;
  return true;
}

bool CByteArrayOutStream::Read(void*, size_t, size_t* got) {
  *got = 0;
  return false;
}

bool CByteArrayOutStream::Write(const void* data, size_t n) {
  // The subtraction cannot wrap, as written_ never passes limit_. With a limit of 100 and 90
  // written, 10 bytes fit and 11 are refused whole.
  if (n > limit_ - written_) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), bytes, bytes + n);
  written_ += n;
  return true;
}

bool ZlibDeflateStream(CSequentialStream& writer, CSequentialStream& reader) {
  z_stream zs{};
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  bool ok = true;
  unsigned char in[kDeflateInPiece];
  unsigned char window[kDeflateOutWindow];
  for (;;) {
    size_t got = 0;
    if (!reader.Read(in, sizeof(in), &got) || got == 0) break;
    zs.next_in = in;
    zs.avail_in = static_cast<uInt>(got);
    // A window that comes back full may mean more output is waiting, so zlib is called again until
    // it leaves room. If the window was filled exactly, that extra call gives Z_BUF_ERROR with
    // nothing produced, which is no failure.
    do {
      zs.next_out = window;
      zs.avail_out = sizeof(window);
      int rc = deflate(&zs, Z_SYNC_FLUSH);
      if (rc != Z_OK && rc != Z_BUF_ERROR) ok = false;
      size_t produced = sizeof(window) - zs.avail_out;
      if (ok && produced > 0 && !writer.Write(window, produced)) ok = false;
    } while (ok && zs.avail_out == 0);
    if (!ok) break;
  }
  deflateEnd(&zs);
  return ok;
}

bool ZlibInflateStream(CSequentialStream& writer, CSequentialStream& reader) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  bool ok = true;
  bool finished = false;
  unsigned char in[kInflateInPiece];
  std::vector<unsigned char> window(kInflateOutWindow);
  for (;;) {
    size_t got = 0;
    if (!reader.Read(in, sizeof(in), &got) || got == 0) break;
    if (finished) {  // bytes after the end of a finished stream
      ok = false;
      break;
    }
    zs.next_in = in;
    zs.avail_in = static_cast<uInt>(got);
    do {
      zs.next_out = window.data();
      zs.avail_out = static_cast<uInt>(window.size());
      int rc = inflate(&zs, Z_SYNC_FLUSH);
      if (rc == Z_STREAM_END) {
        finished = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        ok = false;  // Z_DATA_ERROR, Z_STREAM_ERROR, Z_MEM_ERROR, Z_NEED_DICT
      }
      size_t produced = window.size() - zs.avail_out;
      if (ok && produced > 0 && !writer.Write(window.data(), produced)) ok = false;
    } while (ok && !finished && zs.avail_out == 0);
    if (!ok) break;
    // Catches extra bytes in the same piece as the end of the stream; those arriving with a later
    // read are caught above.
    if (finished && zs.avail_in > 0) {
      ok = false;
      break;
    }
  }
  inflateEnd(&zs);
  return ok;
}

bool ZlibCompressToArray(std::vector<uint8_t>& out, const uint8_t* data, size_t len) {
  CMemoryInStream reader(data, len);
  CByteArrayOutStream writer(out);
  return ZlibDeflateStream(writer, reader) && writer.Written() > 0;
}

bool ZlibDecompressToArray(std::vector<uint8_t>& out, const uint8_t* data, size_t len,
                           size_t limit) {
  CMemoryInStream reader(data, len);
  CByteArrayOutStream writer(out, limit);
  return ZlibInflateStream(writer, reader) && writer.Written() > 0;
}

bool CCompressFilter::Process(const uint8_t* data, size_t len, std::vector<uint8_t>& out,
                              uint32_t flags, size_t limit) const {
  const bool encode = (flags & KSL_CODEC_ENCODE) != 0;
  const bool decode = (flags & KSL_CODEC_DECODE) != 0;
  // Cleared before the flags are tested, so a refused call leaves out empty; a failure during the
  // streaming can leave a partial result in it.
  out.clear();
  if ((flags & KSL_CODEC_ZLIB) == 0 || encode == decode) return false;
  return encode ? ZlibCompressToArray(out, data, len)
                : ZlibDecompressToArray(out, data, len, limit);
}
