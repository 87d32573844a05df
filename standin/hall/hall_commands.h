// The hall's commands on standard input, one a line:
//   lookon USER CHAIR [NAME]            a spectator joins (record type 4)
//   left USER TABLE CHAIR [HALLWINDOW]  a player left (type 6; default: the hall's own window)
//   ignored [HEX]                       type 13 (default: 16 zero bytes)
//   detail USER                         an unasked player detail (type 7)
//   enter-chair CHAIR                   the enter data with the own record at another chair
//   raw TYPE HEX                        a record of that type, enciphered (zero-filled)
//   raw-clear TYPE HEX                  the same bytes as they are, not enciphered
//   quit
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vemo_hall {

struct LookOnCommand {
  int32_t user;
  int32_t chair;
  std::string name;
};
struct PlayerLeftCommand {
  int32_t user, table, chair;
  std::optional<uint32_t> hall_window;
};
struct DetailCommand {
  int32_t user;
};
struct EnterAtChairCommand {
  int32_t chair;
};
struct RawCommand {
  uint32_t type;
  std::vector<uint8_t> bytes;
  bool enciphered;
};
struct QuitCommand {};
struct BadCommand {
  std::string reason;
};

using HallCommand = std::variant<LookOnCommand, PlayerLeftCommand, DetailCommand,
                                 EnterAtChairCommand, RawCommand, QuitCommand, BadCommand>;

// One line, without its end; empty lines and lines beginning with '#' are nothing.
std::optional<HallCommand> ParseHallCommand(std::string_view line);

}  // namespace vemo_hall
