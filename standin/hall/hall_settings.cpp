/*
 * Builds one checked HallSettings from the command line and the ini file. LoadHallSettings walks
 * the arguments, loads the ini and passes it to ReadIni, which fetches the values section by
 * section through a SettingsReader. They share one error string: empty means all is well, the
 * first fault fills it, and later faults leave it alone. Only after a clean read are the root and
 * the client checked for presence and the paths made absolute, since --root may replace the ini's
 * root and the default web folder is built from the result.
 */
#include "standin/hall/hall_settings.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"

namespace vemo_hall {
namespace {

// Written as a subtraction because 0x80000000 does not fit a signed 32-bit long, should long be
// that narrow.
constexpr long kInt32Min = -0x7FFFFFFFL - 1;
constexpr long kInt32Max = 0x7FFFFFFFL;

// A whole decimal number in [lo, hi], nothing otherwise ("+5", " 5" and "5x" included).
std::optional<long> ParseNumber(std::string_view text, long lo, long hi) {
  long value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading '-' but no '+' and no spaces. A number too big for long is reported
  // in ec, and trailing text leaves at short of end, so the test below catches both.
  auto [at, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || at != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<HallKeyBytes> ParseKey(std::string_view hex) {
  // Exactly two digits a byte, so 32 characters; shorter or longer text is refused rather than
  // padded or cut.
  if (hex.size() != 2 * kHallKeyBytes) return std::nullopt;
  HallKeyBytes key{};
  for (size_t i = 0; i < key.size(); ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit of a pair is the high half: "a7" gives 10 << 4 | 7 = 167.
    key[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return key;
}

std::optional<SignMode> ParseSignMode(std::string_view text) {
  // Compares with SignModeName, so the spelling lives in one place and case matters. A new mode
  // must be added to this list too, or the ini cannot select it.
  for (SignMode mode : {SignMode::kOnTime, SignMode::kLate, SignMode::kWrongUser,
                        SignMode::kWrongCookie, SignMode::kNever}) {
    if (text == SignModeName(mode)) return mode;
  }
  return std::nullopt;
}

// An absolute file-system path without a trailing '/'.
std::string AbsolutePath(const std::string& fs_path) {
  // Relative paths are resolved against the current directory, and "." and ".." are folded as
  // text, without following links or needing the path to exist. "/srv/hall/../root/" becomes
  // "/srv/root/", and the loop below then drops the slash; a lone "/" is kept.
  std::string path = std::filesystem::absolute(fs_path).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Reads one ini's values into the settings; the first fault ends it with *error set.
class SettingsReader {
 public:
  // The error string must be empty on entry, because ok() takes any text in it for an earlier
  // fault. The document is held by reference and must outlive the reader.
  SettingsReader(const plat::IniDocument& ini, std::string* error) : ini_(ini), error_(error) {}

  bool ok() const { return error_->empty(); }

  // Hands back the optional itself, for callers that must tell a missing key from an empty value.
  std::optional<std::string> Text(const std::string& section, const char* key) const {
    return ini_.Get(section, key);
  }
  // A missing key leaves the default in *out, but an empty value is stored, whereas Path and
  // Number ignore empty values.
  void Text(const std::string& section, const char* key, std::string* out) const {
    if (auto value = ini_.Get(section, key)) *out = *value;
  }
  // A file-system path from a GBK value.
  void Path(const std::string& section, const char* key, std::string* out) const {
    if (auto value = ini_.Get(section, key); value && !value->empty())
      *out = plat::ToFsPath(*value);
  }
  // Leaves *out alone when the value is missing, empty or bad, or when an earlier read has failed.
  // The caller must choose lo and hi to fit T, because the final cast does not check: web_port is
  // 16 bits wide and is read with 0..65535.
  template <typename T>
  void Number(const std::string& section, const char* key, T* out, long lo = kInt32Min,
              long hi = kInt32Max) {
    const std::optional<std::string> value = ini_.Get(section, key);
    if (!ok() || !value || value->empty()) return;
    const std::optional<long> n = ParseNumber(*value, lo, hi);
    if (!n) {
      *error_ = "[" + section + "] " + key + "=" + plat::GbkToUtf8(*value) +
                " is not a number in " + std::to_string(lo) + ".." + std::to_string(hi);
      return;
    }
    *out = static_cast<T>(*n);
  }
  // Chosen for optional fields, where "not set" has to stay distinct from 0. It parses into a
  // local through the overload above and stores it only if no fault is recorded.
  template <typename T>
  void Number(const std::string& section, const char* key, std::optional<T>* out,
              long lo = kInt32Min, long hi = kInt32Max) {
    T value{};
    if (!ini_.Get(section, key).value_or("").empty()) {
      Number(section, key, &value, lo, hi);
      if (ok()) *out = value;
    }
  }
  // Fields whose keys are missing keep HallPerson's defaults. Chairs run from 0 to 7, one for each
  // of the eight seats.
  void Person(const std::string& section, HallPerson* person) {
    Number(section, "User", &person->user);
    Number(section, "Chair", &person->chair, 0, 7);
    Text(section, "Name", &person->name);
    Text(section, "SecondName", &person->second_name);
    Number(section, "Sex", &person->sex);
    Number(section, "Silver", &person->silver);
    Number(section, "Flags", &person->flags);
    Number(section, "Status", &person->status);
  }
  // The numbered sections prefix1 .. prefix<count> that name a user.
  void People(const char* prefix, int count, std::vector<HallPerson>* out) {
    for (int i = 1; i <= count && ok(); ++i) {
      const std::string section = prefix + std::to_string(i);
      // Skipping, not stopping, lets the numbering have gaps: with only Player1 and Player3 given,
      // the list gets two entries.
      if (ini_.Get(section, "User").value_or("").empty()) continue;
      HallPerson person;
      Person(section, &person);
      // Also reached when Person has just failed; that does no harm, since LoadHallSettings then
      // discards the settings.
      out->push_back(person);
    }
  }
  void Fail(std::string text) {
    // Keeps the first fault, so the message names the earliest problem in ReadIni's order.
    if (ok()) *error_ = std::move(text);
  }

 private:
  const plat::IniDocument& ini_;
  std::string* error_;
};

// Reads on after a fault, but the reader keeps the first message, so the order of the calls
// decides which of several faults is reported.
void ReadIni(const plat::IniDocument& ini, HallSettings& s, std::string* root, std::string* error) {
  SettingsReader r(ini, error);
  r.Path("Hall", "Client", &s.client);
  // Kept out of the settings for now, because LoadHallSettings may still replace it with --root.
  r.Path("Hall", "Root", root);
  r.Path("Hall", "Characters", &s.characters);
  r.Path("Hall", "CommonImages", &s.common_images);
  r.Path("Web", "Folder", &s.web_folder);
  r.Number("Web", "Port", &s.web_port, 0, 65535);
  r.Number("Web", "DeadlineMs", &s.web_deadline_ms, 100, 600000);

  HallLaunch& l = s.launch;
  r.Number("Launch", "GameId", &l.game_id);
  r.Text("Launch", "ServerHost", &l.server_host);
  r.Number("Launch", "ServerPort", &l.server_port, 0, 65535);
  r.Number("Launch", "ValueA", &l.value_a);
  r.Number("Launch", "ValueB", &l.value_b);
  r.Number("Launch", "UserId", &l.user);
  r.Number("Launch", "Table", &l.table);
  r.Number("Launch", "Chair", &l.chair, 0, 7);
  r.Number("Launch", "LookOn", &l.look_on, 0, 1);
  r.Text("Launch", "DisplayName", &l.display_name);
  r.Number("Launch", "RoomType", &l.room_type);
  r.Number("Launch", "RoomOptions", &l.room_options);
  r.Number("Launch", "RoomFeatures", &l.room_features);
  if (l.server_host.find_first_of("|\"") != std::string::npos ||
      l.display_name.find_first_of("|\"") != std::string::npos) {
    r.Fail("[Launch] ServerHost and DisplayName may hold neither '|' nor '\"'");
  }

  r.Text("Self", "Name", &s.self.name);
  r.Text("Self", "SecondName", &s.self.second_name);
  r.Number("Self", "Sex", &s.self.sex);
  r.Number("Self", "Silver", &s.self.silver);
  r.Number("Self", "Flags", &s.self.flags);
  r.Number("Self", "Status", &s.self.status);

  HallRoom& room = s.room;
  r.Number("Room", "Id", &room.id);
  r.Number("Room", "AreaId", &room.area_id);
  r.Text("Room", "ServerName", &room.server_name);
  r.Text("Room", "RoomName", &room.room_name);
  r.Text("Room", "WebHost", &room.web_host);
  r.Text("Room", "NotifyHost", &room.notify_host);
  r.Number("Room", "NotifyInterval", &room.notify_interval);
  r.Number("Room", "MatchParam", &room.match_param);
  r.Number("Room", "EnterParam", &room.enter_param);
  r.Number("Room", "NameListFlag", &room.name_list_flag);
  r.Text("Room", "NameList", &room.name_list);

  // Both counts are optionals, so a 0 given here is kept apart from no count at all.
  r.Number("Table", "Players", &s.player_count);
  r.Number("Table", "LookOns", &s.look_on_count);
  // Sections numbered past the limit, such as Player8, are never looked at.
  r.People("Player", kMaxOtherPlayers, &s.players);
  r.People("LookOn", kMaxLookOns, &s.look_ons);

  int match_mode = 0;
  r.Number("Match", "Mode", &match_mode, 0, 1);
  s.match_mode = match_mode != 0;
  r.Text("Match", "Name", &s.match_name);
  r.Text("Match", "AwardUrl", &s.award_url);
  r.Number("Match", "FeeType", &s.match_fee_type, 0, 2);
  r.Number("Match", "Fee", &s.match_fee, 0, 0x7FFFFFFF);

  r.Text("Sign", "Text", &s.sign_text);
  // A missing or empty Mode keeps the default, on-time; any other text must match a mode name
  // exactly.
  if (auto mode = r.Text("Sign", "Mode"); mode && !mode->empty()) {
    if (auto parsed = ParseSignMode(*mode)) {
      s.sign_mode = *parsed;
    } else {
      r.Fail("[Sign] Mode=" + plat::GbkToUtf8(*mode) +
             " is none of on-time, late, wrong-user, wrong-cookie, never");
    }
  }

  HallProxy& p = s.proxy;
  r.Number("Proxy", "Need", &p.need, 0, 1);
  r.Number("Proxy", "Sock", &p.sock, 0, 4);
  r.Text("Proxy", "Host", &p.host);
  r.Number("Proxy", "Port", &p.port, 0, 65535);
  // Assigned as an optional, so a User key that is absent stays distinct from one that is empty.
  p.user = r.Text("Proxy", "User");
  r.Text("Proxy", "Pwd", &p.password);

  // Reads both required keys by the same rule and stops at the first bad one, so HallKey is
  // reported before GameKey.
  for (auto [name, key] : {std::pair{"HallKey", &s.hall_key}, std::pair{"GameKey", &s.game_key}}) {
    const std::optional<HallKeyBytes> parsed = ParseKey(r.Text("Keys", name).value_or(""));
    if (!parsed) {
      r.Fail(std::string("[Keys] ") + name + " is not 32 hex digits");
      break;
    }
    *key = *parsed;
  }
  // An AdvertKey that is present has to parse; the random key is drawn only when the setting is
  // absent, never to replace a malformed one.
  if (const std::optional<std::string> advert = r.Text("Keys", "AdvertKey"); advert) {
    if (const std::optional<HallKeyBytes> parsed = ParseKey(*advert)) {
      s.advert_key = *parsed;
    } else {
      r.Fail("[Keys] AdvertKey is not 32 hex digits");
    }
  } else if (::getentropy(s.advert_key.data(), s.advert_key.size()) != 0) {
    r.Fail("no random bytes for the advert key");
  }
}

}  // namespace

// These names are also the accepted values of [Sign] Mode, through ParseSignMode, so changing one
// changes the ini format.
const char* SignModeName(SignMode mode) {
  switch (mode) {
    case SignMode::kOnTime:
      return "on-time";
    case SignMode::kLate:
      return "late";
    case SignMode::kWrongUser:
      return "wrong-user";
    case SignMode::kWrongCookie:
      return "wrong-cookie";
    case SignMode::kNever:
      return "never";
  }
  // Reached only by a value outside the enum.
  return "?";
}

std::string HallUsage(const char* program) {
  return std::string("usage: ") + program +
         " [--ini FILE] [--root DIR] [--exit-with-client] [--commands]\n"
         "  the ini file (vemo-hall.ini in the program folder unless named) gives the client\n"
         "  program ([Hall] Client), the platform root ([Hall] Root unless --root), the keys\n"
         "  ([Keys] HallKey, GameKey) and the records' fields\n";
}

std::optional<HallSettings> LoadHallSettings(int argc, const char* const* argv,
                                             std::string* error) {
  HallSettings settings;
  std::string ini_file, root_arg;
  bool ini_named = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--exit-with-client") {
      settings.exit_with_client = true;
      continue;
    }
    if (arg == "--commands") {
      settings.commands = true;
      continue;
    }
    // Points at the string that takes the next argument. That argument is taken as it stands, so
    // "--ini --commands" names a file called "--commands"; when an option is repeated, the last
    // value wins.
    std::string* target = arg == "--ini" ? &ini_file : arg == "--root" ? &root_arg : nullptr;
    if (!target) {
      *error = "unknown argument " + std::string(arg);
      return std::nullopt;
    }
    if (i + 1 == argc) {
      *error = std::string(arg) + " needs a value";
      return std::nullopt;
    }
    *target = argv[++i];
    // Tracked apart from the text, so that an empty name after --ini still counts as named and
    // does not fall back to the default file.
    if (target == &ini_file) ini_named = true;
  }
  // Paths come from the shell as UTF-8; files are opened by their GBK names.
  ini_file = ini_named ? plat::Utf8ToGbk(ini_file) : plat::ProgramDir() + kDefaultHallIni;
  const std::optional<plat::IniDocument> ini = plat::LoadIniFile(ini_file);
  if (!ini) {
    *error =
        (ini_named ? "cannot read the ini file " : "no settings: no ") + plat::GbkToUtf8(ini_file);
    return std::nullopt;
  }
  std::string root;
  // Clears whatever the caller left in the string; SettingsReader would take it for a fault and
  // skip every number.
  error->clear();
  ReadIni(*ini, settings, &root, error);
  if (!error->empty()) return std::nullopt;
  // The argument beats the ini, so [Hall] Root may be missing when --root is given.
  if (!root_arg.empty()) root = root_arg;
  if (root.empty()) {
    *error = "no platform root: give --root or [Hall] Root";
    return std::nullopt;
  }
  if (settings.client.empty()) {
    *error = "no client program: give [Hall] Client";
    return std::nullopt;
  }
  settings.root = AbsolutePath(root);
  settings.client = AbsolutePath(settings.client);
  // These two folders are optional: an empty one means none and must stay empty, not be resolved
  // to some folder.
  for (std::string* folder : {&settings.characters, &settings.common_images}) {
    if (!folder->empty()) *folder = AbsolutePath(*folder);
  }
  // Has to follow the assignment of settings.root: with root "/srv/vemo" the default is
  // "/srv/vemo/web".
  settings.web_folder =
      settings.web_folder.empty() ? settings.root + "/web" : AbsolutePath(settings.web_folder);
  return settings;
}

}  // namespace vemo_hall
