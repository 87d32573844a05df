/*
 * Copies player fields between a SeatRecord and three other record layouts by walking tables of
 * offset pairs. The tables are computed at compile time from the struct definitions and exported
 * as spans; a caller hands one to CopyMappedFields with a direction. A field without a row is not
 * touched, so the target keeps whatever it held there.
 */
#include "frame/records/record_mapping.h"

#include <cstring>

#include "platform/text/dbcs.h"

namespace {

#define SEAT(field) static_cast<uint16_t>(offsetof(SeatRecord, field))
// The size comes from the other record's field and is used for both sides, so the seat's field
// must be equally long. PAIR(silver, NetPlayerRecord, silver) gives {80, 84, 4}.
#define PAIR(seat_field, Other, other_field)                               \
  FieldPair {                                                              \
    SEAT(seat_field), static_cast<uint16_t>(offsetof(Other, other_field)), \
        static_cast<uint16_t>(sizeof(Other::other_field))                  \
  }

// NetPlayerRecord has no levelName, so a copy to the seat changes level and leaves the old level
// name beside it.
constexpr FieldPair kNet[] = {
    PAIR(userId, NetPlayerRecord, userId),
    PAIR(flags, NetPlayerRecord, flags),
    PAIR(status, NetPlayerRecord, status),
    PAIR(tableNo, NetPlayerRecord, tableNo),
    PAIR(chair, NetPlayerRecord, chair),
    PAIR(sex, NetPlayerRecord, sex),
    PAIR(value, NetPlayerRecord, value),
    PAIR(netSpeed, NetPlayerRecord, netSpeed),
    PAIR(characterId, NetPlayerRecord, characterId),
    PAIR(name, NetPlayerRecord, name),
    PAIR(secondName, NetPlayerRecord, secondName),
    PAIR(silver, NetPlayerRecord, silver),
    PAIR(level, NetPlayerRecord, level),
    PAIR(score, NetPlayerRecord, score),
    PAIR(brokenGames, NetPlayerRecord, brokenGames),
    PAIR(wins, NetPlayerRecord, wins),
    PAIR(losses, NetPlayerRecord, losses),
    PAIR(draws, NetPlayerRecord, draws),
    PAIR(games, NetPlayerRecord, games),
    PAIR(seconds, NetPlayerRecord, seconds),
};

// Carries levelName, unlike kNet, but has no rows for tableNo and netSpeed, which ReplaySeatRecord
// lacks.
constexpr FieldPair kReplay[] = {
    PAIR(userId, ReplaySeatRecord, userId),
    PAIR(flags, ReplaySeatRecord, flags),
    PAIR(status, ReplaySeatRecord, status),
    PAIR(chair, ReplaySeatRecord, chair),
    PAIR(sex, ReplaySeatRecord, sex),
    PAIR(value, ReplaySeatRecord, value),
    PAIR(characterId, ReplaySeatRecord, characterId),
    PAIR(name, ReplaySeatRecord, name),
    PAIR(secondName, ReplaySeatRecord, secondName),
    PAIR(silver, ReplaySeatRecord, silver),
    PAIR(level, ReplaySeatRecord, level),
    PAIR(levelName, ReplaySeatRecord, levelName),
    PAIR(score, ReplaySeatRecord, score),
    PAIR(brokenGames, ReplaySeatRecord, brokenGames),
    PAIR(wins, ReplaySeatRecord, wins),
    PAIR(losses, ReplaySeatRecord, losses),
    PAIR(draws, ReplaySeatRecord, draws),
    PAIR(games, ReplaySeatRecord, games),
    PAIR(seconds, ReplaySeatRecord, seconds),
};

// MatchSeatRecord has no named field for status, table, chair, level or score, so the seat's own
// values for these survive the copy.
constexpr FieldPair kMatch[] = {
    PAIR(userId, MatchSeatRecord, userId),
    PAIR(flags, MatchSeatRecord, flags),
    PAIR(sex, MatchSeatRecord, sex),
    PAIR(value, MatchSeatRecord, value),
    PAIR(characterId, MatchSeatRecord, characterId),
    PAIR(name, MatchSeatRecord, name),
    PAIR(secondName, MatchSeatRecord, secondName),
    PAIR(silver, MatchSeatRecord, silver),
    PAIR(brokenGames, MatchSeatRecord, brokenGames),
    PAIR(wins, MatchSeatRecord, wins),
    PAIR(losses, MatchSeatRecord, losses),
    PAIR(draws, MatchSeatRecord, draws),
    PAIR(games, MatchSeatRecord, games),
    PAIR(seconds, MatchSeatRecord, seconds),
};

#undef PAIR
#undef SEAT

}  // namespace

const std::span<const FieldPair> kNetPlayerFields(kNet);
const std::span<const FieldPair> kReplaySeatFields(kReplay);
const std::span<const FieldPair> kMatchSeatFields(kMatch);

void CopyMappedFields(std::span<const FieldPair> fields, CopyDirection direction, void* seat,
                      void* other) {
  auto* seat_bytes = static_cast<char*>(seat);
  auto* other_bytes = static_cast<char*>(other);
  for (const FieldPair& f : fields) {
    // With the row {80, 84, 4}, kToSeat reads other + 84 and writes seat + 80; kFromSeat swaps the
    // two.
    char* to = direction == CopyDirection::kToSeat ? seat_bytes + f.seat : other_bytes + f.other;
    const char* from =
        direction == CopyDirection::kToSeat ? other_bytes + f.other : seat_bytes + f.seat;
    // Size alone tells a word from a text, so a four-byte text field must not be mapped: it would
    // be copied raw, without a terminator being ensured.
    if (f.size == sizeof(int32_t)) {
      std::memcpy(to, from, sizeof(int32_t));
    } else {
      // The same size limits both the read from the source and the write to the target.
      plat::CopyField(to, f.size, plat::FieldText(from, f.size));
    }
  }
}
