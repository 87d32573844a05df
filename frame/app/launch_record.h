// The hall's launch record: one text of '|'-separated fields that the hall passes on the
// command line, and the twelve-field record a relaunch passes to the new process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kLaunchMinFields = 9;
inline constexpr int kLaunchMaxFields = 30;
inline constexpr size_t kServerHostSize = 32;    // 31 bytes and the terminator
inline constexpr size_t kDisplayNameSize = 128;  // 127 bytes and the terminator

struct LaunchRecord {
  int32_t gameId = 0;
  char serverHost[kServerHostSize] = {};
  int32_t hallValueA = 0;
  int32_t hallWnd = 0;
  int32_t hallValueB = 0;
  int32_t userId = 0;
  int32_t tableNo = -1;
  int32_t chair = -1;
  int32_t lookOn = 0;
  int32_t relaunched = 0;
  char displayName[kDisplayNameSize] = {};
  int32_t port = 0;
  // Fields 12-14, prefills of the room block; 0 when absent.
  int32_t roomType = 0;
  int32_t roomOptions = 0;
  int32_t roomFeatures = 0;
};

struct LaunchParse {
  bool ok = false;
  int fields = 0;  // pieces found; below kLaunchMinFields means too few
  LaunchRecord record;
};

// Reads the command line as the hall gives it: a text enclosed in one pair of double quotes
// loses them; at most 30 fields; port 0 or absent becomes default_port.
LaunchParse ParseLaunchRecord(std::string_view command_line, int32_t default_port);

// The quoted twelve-field text of a relaunch: spectator 0, relaunched 1.
std::string BuildRelaunchRecord(const LaunchRecord& record);
