// The loopback control of the stand-in server, off unless used: tests running the server in
// process call CGameServer::Control, and `vemo-server --commands` takes one line per command
// on standard input and answers each with "ok" or "error: <why>" on standard output.
//
//   hold CODE MS               replies to requests CODE go out MS ms late (0: at once again)
//   answer CODE REPLY [DATA]   requests CODE are answered REPLY with DATA instead of served
//   serve CODE                 requests CODE are served again
//   notify USER CODE [HEX]     the user's connection gets notification CODE with those bytes
//   drop USER                  the user's connection is closed, as if it were lost
//   autoplay USER              the server plays the user's chair from now on, as it plays its own
//   silver USER KIND AMOUNT SILVER BASE   the user's table hears its silver change (211600)
//   amulet USER POINTS         the user's table hears its member amulet give the points (211900)
//   matchstart                 every waiting tournament's start falls due now (or its cancel)
//
// DATA is one of: hex HEX (bytes), text TEXT (the rest of the line, sent as GBK with its zero),
// version MAJOR MINOR (the 28-byte version reply), words N... (little-endian 32-bit words).
// Codes and numbers are decimal; USER is a user that entered a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo_server {

struct ControlCommand {
  enum class Kind {
    kHold,
    kAnswer,
    kServe,
    kNotify,
    kDrop,
    kSilver,
    kAmulet,
    kAutoPlay,
    kMatchStart
  };
  Kind kind = Kind::kServe;
  uint32_t code = 0;            // the request's code; notify: the notification's
  uint32_t ms = 0;              // hold
  uint32_t replyCode = 0;       // answer
  int32_t userId = 0;           // notify, drop, autoplay
  std::vector<uint8_t> data;    // answer: the reply's data; notify: the body
  std::vector<int32_t> values;  // silver: kind, amount, silver, base; amulet: points

  bool operator==(const ControlCommand&) const = default;
};

inline constexpr uint32_t kMaxHoldMs = 24 * 3600 * 1000;

// The command of one line, or nothing with the reason in *error.
std::optional<ControlCommand> ParseControlLine(std::string_view line, std::string* error);

// Reply data as the answer command builds it.
std::vector<uint8_t> VersionData(int32_t major, int32_t minor);
std::vector<uint8_t> TextData(std::string_view gbk);  // the bytes and a zero
std::vector<uint8_t> WordsData(const std::vector<int32_t>& words);

}  // namespace vemo_server
