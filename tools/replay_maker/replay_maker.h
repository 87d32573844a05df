// The replay maker: a player of the stand-in game server over loopback that presses start,
// keeps every notification of its table with its arrival time until the deals it was asked for
// have ended, and answers them as a replay file of an ordinary table. The table and seat
// records come from what it sent and what the server told it, not from a client's state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReplayMakerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::vector<uint8_t> key;  // the server's 16-byte connection key
  int32_t userId = 501;
  int32_t gameId = 31;
  int32_t room = 1;
  int32_t table = 0;
  int32_t chair = 0;
  int deals = 1;                   // results (211080) to wait for
  uint32_t timeoutMs = 120000;     // for the whole recording
  std::string shortName = "vemo";  // GBK
  int32_t versionMajor = 3;
  int32_t versionMinor = 1;
};

struct ReplayMakerResult {
  std::string error;  // empty on success
  std::vector<uint8_t> file;
  int records = 0;
  int deals = 0;
};

ReplayMakerResult MakeReplay(const ReplayMakerOptions& options);

// replay_maker --port N --key HEX32 --out FILE [--user N] [--chair N] [--room N] [--table N]
//              [--deals N] [--timeout-ms N]
std::optional<ReplayMakerOptions> ParseReplayMakerArgs(int argc, const char* const* argv,
                                                       std::string* out_path, std::string* error);
