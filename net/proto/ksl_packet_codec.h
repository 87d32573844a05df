// The codec layers of a message: a compression layer, then a cipher layer, each with a 20-byte
// header in front of its payload. Encoded: [cipher header][cipher payload], the payload being,
// or enciphering, [compression header][compression payload] around the message body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/proto/ksl_aes.h"
#include "net/proto/ksl_compress.h"

class CKslBuffer;

struct CodecLayerHeader {
  uint32_t flags;         // 0 = layer not applied, else the sender's flag word
  uint32_t plain_length;  // length of the layer's input
  uint32_t reserved[2];
  uint32_t payload_length;  // bytes that follow the header
};
static_assert(sizeof(CodecLayerHeader) == 20);
static_assert(offsetof(CodecLayerHeader, payload_length) == 16);

// Where encoded bytes go in their output: in pieces of `piece` bytes, each behind `gap` bytes
// the caller fills once encoding is done (the prefixes of a message's fragments; encoding may
// leave anything there), or, with gap 0, in one run.
struct KslEncodedLayout {
  size_t piece = SIZE_MAX;
  size_t gap = 0;

  size_t Pieces(size_t encoded) const { return gap == 0 ? 1 : (encoded + piece - 1) / piece; }
  size_t OutputSize(size_t encoded) const { return encoded + gap * Pieces(encoded); }
  // Output offset of encoded byte i, and the bytes left in its piece from there.
  size_t At(size_t i) const { return gap == 0 ? i : i + gap * (i / piece + 1); }
  size_t Room(size_t i) const { return piece - i % piece; }
};

class CPacketCodec {
 public:
  // The key is not copied: it must outlive the codec. Flag words of 0 leave a layer off (its
  // header is still written).
  CPacketCodec(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
               uint32_t compress_flags);
  virtual ~CPacketCodec() = default;

  // KSL_CODEC_ENCODE: compression then cipher layer; KSL_CODEC_DECODE: the reverse. The buffer
  // is transformed in place; false (buffer contents unspecified) on any layer failure.
  virtual bool Process(CKslBuffer& buffer, uint32_t direction);
  virtual void SetParams(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                         uint32_t compress_flags);
  // Decoding refuses a payload whose length differs from the bytes present. A compressed
  // payload inflates to at most its plain length (and KSL_MAX_MESSAGE_SIZE). A failed
  // compression on encoding sends the payload as it is, with flags 0.
  virtual bool CompressLayer(CKslBuffer& buffer, uint32_t direction);
  // Decoding refuses a plain length above the payload, and, while this codec's cipher is on, a
  // layer that says it is not enciphered.
  virtual bool CipherLayer(CKslBuffer& buffer, uint32_t direction);
  // Encodes the layer input front + data into out (its content replaced, its storage kept):
  // the bytes Process(KSL_CODEC_ENCODE) gives for that input. With the cipher on and
  // compression off the input is enciphered from where it lies, straight into place.
  // With a layout the encoded bytes land in out as it says. front holds at most kMaxFront bytes.
  static constexpr size_t kMaxFront = 64;
  bool EncodeParts(std::span<const uint8_t> front, const uint8_t* data, size_t len, CKslBuffer& out,
                   const KslEncodedLayout& layout = {});
  // The cipher that deciphers whole blocks under a received cipher layer's flags, looked up once
  // for the calls of one message.
  KslBlockCipher Decipherer(uint32_t layer_flags) const;
  // True while decoding refuses a message in clear (the cipher is on).
  bool RefusesClearText() const { return cipher_flags_ != 0; }

 private:
  // The cipher layer's encoding: its header, then `inner` (when given) in front of the buffer
  // in one move, the inner header counted as the first bytes of the layer's input.
  bool SealLayer(CKslBuffer& buffer, const CodecLayerHeader* inner);
  // EncodeParts with the cipher on and compression off.
  bool SealParts(std::span<const uint8_t> front, const uint8_t* data, size_t len,
                 const KslEncodedLayout& layout, CKslBuffer& out);

  std::span<const uint8_t> key_;
  int key_bits_;
  uint32_t cipher_flags_;
  uint32_t compress_flags_;
  CCompressFilter compress_;
  CCipherFilter cipher_;
};
