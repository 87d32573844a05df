/*
 * Turns link frames into bytes and back, word by word in little-endian order whatever the host
 * uses. Encoder and decoder ask the same function which frames carry copy data, so they agree on
 * the layout. Decoding checks size, magic and kind before it reads the other words, and writes the
 * caller's frame only on success.
 */
#include "platform/link/link_frame.h"

#include "platform/msg/messages.h"

namespace plat {
namespace {

uint32_t ReadWord(std::span<const uint8_t> bytes, size_t word) {
  // Joining single bytes needs no alignment; the caller must have checked that word * 4 + 4 bytes
  // are present.
  const uint8_t* p = bytes.data() + word * 4;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

// An answer echoes the message of its send, so WM_COPYDATA in an answer brings no data with it.
bool LinkFrameHasCopyData(LinkFrameKind kind, uint32_t message) {
  return kind != LinkFrameKind::kAnswer && message == WM_COPYDATA;
}

std::vector<uint8_t> EncodeLinkFrame(const LinkFrame& frame) {
  const bool has_data = LinkFrameHasCopyData(frame.kind, frame.message);
  // Empty can only mean failure, since even a frame without data encodes to 32 bytes.
  if (has_data && frame.data.size() > kLinkCopyDataMax) return {};
  std::vector<uint8_t> out;
  out.reserve(kLinkHeaderBytes + (has_data ? kLinkCopyDataHeaderBytes + frame.data.size() : 0));
  // This order must match the word numbers 0 to 7 read in DecodeLinkFrame.
  for (uint32_t word : {kLinkMagic, static_cast<uint32_t>(frame.kind), frame.sequence, frame.target,
                        frame.sender, frame.message, frame.wparam, frame.lparam}) {
    AppendWord(out, word);
  }
  if (has_data) {
    AppendWord(out, frame.data_type);
    AppendWord(out, static_cast<uint32_t>(frame.data.size()));
    out.insert(out.end(), frame.data.begin(), frame.data.end());
  }
  return out;
}

const char* LinkFrameErrorText(LinkFrameError error) {
  switch (error) {
    case LinkFrameError::kNone:
      return "no error";
    case LinkFrameError::kShort:
      return "short frame";
    case LinkFrameError::kTooLong:
      return "frame too long";
    case LinkFrameError::kBadMagic:
      return "wrong magic";
    case LinkFrameError::kBadKind:
      return "wrong kind";
    case LinkFrameError::kCountMismatch:
      return "cbData unequal to the bytes present";
    case LinkFrameError::kTrailingBytes:
      return "bytes after the frame";
  }
  return "unknown error";
}

LinkFrameError DecodeLinkFrame(std::span<const uint8_t> bytes, LinkFrame* frame) {
  if (bytes.size() > kLinkFrameMax) return LinkFrameError::kTooLong;
  if (bytes.size() < kLinkHeaderBytes) return LinkFrameError::kShort;
  if (ReadWord(bytes, 0) != kLinkMagic) return LinkFrameError::kBadMagic;
  const uint32_t kind = ReadWord(bytes, 1);
  if (kind < static_cast<uint32_t>(LinkFrameKind::kPost) ||
      kind > static_cast<uint32_t>(LinkFrameKind::kAnswer)) {
    return LinkFrameError::kBadKind;
  }
  LinkFrame out;
  out.kind = static_cast<LinkFrameKind>(kind);
  out.sequence = ReadWord(bytes, 2);
  out.target = ReadWord(bytes, 3);
  out.sender = ReadWord(bytes, 4);
  out.message = ReadWord(bytes, 5);
  out.wparam = ReadWord(bytes, 6);
  out.lparam = ReadWord(bytes, 7);
  if (!LinkFrameHasCopyData(out.kind, out.message)) {
    if (bytes.size() != kLinkHeaderBytes) return LinkFrameError::kTrailingBytes;
    *frame = out;
    return LinkFrameError::kNone;
  }
  constexpr size_t kDataAt = kLinkHeaderBytes + kLinkCopyDataHeaderBytes;
  if (bytes.size() < kDataAt) return LinkFrameError::kShort;
  out.data_type = ReadWord(bytes, 8);
  const uint32_t count = ReadWord(bytes, 9);
  // Data starts at byte 40, so a record of 45 bytes must state 5. The size check above keeps the
  // subtraction from wrapping below zero.
  if (count != bytes.size() - kDataAt) return LinkFrameError::kCountMismatch;
  // No copy is made: whoever keeps the data must copy it before the buffer is reused.
  out.data = bytes.subspan(kDataAt);
  *frame = out;
  return LinkFrameError::kNone;
}

}  // namespace plat
