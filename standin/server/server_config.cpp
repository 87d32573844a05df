/*
 * Builds the server's configuration from the defaults in ServerConfig, the ini file and the
 * command line, later sources overriding earlier ones. LoadServerConfig collects the arguments
 * first; ReadIni then fills the config but hands port and key back as raw text, so that arguments
 * can replace them before either is validated. The first bad value ends the load with its reason
 * in *error, and the partly filled config is dropped.
 */
#include "standin/server/server_config.h"

#include <charconv>
#include <tuple>
#include <string_view>
#include <type_traits>

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"

namespace vemo_server {
namespace {

// A whole decimal number in [lo, hi], nothing otherwise ("+5", " 5" and "5x" included).
std::optional<long> ParseNumber(std::string_view text, long lo, long hi) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character it cannot use, so at != end is what rejects
  // "5x". A number too big for long is caught through ec.
  if (text.empty() || ec != std::errc() || at != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

// Gives -1 for any other character; ParseKey tests for that before it combines the digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes one item per round up to the next comma. "3,5" gives 3 and 5, and so does "3,5,", since
// nothing is left after the last comma; "3,,5", "3, 5" and "3,3" fail as a whole.
std::optional<std::vector<int32_t>> ParseRoomIds(std::string_view text) {
  std::vector<int32_t> ids;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::optional<long> id = ParseNumber(text.substr(0, comma), 1, 0x7FFFFFFF);
    // Tested before the item is added, so 64 ids pass and a 65th rejects the list.
    if (!id || static_cast<int>(ids.size()) == kMaxRooms) return std::nullopt;
    for (int32_t known : ids) {
      if (known == *id) return std::nullopt;
    }
    ids.push_back(static_cast<int32_t>(*id));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

struct IniValue {
  const char* section;
  const char* key;
};

bool ReadIni(const plat::IniDocument& ini, ServerConfig& config, std::string* port,
             std::string* key, std::string* error) {
  const auto text = [&](IniValue v) { return ini.Get(v.section, v.key).value_or(""); };
  // An absent or empty value counts as success and leaves *out at its default; only a malformed or
  // out-of-range one fails. The cast to the target's own type lets the same lambda fill int32_t,
  // int64_t and bool fields, so AutoFill=1 becomes true.
  const auto number = [&](IniValue v, long lo, long hi, auto* out) {
    const std::string value = text(v);
    if (value.empty()) return true;
    const std::optional<long> n = ParseNumber(value, lo, hi);
    if (!n) {
      *error = std::string("[") + v.section + "] " + v.key + "=" + value + " is not a number in " +
               std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    *out = static_cast<std::remove_pointer_t<decltype(out)>>(*n);
    return true;
  };
  *port = text({"Server", "Port"});
  *key = text({"Server", "Key"});
  // The chain stops at the first failure, so *error names the first bad key in this order.
  if (!number(IniValue{"Server", "VersionMajor"}, 0, 0x7FFFFFFF, &config.versionMajor) ||
      !number(IniValue{"Server", "VersionMinor"}, 0, 0x7FFFFFFF, &config.versionMinor) ||
      !number(IniValue{"Rooms", "Tables"}, 1, kMaxTablesPerRoom, &config.tablesPerRoom) ||
      !number(IniValue{"Rooms", "LeaveWait"}, 0, 3600, &config.leaveWaitSeconds) ||
      !number(IniValue{"Game", "AutoFill"}, 0, 1, &config.autoFill) ||
      !number(IniValue{"Game", "AutoFillWait"}, 0, 3600, &config.autoFillWaitSeconds) ||
      !number(IniValue{"Game", "ThinkMs"}, 0, 60000, &config.thinkMs) ||
      !number(IniValue{"Game", "GraceSeconds"}, 0, 60, &config.graceSeconds) ||
      !number(IniValue{"Game", "Seed"}, 0, 0x7FFFFFFF, &config.seed) ||
      !number(IniValue{"Users", "Silver"}, 0, 0x7FFFFFFF, &config.seatSilver)) {
    return false;
  }
  SafeBoxSettings& box = config.safeBox;
  if (!number(IniValue{"SafeBox", "Balance"}, 0, 0x7FFFFFFF, &box.balance) ||
      !number(IniValue{"SafeBox", "GiftKeep"}, 0, 0x7FFFFFFF, &box.giftKeep) ||
      !number(IniValue{"SafeBox", "DailyLimit"}, 0, 0x7FFFFFFF, &box.dailyLimit) ||
      !number(IniValue{"SafeBox", "LockSeconds"}, 0, 86400, &box.lockSeconds)) {
    return false;
  }
  // Both are optional, and 0 is a real value: Password=0 still demands an answer, while no
  // Password demands none. The upper bound is kChallengeModulus - 1.
  for (const auto& [name, out] :
       {std::pair{"Password", &box.password}, std::pair{"Challenge", &box.challenge}}) {
    // Needed because number() also succeeds on an empty value, which would otherwise store 0 as a
    // password or challenge.
    if (text({"SafeBox", name}).empty()) continue;
    int32_t value = 0;
    if (!number(IniValue{"SafeBox", name}, 0, 99999999, &value)) return false;
    *out = value;
  }
  const std::string rooms = text({"Rooms", "Ids"});
  // Without Ids the default list, room 1 alone, stays. The list must be final before the loop
  // below, which reads the sections of these rooms and no others.
  if (!rooms.empty()) {
    const std::optional<std::vector<int32_t>> ids = ParseRoomIds(rooms);
    if (!ids) {
      *error = "[Rooms] Ids=" + rooms + " is not a list of up to " + std::to_string(kMaxRooms) +
               " distinct positive room ids";
      return false;
    }
    config.roomIds = *ids;
  }
  const std::string anonymous = text({"Rooms", "Anonymous"});
  if (!anonymous.empty()) {
    const std::optional<std::vector<int32_t>> ids = ParseRoomIds(anonymous);
    if (!ids) {
      *error = "[Rooms] Anonymous=" + anonymous + " is not a list of room ids";
      return false;
    }
    config.anonymousRooms = *ids;
  }
  for (int32_t id : config.roomIds) {
    const std::string section = "Room" + std::to_string(id);
    RoomTexts texts{ini.Get(section, "AdvertUrl").value_or(""),
                    ini.Get(section, "SystemMessage").value_or(""),
                    ini.Get(section, "EnterText").value_or("")};
    for (const auto& [name, value] : {std::pair{"AdvertUrl", &texts.advertUrl},
                                      std::pair{"SystemMessage", &texts.systemMessage},
                                      std::pair{"EnterText", &texts.enterText}}) {
      // The size counts bytes, not characters; a GBK character can take two, so a text may hold
      // far fewer than 1000 characters.
      if (value->size() > kRoomTextMax) {
        *error = "[" + section + "] " + name + " is longer than " + std::to_string(kRoomTextMax) +
                 " bytes";
        return false;
      }
    }
    if (!texts.advertUrl.empty() || !texts.systemMessage.empty() || !texts.enterText.empty()) {
      config.roomTexts[id] = texts;
    }
    RoomRules rules;
    bool any = false;
    for (const auto& [name, out, lo] :
         {std::tuple{"Type", &rules.type, 0L}, std::tuple{"Options", &rules.options, 0L},
          std::tuple{"IdleSeconds", &rules.idleSeconds, 0L},
          std::tuple{"MinSilver", &rules.minSilver, 0L},
          std::tuple{"MaxSilver", &rules.maxSilver, 0L},
          std::tuple{"Auction", &rules.auction, 0L}}) {
      // Presence decides here, not the value: MinSilver=0 alone still gives the room an entry in
      // roomRules, with the other words at their defaults.
      if (!ini.Get(section, name)) continue;
      // IniValue holds bare pointers, so section has to outlive the call; it lives for the whole
      // round of the room loop.
      if (!number(IniValue{section.c_str(), name}, lo, 0x7FFFFFFF, out)) return false;
      any = true;
    }
    if (any) config.roomRules[id] = rules;
  }
  return ReadMatchConfig(ini, config.roomIds, &config.match, &config.matchRooms, error);
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseKey(const std::string& hex) {
  // Fixing the length first keeps both hex indexes below within the string.
  if (hex.size() != 2 * kKeyBytes) return std::nullopt;
  std::vector<uint8_t> key(kKeyBytes);
  for (size_t i = 0; i < kKeyBytes; ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit of a pair is the high half: "a3" gives 10 << 4 | 3 = 163.
    key[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return key;
}

std::string ServerUsage(const char* program) {
  return std::string("usage: ") + program +
         " [--ini FILE] [--port N] [--key HEX32] [--commands]\n"
         "  the ini file's [Server] section holds Port and Key unless the arguments give them\n"
         "  --commands: control lines on standard input (hold, answer, serve, notify, drop, autoplay,\n"
         "              matchstart)\n";
}

std::optional<ServerConfig> LoadServerConfig(int argc, const char* const* argv,
                                             std::string* error) {
  std::string ini_file, port_arg, key_arg;
  bool ini_named = false, commands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--commands") {
      commands = true;
      continue;
    }
    // Picks the string that the next argument fills. When an option is repeated, the last one
    // wins.
    std::string* target = arg == "--ini"    ? &ini_file
                          : arg == "--port" ? &port_arg
                          : arg == "--key"  ? &key_arg
                                            : nullptr;
    if (!target) {
      *error = "unknown argument " + std::string(arg);
      return std::nullopt;
    }
    // Checked before ++i below, which would otherwise step past the last argument.
    if (i + 1 == argc) {
      *error = std::string(arg) + " needs a value";
      return std::nullopt;
    }
    *target = argv[++i];
    // Remembered apart from the name, because a missing file is an error only when the user named
    // it; without the default file the server can run on arguments alone.
    if (target == &ini_file) ini_named = true;
  }
  // Paths come from the shell as UTF-8; files are opened by their GBK names.
  ini_file = ini_named ? plat::Utf8ToGbk(ini_file) : plat::ProgramDir() + kDefaultIniFile;

  ServerConfig config;
  std::string port_text, key_text;
  if (const std::optional<plat::IniDocument> ini = plat::LoadIniFile(ini_file)) {
    if (!ReadIni(*ini, config, &port_text, &key_text, error)) return std::nullopt;
  } else if (ini_named) {
    *error = "cannot read the ini file " + plat::GbkToUtf8(ini_file);
    return std::nullopt;
  }
  // An empty argument counts as not given and leaves the ini file's value in place.
  if (!port_arg.empty()) port_text = port_arg;
  if (!key_arg.empty()) key_text = key_arg;

  if (port_text.empty()) {
    *error = "no port: give --port or [Server] Port";
    return std::nullopt;
  }
  // 0 is allowed and asks for a free port. The upper bound makes the cast to uint16_t below
  // lossless.
  const std::optional<long> port = ParseNumber(port_text, 0, 65535);
  if (!port) {
    *error = "port " + port_text + " is not a number in 0..65535";
    return std::nullopt;
  }
  config.port = static_cast<uint16_t>(*port);
  if (key_text.empty()) {
    *error = "no connection key: give --key or [Server] Key";
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> key = ParseKey(key_text);
  if (!key) {
    *error = "the connection key is not 32 hex digits";
    return std::nullopt;
  }
  config.key = std::move(*key);
  config.commands = commands;
  return config;
}

}  // namespace vemo_server
