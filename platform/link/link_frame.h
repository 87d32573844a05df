// The frames of the hall link, one SEQPACKET record each: little-endian 32-bit words
//   magic, kind, sequence, target, sender, message, wParam, lParam
// and, for a post or send of WM_COPYDATA, dwData, cbData and the cbData bytes. A post or
// send carries the sending process's id as sender; an answer echoes the sequence, target and
// message of its send, names the answering window as sender and holds in wParam whether the
// message was handed to the window (1) or not (0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plat {

inline constexpr uint32_t kLinkMagic = 0x4B4E4C56;  // "VLNK"
inline constexpr size_t kLinkFrameMax = 65536;
inline constexpr size_t kLinkHeaderBytes = 32;
inline constexpr size_t kLinkCopyDataHeaderBytes = 8;  // dwData, cbData
inline constexpr size_t kLinkCopyDataMax =
    kLinkFrameMax - kLinkHeaderBytes - kLinkCopyDataHeaderBytes;

enum class LinkFrameKind : uint32_t { kPost = 1, kSend = 2, kAnswer = 3 };

struct LinkFrame {
  LinkFrameKind kind = LinkFrameKind::kPost;
  uint32_t sequence = 0;
  uint32_t target = 0;
  uint32_t sender = 0;
  uint32_t message = 0;
  uint32_t wparam = 0;
  uint32_t lparam = 0;
  // WM_COPYDATA posts and sends only: dwData and the bytes (decoded: a view into the frame).
  uint32_t data_type = 0;
  std::span<const uint8_t> data;
};

// Whether frames of this kind and message carry dwData, cbData and bytes.
bool LinkFrameHasCopyData(LinkFrameKind kind, uint32_t message);

// The frame's bytes; empty when its data does not fit (more than kLinkCopyDataMax).
std::vector<uint8_t> EncodeLinkFrame(const LinkFrame& frame);

enum class LinkFrameError {
  kNone,
  kShort,    // fewer bytes than the words the frame must hold
  kTooLong,  // more than kLinkFrameMax
  kBadMagic,
  kBadKind,
  kCountMismatch,  // cbData differs from the bytes present
  kTrailingBytes,  // bytes after a frame that carries no data
};
const char* LinkFrameErrorText(LinkFrameError error);

// Reads one received frame; on kNone *frame holds it, its data viewing into bytes.
LinkFrameError DecodeLinkFrame(std::span<const uint8_t> bytes, LinkFrame* frame);

}  // namespace plat
