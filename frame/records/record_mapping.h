// The field mappings between the player records: which field of one record carries which
// field of another, and one copy routine over such a table (texts cut on a character
// boundary and terminated, words copied as they are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/records/replay_records.h"
#include "frame/records/seat_records.h"

struct FieldPair {
  uint16_t seat;   // offset in the SeatRecord
  uint16_t other;  // offset in the other record
  uint16_t size;   // 4 for a word, else a text field of that many bytes
};

// NetPlayerRecord <-> SeatRecord.
extern const std::span<const FieldPair> kNetPlayerFields;
// ReplaySeatRecord -> SeatRecord.
extern const std::span<const FieldPair> kReplaySeatFields;
// MatchSeatRecord -> SeatRecord.
extern const std::span<const FieldPair> kMatchSeatFields;

enum class CopyDirection { kToSeat, kFromSeat };

// Copies the mapped fields between seat and other; the rest of the target is left as it is.
void CopyMappedFields(std::span<const FieldPair> fields, CopyDirection direction, void* seat,
                      void* other);
