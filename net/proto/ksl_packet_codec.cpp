#include "net/proto/ksl_packet_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_message.h"

namespace {

bool MakeHeader(uint32_t flags, size_t plain, size_t payload, CodecLayerHeader* header) {
  if (plain > UINT32_MAX || payload > UINT32_MAX) return false;
  *header = {flags, static_cast<uint32_t>(plain), {0, 0}, static_cast<uint32_t>(payload)};
  return true;
}

bool PrependHeader(CKslBuffer& buffer, uint32_t flags, size_t plain, size_t payload) {
  CodecLayerHeader header;
  return MakeHeader(flags, plain, payload, &header) && buffer.Prepend(&header, sizeof(header));
}

// Reads the header at the front; the payload follows it. false when there is none.
bool PeekHeader(const CKslBuffer& buffer, CodecLayerHeader* header) {
  if (buffer.GetSize() < sizeof(*header)) return false;
  std::memcpy(header, buffer.GetAt(0), sizeof(*header));
  return true;
}

size_t PayloadSize(const CKslBuffer& buffer) { return buffer.GetSize() - sizeof(CodecLayerHeader); }
const uint8_t* Payload(const CKslBuffer& buffer) { return buffer.GetAt(sizeof(CodecLayerHeader)); }

bool Replace(CKslBuffer& buffer, const CodecLayerHeader* header, const void* data, size_t len) {
  buffer.Clear();
  return (header == nullptr || buffer.Append(header, sizeof(*header))) && buffer.Append(data, len);
}

}  // namespace

CPacketCodec::CPacketCodec(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                           uint32_t compress_flags)
    : key_(key),
      key_bits_(key_bits),
      cipher_flags_(cipher_flags),
      compress_flags_(compress_flags) {}

void CPacketCodec::SetParams(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                             uint32_t compress_flags) {
  key_ = key;
  key_bits_ = key_bits;
  cipher_flags_ = cipher_flags;
  compress_flags_ = compress_flags;
}

bool CPacketCodec::Process(CKslBuffer& buffer, uint32_t direction) {
  if (direction == KSL_CODEC_ENCODE) {
    if (compress_flags_ == 0) {
      // Both headers go in front at once: one move of the body instead of two.
      const size_t n = buffer.GetSize();
      CodecLayerHeader inner;
      return MakeHeader(0, n, n, &inner) && SealLayer(buffer, &inner);
    }
    return CompressLayer(buffer, direction) && SealLayer(buffer, nullptr);
  }
  if (direction == KSL_CODEC_DECODE) {
    return CipherLayer(buffer, direction) && CompressLayer(buffer, direction);
  }
  return false;
}

bool CPacketCodec::CompressLayer(CKslBuffer& buffer, uint32_t direction) {
  if (direction == KSL_CODEC_ENCODE) {
    const size_t n = buffer.GetSize();
    if (compress_flags_ != 0) {
      std::vector<uint8_t> packed;
      CodecLayerHeader header;
      if (compress_.Process(buffer.GetAt(0), n, packed, compress_flags_ | KSL_CODEC_ENCODE) &&
          MakeHeader(compress_flags_, n, packed.size(), &header)) {
        return Replace(buffer, &header, packed.data(), packed.size());
      }
    }
    return PrependHeader(buffer, 0, n, n);
  }
  if (direction != KSL_CODEC_DECODE) return false;
  CodecLayerHeader header;
  if (!PeekHeader(buffer, &header)) return false;
  if (header.flags == 0) return buffer.Discard(sizeof(header)) == sizeof(header);
  if (PayloadSize(buffer) != header.payload_length || header.plain_length > KSL_MAX_MESSAGE_SIZE) {
    return false;
  }
  std::vector<uint8_t> plain;
  return compress_.Process(Payload(buffer), PayloadSize(buffer), plain,
                           header.flags | KSL_CODEC_DECODE, header.plain_length) &&
         Replace(buffer, nullptr, plain.data(), plain.size());
}

