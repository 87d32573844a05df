/*
 * Turns the hall's settings into the field structs and packed blocks of its answers. Player
 * records all come from PersonOf, directly or through SelfOf, so they share the launch table
 * whatever the person's own settings say. TableDataOf and MatchDataOf combine those records with
 * RoomOf's fields and leave the byte layout to the packers. Nothing is kept between calls.
 */
#include "standin/hall/hall_answers.h"

#include <vector>

namespace vemo_hall {

RoomFields RoomOf(const HallSettings& s, const std::string& web_address) {
  RoomFields r;
  r.room_id = s.room.id;
  r.area_id = s.room.area_id;
  r.room_type = s.launch.room_type;
  r.server_name = s.room.server_name;
  r.web_host = s.room.web_host.empty() ? web_address : s.room.web_host;
  r.notify_host = s.room.notify_host.empty() ? web_address : s.room.notify_host;
  r.room_name = s.room.room_name;
  r.notify_interval = s.room.notify_interval;
  r.room_options = s.launch.room_options;
  r.match_param = s.room.match_param;
  r.enter_param = s.room.enter_param;
  r.room_features = s.launch.room_features;
  r.name_list_flag = s.room.name_list_flag;
  return r;
}

PlayerFields PersonOf(const HallSettings& s, const HallPerson& person, int32_t look_on) {
  PlayerFields p;
  p.user = person.user;
  p.flags = person.flags;
  p.status = person.status;
  p.name = person.name;
  p.second_name = person.second_name;
  p.sex = person.sex;
  p.silver = person.silver;
  p.table = s.launch.table;
  p.chair = person.chair;
  p.look_on = look_on;
  return p;
}

PlayerFields SelfOf(const HallSettings& s, std::optional<int32_t> chair) {
  // Works on a copy: the launch settings replace its user and chair, so values set for these in
  // s.self have no effect.
  HallPerson self = s.self;
  self.user = s.launch.user;
  self.chair = chair.value_or(s.launch.chair);
  return PersonOf(s, self, s.launch.look_on);
}

Bytes TableDataOf(const HallSettings& s, const std::string& web_address,
                  std::optional<int32_t> own_chair) {
  // The own record must be pushed before the loops run, since that order is the order in the
  // packed data. With launch look_on 0, two other players and one spectator, the lists hold 3 and
  // 1.
  std::vector<PlayerFields> players, look_ons;
  (s.launch.look_on != 0 ? look_ons : players).push_back(SelfOf(s, own_chair));
  for (const HallPerson& p : s.players) players.push_back(PersonOf(s, p, 0));
  for (const HallPerson& l : s.look_ons) look_ons.push_back(PersonOf(s, l, 1));
  // The settings can override either count, which then need not match the records that follow.
  const Bytes table =
      PackTableBlock(s.launch.table, s.player_count.value_or(static_cast<int32_t>(players.size())),
                     s.look_on_count.value_or(static_cast<int32_t>(look_ons.size())));
  return PackTableData(RoomOf(s, web_address), table, players, look_ons, s.room.name_list);
}

Bytes MatchDataOf(const HallSettings& s, const std::string& web_address) {
  // Just the own record follows, hence the defaults of 1 and 0.
  const Bytes table =
      PackTableBlock(s.launch.table, s.player_count.value_or(1), s.look_on_count.value_or(0));
  return PackMatchData(RoomOf(s, web_address), table, SelfOf(s),
                       {s.match_name, s.award_url, s.match_fee_type, s.match_fee});
}

std::optional<PlayerFields> FindUserRecord(const HallSettings& s, int32_t user) {
  // User 0 finds nothing, even if a listed person has that number. For a number listed twice the
  // first match wins: own, players, spectators.
  if (user == 0) return std::nullopt;
  if (user == s.launch.user) return SelfOf(s);
  for (const HallPerson& p : s.players) {
    if (p.user == user) return PersonOf(s, p, 0);
  }
  for (const HallPerson& l : s.look_ons) {
    if (l.user == user) return PersonOf(s, l, 1);
  }
  return std::nullopt;
}

}  // namespace vemo_hall
