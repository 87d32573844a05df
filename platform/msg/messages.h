// Window message numbers: the system's standard ones and this program's private ones, with
// the values the other programs and the wire know them by.
#pragma once

#include <cstdint>

namespace plat {

// Standard window messages.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr uint32_t WM_COPYDATA = 0x004A;
inline constexpr uint32_t WM_SETICON = 0x0080;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_USER = 0x0400;

// wParam of WM_SIZE.
inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;
inline constexpr uint32_t SIZE_MAXIMIZED = 2;

// Key-state flags in wParam of the mouse messages.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;

// The wheel delta of one notch (WM_MOUSEWHEEL).
inline constexpr int WHEEL_DELTA = 120;

// Engine and network library.
inline constexpr uint32_t WM_MIDI_CC_VOLUME = 1047;  // MIDI player -> owner window
inline constexpr uint32_t WM_KSL_MESSAGE = 0x07E9;   // a received message or local event
inline constexpr uint32_t WM_GAME_NET_NOTIFY = WM_KSL_MESSAGE;
inline constexpr uint32_t WM_KSL_SOCKET = 0x2B11;       // socket event of a connection
inline constexpr uint32_t WM_KSL_THREAD_PING = 0x2B12;  // connection worker readiness

// Communication thread (thread messages).
inline constexpr uint32_t WM_GAME_COMM_SET_TARGET = 0x854D;
inline constexpr uint32_t WM_GAME_COMM_QUIT = 0x854E;
inline constexpr uint32_t WM_GAME_COMM_STATUS_TEXT = 0x8550;

// Game frame window and its dialogs.
inline constexpr uint32_t WM_GAME_START = 0x85B1;
inline constexpr uint32_t WM_GAME_WAIT_SKIN = 0x85B4;
inline constexpr uint32_t WM_GAME_CHAT_TEXT = 0x85B5;
inline constexpr uint32_t WM_GAME_WEB_NAVIGATE = 0x85B9;
inline constexpr uint32_t WM_GAME_NOTIFY_FILE_READY = 0x8617;
inline constexpr uint32_t WM_GAME_URL_OPENED = 0x8618;

// Posted to the game hall's window.
inline constexpr uint32_t WM_GAME_HALL_ANNOUNCE = 0x9105;
inline constexpr uint32_t WM_GAME_HALL_RELAY = 0x9107;
inline constexpr uint32_t WM_GAME_HALL_PLAYER_DETAIL = 0x9108;
inline constexpr uint32_t WM_GAME_HALL_SIGN_REQUEST = 0x910C;
inline constexpr uint32_t WM_GAME_HALL_ANNOUNCE_MATCH = 0x9118;

}  // namespace plat
