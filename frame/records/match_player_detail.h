// The tournament player's detail record: the body of the server's match player notice, and
// what a board click builds from a match seat record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/records/seat_records.h"

struct MatchPlayerDetail {
  int32_t userId;
  int32_t flags;
  int32_t carried8[2];
  int32_t characterId;
  char name[32];
  char secondName[16];
  int32_t rankTier;  // the frame of "bit_Duan"
  int32_t rankPoints;
  int32_t rankTarget;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t carried92[2];
  int32_t zero100;
  int32_t carried104[3];
  int32_t matchWins;
  int32_t matchLosses;
  int32_t matchDraws;
  int32_t carried128[2];
  int32_t reserved136[6];
};
static_assert(sizeof(MatchPlayerDetail) == 160);
static_assert(offsetof(MatchPlayerDetail, characterId) == 16);
static_assert(offsetof(MatchPlayerDetail, name) == 20);
static_assert(offsetof(MatchPlayerDetail, secondName) == 52);
static_assert(offsetof(MatchPlayerDetail, rankTier) == 68);
static_assert(offsetof(MatchPlayerDetail, wins) == 80);
static_assert(offsetof(MatchPlayerDetail, zero100) == 100);
static_assert(offsetof(MatchPlayerDetail, matchWins) == 116);
static_assert(offsetof(MatchPlayerDetail, reserved136) == 136);

// The detail of a match seat: the words and names it carries, copied as they lie, the rest 0.
inline MatchPlayerDetail MakeMatchPlayerDetail(const MatchSeatRecord& seat) {
  MatchPlayerDetail d;
  std::memset(&d, 0, sizeof d);
  const auto* from = reinterpret_cast<const uint8_t*>(&seat);
  auto* to = reinterpret_cast<uint8_t*>(&d);
  const struct {
    size_t to, from, size;
  } copies[] = {
      {0, 0, 20},     // user id to character id
      {20, 20, 48},   // the two names
      {68, 96, 4},    // rank tier
      {72, 100, 4},   // rank points
      {76, 264, 4},   // rank-point target
      {80, 108, 20},  // games won, lost, drawn and two carried words
      {104, 184, 32},
  };
  for (const auto& c : copies) std::memcpy(to + c.to, from + c.from, c.size);
  return d;
}
