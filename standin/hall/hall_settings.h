// What the hall is started with: its ini file and its arguments.
//
//   vemo-hall [--ini FILE] [--root DIR] [--exit-with-client] [--commands]
//
// The ini file (default "vemo-hall.ini" in the program folder; a named one must exist). Texts
// are GBK; numbers are whole decimals. Every field of the records the hall sends is a setting:
//   [Hall]    Client=the client program (required)   Root=the platform root (unless --root)
//             Characters=a folder of the characters' pictures (<id>/<size>.png), copied into
//             the root's Share/Image/Character/
//             CommonImages=a folder of shared pictures (the replay file icon), copied into
//             the root's Share/Image/common/
//   [Web]     Folder=the folder served (default <root>/web)  Port=N (0: a free one)
//             DeadlineMs=N (per connection)
//   [Launch]  GameId ServerHost ServerPort ValueA ValueB UserId Table Chair LookOn DisplayName
//             RoomType RoomOptions RoomFeatures   (the launch record's fields 0-14)
//   [Self]    Name SecondName Sex Silver Flags Status   (the own record)
//   [Room]    Id AreaId ServerName RoomName WebHost NotifyHost (both default to the web host's
//             address) NotifyInterval MatchParam EnterParam NameListFlag NameList (a|b|c)
//   [Table]   Players LookOns   (the table block's counts; default: the records sent)
//   [Player1] .. [Player7], [LookOn1] .. [LookOn64]: User Chair Name SecondName Sex Silver
//             Flags Status   (the other seats and the spectators; Chair: the chair watched)
//   [Match]   Mode=1 (a match room) Name AwardUrl FeeType (1 silver, 2 tickets) Fee
//   [Sign]    Text Mode=on-time|late|wrong-user|wrong-cookie|never
//   [Proxy]   Need Sock Host Port User Pwd   (written for the client; Need=0 unless set)
//   [Keys]    HallKey GameKey   (32 hex digits each; required)
//             AdvertKey   (likewise, the key of the allowed-host file; default: a random one)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemo_hall {

inline constexpr int kMaxOtherPlayers = 7;  // with the own record, the eight seats
inline constexpr int kMaxLookOns = 64;
inline constexpr size_t kHallKeyBytes = 16;
inline constexpr const char* kDefaultHallIni = "vemo-hall.ini";

using HallKeyBytes = std::array<uint8_t, kHallKeyBytes>;

// The fields of a seat or spectator record the settings give.
struct HallPerson {
  int32_t user = 0;
  int32_t chair = 0;  // a spectator's: the chair watched
  std::string name;
  std::string second_name;
  int32_t sex = 0;
  int32_t silver = 0;
  int32_t flags = 0;
  int32_t status = 0;
};

struct HallLaunch {
  int32_t game_id = 0;
  std::string server_host = "127.0.0.1";
  int32_t value_a = 0;
  int32_t value_b = 0;
  int32_t user = 0;
  int32_t table = 0;
  int32_t chair = 0;
  int32_t look_on = 0;
  std::string display_name;
  int32_t server_port = 0;
  int32_t room_type = 0;
  int32_t room_options = 0;
  int32_t room_features = 0;
};

struct HallRoom {
  int32_t id = 1;
  int32_t area_id = 0;
  std::string server_name;
  std::string room_name;
  std::string web_host;     // empty: the web host's address
  std::string notify_host;  // likewise
  int32_t notify_interval = 0;
  int32_t match_param = 0;
  int32_t enter_param = 0;
  int32_t name_list_flag = 0;  // nonzero: the table data carries the name list
  std::string name_list;
};

enum class SignMode { kOnTime, kLate, kWrongUser, kWrongCookie, kNever };

struct HallProxy {
  int32_t need = 0;
  std::optional<int32_t> sock;
  std::string host;
  std::optional<int32_t> port;
  std::optional<std::string> user;
  std::string password;
};

struct HallSettings {
  std::string root;           // file-system path, absolute
  std::string client;         // file-system path of the client program
  std::string characters;     // file-system path of the characters' pictures; "" for none
  std::string common_images;  // file-system path of the shared pictures; "" for none
  std::string web_folder;     // file-system path
  uint16_t web_port = 0;
  uint32_t web_deadline_ms = 10000;
  bool exit_with_client = false;
  bool commands = false;

  HallLaunch launch;
  HallPerson self;  // user and chair come from the launch record
  HallRoom room;
  std::optional<int32_t> player_count;
  std::optional<int32_t> look_on_count;
  std::vector<HallPerson> players;
  std::vector<HallPerson> look_ons;
  bool match_mode = false;
  std::string match_name;
  std::string award_url;
  int32_t match_fee_type = 0;
  int32_t match_fee = 0;
  std::string sign_text;
  SignMode sign_mode = SignMode::kOnTime;
  HallProxy proxy;
  HallKeyBytes hall_key{};
  HallKeyBytes game_key{};
  HallKeyBytes advert_key{};
};

// The settings, or nothing with the reason in *error.
std::optional<HallSettings> LoadHallSettings(int argc, const char* const* argv, std::string* error);
std::string HallUsage(const char* program);

const char* SignModeName(SignMode mode);

}  // namespace vemo_hall
