/*
 * Lays out the hall's records at fixed offsets. Each packer starts from a zero-filled buffer and
 * writes just the fields it knows, so gaps and text tails stay zero. PackTableData and
 * PackMatchData join the smaller blocks end to end, which makes the order of the appends part of
 * the format. The static_asserts at the end tie some of the offsets to the record sizes.
 */
#include "standin/hall/hall_records.h"

#include <cstring>

#include "platform/text/dbcs.h"

namespace vemo_hall {
namespace {

// Player record.
constexpr size_t kPlayerUser = 0, kPlayerFlags = 4, kPlayerStatus = 8, kPlayerName = 20,
                 kPlayerSecondName = 52, kPlayerSex = 68, kPlayerSilver = 80, kPlayerTable = 140,
                 kPlayerChair = 144, kPlayerLookOn = 148;
// The text fields touch their neighbours: 20 + 32 = 52 starts the second name and 52 + 16 = 68
// starts the sex. Widening one would overwrite the next.
constexpr size_t kNameBytes = 32, kSecondNameBytes = 16;
// Room block.
constexpr size_t kRoomId = 0, kRoomArea = 12, kRoomType = 16, kRoomServerName = 20,
                 kRoomWebHost = 84, kRoomNotifyHost = 148, kRoomName = 212,
                 kRoomNotifyInterval = 288, kRoomOptions = 292, kRoomMatchParam = 296,
                 kRoomEnterParam = 304, kRoomFeatures = 308, kRoomNameListFlag = 320;
// Shared by the four room texts, at 20, 84, 148 and 212, each starting where the one before ends.
constexpr size_t kRoomTextBytes = 64;
// Table block.
constexpr size_t kTableNumber = 0, kTablePlayers = 8, kTableLookOns = 12;
// Match info.
constexpr size_t kMatchFeeType = 0, kMatchFee = 4, kMatchName = 72, kMatchNameBytes = 128,
                 kMatchAwardUrl = 200, kMatchAwardUrlBytes = 256;
// Sign reply.
constexpr size_t kSignUser = 0, kSignText = 8, kSignTextBytes = 256, kSignCookie = 268;

// Writes the lowest byte first; -2 becomes FE FF FF FF. The buffer must already hold offset + 4
// bytes, as nothing grows here.
void PutWord(Bytes& bytes, size_t offset, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// The text cut to size - 1 bytes on a character boundary; the rest of the field stays zero.
void PutText(Bytes& bytes, size_t offset, size_t size, std::string_view text) {
  // Keeping one byte back preserves the closing NUL, so a 32-byte name field takes up to 31 bytes.
  // A two-byte character that would straddle that limit is dropped whole.
  const size_t n = plat::DbcsFitLength(text, size - 1);
  std::memcpy(bytes.data() + offset, text.data(), n);
}

void Append(Bytes& out, const Bytes& part) { out.insert(out.end(), part.begin(), part.end()); }

}  // namespace

Bytes PackPlayerRecord(const PlayerFields& p) {
  Bytes b(kPlayerRecordBytes, 0);
  PutWord(b, kPlayerUser, p.user);
  PutWord(b, kPlayerFlags, p.flags);
  PutWord(b, kPlayerStatus, p.status);
  PutText(b, kPlayerName, kNameBytes, p.name);
  PutText(b, kPlayerSecondName, kSecondNameBytes, p.second_name);
  PutWord(b, kPlayerSex, p.sex);
  PutWord(b, kPlayerSilver, p.silver);
  PutWord(b, kPlayerTable, p.table);
  PutWord(b, kPlayerChair, p.chair);
  PutWord(b, kPlayerLookOn, p.look_on);
  return b;
}

Bytes PackRoomBlock(const RoomFields& r) {
  Bytes b(kRoomBlockBytes, 0);
  PutWord(b, kRoomId, r.room_id);
  PutWord(b, kRoomArea, r.area_id);
  PutWord(b, kRoomType, r.room_type);
  PutText(b, kRoomServerName, kRoomTextBytes, r.server_name);
  PutText(b, kRoomWebHost, kRoomTextBytes, r.web_host);
  PutText(b, kRoomNotifyHost, kRoomTextBytes, r.notify_host);
  PutText(b, kRoomName, kRoomTextBytes, r.room_name);
  PutWord(b, kRoomNotifyInterval, r.notify_interval);
  PutWord(b, kRoomOptions, r.room_options);
  PutWord(b, kRoomMatchParam, r.match_param);
  PutWord(b, kRoomEnterParam, r.enter_param);
  PutWord(b, kRoomFeatures, r.room_features);
  PutWord(b, kRoomNameListFlag, r.name_list_flag);
  return b;
}

Bytes PackTableBlock(int32_t table, int32_t players, int32_t look_ons) {
  Bytes b(kTableBlockBytes, 0);
  PutWord(b, kTableNumber, table);
  PutWord(b, kTablePlayers, players);
  PutWord(b, kTableLookOns, look_ons);
  return b;
}

Bytes PackNameList(std::string_view list) {
  Bytes b(kNameListBytes, 0);
  PutText(b, 0, kNameListBytes, list);
  return b;
}

Bytes PackTableData(const RoomFields& room, const Bytes& table_block,
                    const std::vector<PlayerFields>& players,
                    const std::vector<PlayerFields>& look_ons, std::string_view name_list) {
  // The length varies with the records: two players, one spectator and no name list give 444 + 176
  // + 3 * 320 = 1580 bytes. The table block is appended as passed, and its counts are not compared
  // with the lists.
  Bytes out = PackRoomBlock(room);
  Append(out, table_block);
  for (const PlayerFields& p : players) Append(out, PackPlayerRecord(p));
  for (const PlayerFields& l : look_ons) Append(out, PackPlayerRecord(l));
  // The flag alone decides: when it is set, an empty list still adds 360 zero bytes.
  if (room.name_list_flag != 0) Append(out, PackNameList(name_list));
  return out;
}

Bytes PackMatchData(const RoomFields& room, const Bytes& table_block, const PlayerFields& self,
                    const MatchFields& match) {
  Bytes out = PackRoomBlock(room);
  // Pads the 444-byte room block with 128 zeros, so the table block starts at 572.
  out.resize(kMatchRoomPartBytes, 0);
  Append(out, table_block);
  Append(out, PackPlayerRecord(self));
  Bytes info(kMatchInfoBytes, 0);
  PutWord(info, kMatchFeeType, match.fee_type);
  PutWord(info, kMatchFee, match.fee);
  PutText(info, kMatchName, kMatchNameBytes, match.name);
  PutText(info, kMatchAwardUrl, kMatchAwardUrlBytes, match.award_url);
  Append(out, info);
  return out;
}

Bytes PackPlayerLeft(int32_t hall_window, int32_t user, int32_t table, int32_t chair) {
  Bytes b(kPlayerLeftBytes, 0);
  PutWord(b, 0, hall_window);
  PutWord(b, 4, user);
  PutWord(b, 8, table);
  PutWord(b, 12, chair);
  return b;
}

Bytes PackSignReply(int32_t user, std::string_view sign, uint32_t cookie) {
  Bytes b(kSignReplyBytes, 0);
  PutWord(b, kSignUser, user);
  PutText(b, kSignText, kSignTextBytes, sign);
  // The cast keeps the cookie's bits, so the client gets back the same 32-bit value.
  PutWord(b, kSignCookie, static_cast<int32_t>(cookie));
  return b;
}

// 572 + 176 + 320 + 1480 = 2548. The sum holds for a packed match record only if the table block
// passed in has its full 176 bytes.
static_assert(kMatchRoomPartBytes + kTableBlockBytes + kPlayerRecordBytes + kMatchInfoBytes ==
              kMatchDataBytes);
static_assert(kMatchAwardUrl + kMatchAwardUrlBytes <= kMatchInfoBytes);
// The last room text ends at 212 + 64 = 276, below the interval at 288.
static_assert(kRoomName + kRoomTextBytes <= kRoomNotifyInterval);
// The sign text ends at 264; four zero bytes and the cookie at 268 complete the 272.
static_assert(kSignText + kSignTextBytes + 4 + 4 == kSignReplyBytes);

}  // namespace vemo_hall
