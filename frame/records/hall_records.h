// Records exchanged with the game hall as WM_COPYDATA payloads, their types, and the private
// window messages posted to the hall window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/msg/message.h"
#include "platform/msg/messages.h"

// WM_COPYDATA record types (COPYDATASTRUCT::dwData).
inline constexpr uintptr_t COPYDATA_ENTER_DATA = 1;
inline constexpr uintptr_t COPYDATA_LEAVE_REPORT = 2;
inline constexpr uintptr_t COPYDATA_LOOKON_JOINED = 4;
inline constexpr uintptr_t COPYDATA_LEAVE_REPORT_DROPPED = 5;
inline constexpr uintptr_t COPYDATA_PLAYER_LEFT = 6;
inline constexpr uintptr_t COPYDATA_SHOW_PLAYER_DETAIL = 7;
inline constexpr uintptr_t COPYDATA_OPEN_PAGE = 11;
inline constexpr uintptr_t COPYDATA_IGNORED = 13;
inline constexpr uintptr_t COPYDATA_SIGN_REPLY = 14;

// Private messages posted to the hall window.
inline constexpr plat::UINT WM_GAME_HALL_ANNOUNCE = 0x9105;
inline constexpr plat::UINT WM_GAME_HALL_RELAY = 0x9107;
inline constexpr plat::UINT WM_GAME_HALL_PLAYER_DETAIL = 0x9108;
inline constexpr plat::UINT WM_GAME_HALL_SIGN_REQUEST = 0x910C;
inline constexpr plat::UINT WM_GAME_HALL_ANNOUNCE_MATCH = 0x9118;

struct HallLeaveReport {
  int32_t gameWindow;  // 0 before the window exists
  int32_t userId;
  int32_t tableNo;
  int32_t chair;
  int32_t requiredMajor;
  int32_t lookOn;
  int32_t wasPlaying;
  int32_t gameId;
  int32_t requiredMinor;
  int32_t reserved[38];
};
static_assert(sizeof(HallLeaveReport) == 188);
static_assert(offsetof(HallLeaveReport, requiredMinor) == 32);

struct HallPageRequest {
  int32_t mainWindow;
  int32_t userId;
  int32_t gameId;
  int32_t hallValueA;
  int32_t pageFlag;
  char url[256];
  uint8_t reserved[268];
};
static_assert(sizeof(HallPageRequest) == 544);
static_assert(offsetof(HallPageRequest, url) == 20);
static_assert(offsetof(HallPageRequest, reserved) == 276);

// A sign request as the hall sees it; +4 and the address the hall echoes are 32-bit cookies
// of the client's pending list, never pointers.
struct HallSignRequest {
  int32_t userId;
  int32_t event;
  char sign[256];
  uint8_t reserved[16];
};
static_assert(sizeof(HallSignRequest) == 280);

struct HallSignReply {
  int32_t userId;
  int32_t word4;
  char sign[256];
  int32_t word264;
  int32_t request;  // the request's cookie, echoed
};
static_assert(sizeof(HallSignReply) == 272);
static_assert(offsetof(HallSignReply, request) == 268);

struct HallPlayerLeft {
  int32_t hallWindow;
  int32_t userId;
  int32_t tableNo;
  int32_t chair;
};
static_assert(sizeof(HallPlayerLeft) == 16);