bool CPacketCodec::CipherLayer(CKslBuffer& buffer, uint32_t direction) {
  if (direction == KSL_CODEC_ENCODE) return SealLayer(buffer, nullptr);
  if (direction != KSL_CODEC_DECODE) return false;
  CodecLayerHeader header;
  if (!PeekHeader(buffer, &header)) return false;
  if (header.flags == 0) {
    // Refused while this codec's cipher is on: the peer must not send in clear.
    return cipher_flags_ == 0 && buffer.Discard(sizeof(header)) == sizeof(header);
  }
  const size_t e = PayloadSize(buffer);
  if (e != header.payload_length || header.plain_length > e) return false;
  const uint32_t flags = header.flags | KSL_CODEC_DECODE;
  if (e % CAesCipher::kBlockSize == 0) {
    // Whole blocks (what every encoder sends) decipher where they are; the header goes.
    uint8_t* payload = buffer.GetAt(sizeof(header));
    if (!cipher_.ProcessBlocks(key_, key_bits_, payload, e, payload, flags)) {
      return false;
    }
    buffer.Truncate(sizeof(header) + header.plain_length);
    return buffer.Discard(sizeof(header)) == sizeof(header);
  }
  size_t out_len = 0;
  if (!cipher_.Process(key_, key_bits_, nullptr, e, nullptr, 0, &out_len, flags)) return false;
  std::unique_ptr<uint8_t[]> plain(new (std::nothrow) uint8_t[out_len]);
  return plain != nullptr &&
         cipher_.Process(key_, key_bits_, Payload(buffer), e, plain.get(), out_len, &out_len,
                         flags) &&
         Replace(buffer, nullptr, plain.get(), header.plain_length);
}

bool CPacketCodec::SealLayer(CKslBuffer& buffer, const CodecLayerHeader* inner) {
  const size_t inner_size = inner != nullptr ? sizeof(*inner) : 0;
  if (buffer.GetSize() > SIZE_MAX - inner_size) return false;
  const size_t n = buffer.GetSize() + inner_size;  // the layer's input
  const uint32_t flags = cipher_flags_ | KSL_CODEC_ENCODE;
  size_t e = n;
  if (cipher_flags_ != 0 && !cipher_.Process(key_, key_bits_, nullptr, n, nullptr, 0, &e, flags)) {
    return false;
  }
  CodecLayerHeader headers[2];
  if (!MakeHeader(cipher_flags_, n, e, &headers[0])) return false;
  if (inner != nullptr) headers[1] = *inner;
  if (!buffer.Prepend(headers, sizeof(CodecLayerHeader) + inner_size)) return false;
  if (cipher_flags_ == 0) return true;
  static constexpr uint8_t kFill[CAesCipher::kBlockSize] = {};
  if (!buffer.Append(kFill, e - n)) return false;
  uint8_t* payload = buffer.GetAt(sizeof(CodecLayerHeader));
  return cipher_.Process(key_, key_bits_, payload, n, payload, e, &e, flags);
}

namespace {

// Copies n bytes to encoded offset `at` of a laid-out output, across pieces.
void Place(const KslEncodedLayout& layout, uint8_t* base, size_t at, const uint8_t* src, size_t n) {
  while (n > 0) {
    const size_t step = std::min(layout.Room(at), n);
    std::memcpy(base + layout.At(at), src, step);
    at += step;
    src += step;
    n -= step;
  }
}

// Enciphers n bytes (whole blocks) from in to encoded offset `at` of a laid-out output, one call
// per piece. A block across the end of a piece is enciphered with the piece when the gap behind
// it holds a block: its tail spills into the gap, from where it moves to the next piece's
// start (the gap is the caller's to fill afterwards). Otherwise it goes through a staged block.
bool SealBlocks(const KslBlockCipher& aes, const uint8_t* in, size_t n,
                const KslEncodedLayout& layout, uint8_t* base, size_t at) {
  constexpr size_t kBlock = CAesCipher::kBlockSize;
  const bool spills = layout.gap >= kBlock && layout.piece >= kBlock;
  while (n > 0) {
    const size_t room = layout.Room(at);
    const size_t inside = std::min(room, n);
    size_t step = inside / kBlock * kBlock;
    if (step < inside && spills) step += kBlock;  // the block across the piece's end
    if (step > 0) {
      uint8_t* out = base + layout.At(at);
      if (!aes.Run(in, step, out)) return false;
      if (step > room) std::memcpy(base + layout.At(at + room), out + room, step - room);
    } else {
      uint8_t block[kBlock];
      if (!aes.Run(in, kBlock, block)) return false;
      Place(layout, base, at, block, kBlock);
      step = kBlock;
    }
    in += step;
    at += step;
    n -= step;
  }
  return true;
}

}  // namespace

