// Wire layouts of the fragment protocol: the greeting, the 52-byte fragment header and the
// envelope at the front of a reassembled message. All words are 32-bit little-endian.
//
// Greeting: [u32 G][G bytes of text incl. its zero].
// Fragment: [u32 L = n + 56][FragmentHeader][u32 n][n bytes of chunk]; L + 4 bytes on the wire.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "wire records are little-endian");

inline constexpr uint32_t KSL_FRAG_REQUEST = 1;   // request or notification
inline constexpr uint32_t KSL_FRAG_RESPONSE = 2;  // response to a request

inline constexpr char KSL_GREETING_TEXT[] = "Hello! Game Channel.";
inline constexpr uint32_t KSL_GREETING_LENGTH = sizeof(KSL_GREETING_TEXT);  // with its zero: 21
static_assert(KSL_GREETING_LENGTH == 21);

// Bytes per chunk: the sender's cut and the receiver's limit. Never above 4000.
inline constexpr uint32_t KSL_MAX_FRAGMENT = 4000;

struct FragmentHeader {
  uint32_t type;      // KSL_FRAG_REQUEST or KSL_FRAG_RESPONSE
  uint32_t sequence;  // per peer: counter of all fragments sent, from 1
  uint32_t crc_flag;  // 1 when crc is valid
  uint32_t crc;       // CRC-32 of the whole fragment taken with crc_flag and crc at 0
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t message_id;      // per peer: counter of messages sent, from 1; a response echoes it
  uint32_t fragment_index;  // 1, 2, 3 ... within the message
  uint32_t last_fragment;   // 1 on the message's final fragment
  uint32_t reserved3;
  uint32_t response_expected;  // 1 when the sender waits for a response
  uint32_t reserved4;
  uint32_t reserved5;
};
static_assert(sizeof(FragmentHeader) == 52);
static_assert(offsetof(FragmentHeader, crc_flag) == 8);
static_assert(offsetof(FragmentHeader, crc) == 12);
static_assert(offsetof(FragmentHeader, message_id) == 24);
static_assert(offsetof(FragmentHeader, fragment_index) == 28);
static_assert(offsetof(FragmentHeader, last_fragment) == 32);
static_assert(offsetof(FragmentHeader, response_expected) == 40);

// Offsets within a fragment as it stands on the wire.
inline constexpr size_t KSL_FRAG_HEADER_OFFSET = 4;
inline constexpr size_t KSL_FRAG_CHUNK_LENGTH_OFFSET = 4 + sizeof(FragmentHeader);  // 56
inline constexpr size_t KSL_FRAG_OVERHEAD = KSL_FRAG_CHUNK_LENGTH_OFFSET + 4;       // 60
// L counts the header, the chunk length word and the chunk.
inline constexpr uint32_t KSL_FRAG_LENGTH_BASE = sizeof(FragmentHeader) + 4;  // 56

// First 24 bytes of a reassembled message, and of every message handed to the owner.
struct MessageEnvelope {
  int32_t socket;  // the connection's socket handle, -1 for none
  uint32_t message_id;
  uint32_t response_expected;
  uint32_t token;  // the connection token of the open that received it
  uint32_t reserved[2];
};
static_assert(sizeof(MessageEnvelope) == 24);
static_assert(offsetof(MessageEnvelope, token) == 12);
