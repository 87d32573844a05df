// Chunk lists: the in-memory form between an encoded message and its fragments, a sequence of
// entries [u32 length][length bytes], each of which becomes the tail of one fragment.
#pragma once

#include <cstddef>
#include <cstdint>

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