bool CPacketCodec::EncodeParts(std::span<const uint8_t> front, const uint8_t* data, size_t len,
                               CKslBuffer& out, const KslEncodedLayout& layout) {
  if (front.size() > kMaxFront || (data == nullptr && len > 0) || layout.piece == 0) return false;
  if (cipher_flags_ != 0 && compress_flags_ == 0) return SealParts(front, data, len, layout, out);
  CKslBuffer joined;
  CKslBuffer& encoded = layout.gap == 0 ? out : joined;
  encoded.Clear();
  if (!encoded.Append(front.data(), front.size()) || !encoded.Append(data, len) ||
      !Process(encoded, KSL_CODEC_ENCODE)) {
    return false;
  }
  if (layout.gap == 0) return true;
  out.Clear();
  uint8_t* base = out.Extend(layout.OutputSize(joined.GetSize()));
  if (base == nullptr) return false;
  Place(layout, base, 0, joined.GetAt(0), joined.GetSize());
  return true;
}

// The cipher's input is [compression header][front][data][zero fill]: the headers and front,
// topped up with the data's first bytes to whole blocks, are enciphered from the stack; the
// data's whole blocks from where they lie; its tail from a zero-filled block.
bool CPacketCodec::SealParts(std::span<const uint8_t> front, const uint8_t* data, size_t len,
                             const KslEncodedLayout& layout, CKslBuffer& out) {
  constexpr size_t kBlock = CAesCipher::kBlockSize;
  constexpr size_t kOuter = sizeof(CodecLayerHeader);
  const size_t body = front.size() + len;
  if (body > SIZE_MAX / 2) return false;
  const size_t n = sizeof(CodecLayerHeader) + body;  // the cipher's input
  const size_t e = CAesCipher::EcbLength(n);
  CodecLayerHeader headers[2];
  if (!MakeHeader(cipher_flags_, n, e, &headers[0]) || !MakeHeader(0, body, body, &headers[1])) {
    return false;
  }
  const KslBlockCipher aes = cipher_.Blocks(key_, key_bits_, cipher_flags_ | KSL_CODEC_ENCODE);
  if (aes.aes == nullptr) return false;
  out.Clear();
  uint8_t* base = out.Extend(layout.OutputSize(kOuter + e));
  if (base == nullptr) return false;
  Place(layout, base, 0, reinterpret_cast<const uint8_t*>(&headers[0]), kOuter);

  alignas(16)
      uint8_t stage[(sizeof(CodecLayerHeader) + kMaxFront + 2 * kBlock) / kBlock * kBlock] = {};
  std::memcpy(stage, &headers[1], sizeof(CodecLayerHeader));
  if (!front.empty()) std::memcpy(stage + sizeof(CodecLayerHeader), front.data(), front.size());
  size_t staged = sizeof(CodecLayerHeader) + front.size();
  const size_t top_up = std::min(len, (kBlock - staged % kBlock) % kBlock);
  if (top_up > 0) std::memcpy(stage + staged, data, top_up);
  staged += top_up;
  if (staged % kBlock != 0) {
    // The whole input fits the stage; its zeros are the fill.
    return SealBlocks(aes, stage, e, layout, base, kOuter);
  }
  const size_t rest = len - top_up;
  const size_t whole = rest - rest % kBlock;
  uint8_t last[kBlock] = {};
  if (rest > whole) std::memcpy(last, data + top_up + whole, rest - whole);
  return SealBlocks(aes, stage, staged, layout, base, kOuter) &&
         SealBlocks(aes, data + top_up, whole, layout, base, kOuter + staged) &&
         SealBlocks(aes, last, kBlock, layout, base, kOuter + staged + whole);
}

KslBlockCipher CPacketCodec::Decipherer(uint32_t layer_flags) const {
  return cipher_.Blocks(key_, key_bits_, layer_flags | KSL_CODEC_DECODE);
}
