// Small services of the network library: socket addresses and connection state, system
// flags, random bytes and ids, and a few text and path routines. Texts are GBK.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Sockets -----------------------------------------------------------------------------

inline constexpr int KSL_INVALID_SOCKET = -1;  // only -1 means "no socket"
inline constexpr size_t KSL_HOST_MAX = 127;    // bytes of a host text

// IPv4 address of host:port ("" = any address, dotted text, or a resolved name). Returns 1,
// or 0 with errno = EINVAL when the host is too long or does not resolve.
int KslMakeSockAddr(const char* host, uint16_t port, sockaddr_in* out);

// The connection code notes when a socket connected and when it closed (before closing the
// descriptor, whose number may be handed out again at once).
void KslNoteConnected(int fd);
void KslNoteClosed(int fd);
// Seconds since the socket connected (0 when connected but never noted); -1 for -1, for a
// socket that is not connected, or when the query fails.
int KslGetConnectTime(int fd);
bool KslIsSocketConnected(int fd);

// ---- Operating-system flags --------------------------------------------------------------

inline constexpr uint32_t KSL_OS_WIN32S = 0x1;
inline constexpr uint32_t KSL_OS_WIN95 = 0x2;
inline constexpr uint32_t KSL_OS_WIN98 = 0x4;
inline constexpr uint32_t KSL_OS_WINME = 0x8;
inline constexpr uint32_t KSL_OS_NT4 = 0x10;
inline constexpr uint32_t KSL_OS_NT50 = 0x20;
inline constexpr uint32_t KSL_OS_NT51 = 0x40;
inline constexpr uint32_t KSL_OS_NT60 = 0x80;
inline constexpr uint32_t KSL_OS_NT61 = 0x100;
inline constexpr uint32_t KSL_OS_NT62 = 0x200;
inline constexpr uint32_t KSL_OS_NT_ABOVE6 = 0x10000000;
inline constexpr uint32_t KSL_OS_PRODUCT_WINNT = 0x10000;
inline constexpr uint32_t KSL_OS_WORKSTATION = 0x20000;
inline constexpr uint32_t KSL_OS_SERVER = 0x40000;
inline constexpr uint32_t KSL_OS_DOMAIN_CONTROLLER = 0x80000;
// What a current NT workstation answers; this system reports it always.
inline constexpr uint32_t KSL_OS_FLAGS = KSL_OS_NT_ABOVE6 | KSL_OS_WORKSTATION;

int KslGetOsVersionFlags(uint32_t* out);

// ---- Random ------------------------------------------------------------------------------

// 1 when n bytes were filled.
int KslRandomBytes(void* out, size_t n);

inline constexpr size_t KSL_RANDOM_ID_LEN = 30;
// Fills an empty text (buffer of size >= 31) with 30 lower-case hex digits and returns 1;
// 0 with the text unchanged when it is not empty or the buffer is too small.
int KslMakeRandomId(char* text, size_t size);

// ---- Text and paths ----------------------------------------------------------------------

// Appends each byte as two lower-case hex digits.
void KslBytesToHex(const void* data, size_t length, std::string& text);

// Copies src into dst (dst_size bytes): the whole text for length -1, else at most length
// bytes (src need not be terminated within them); always cut on a character boundary and
// zero-terminated. Nothing when dst or src is absent or dst_size is 0.
void KslCopyString(char* dst, size_t dst_size, const char* src, int length = -1);

inline constexpr unsigned KSL_PATH_DRIVE = 1;
inline constexpr unsigned KSL_PATH_DIR = 2;
inline constexpr unsigned KSL_PATH_NAME = 4;
inline constexpr unsigned KSL_PATH_EXT = 8;
// Splits into drive ("C:"), directory (up to and with the last '\\' or '/'), name and
// extension (from the name's last '.'), and joins the parts chosen by the bits in that order.
std::string KslGetPathPart(std::string_view path, unsigned parts);

// True when the path exists and is a directory (is_dir 1) or exists and is not (is_dir 0).
bool KslPathExists(std::string_view path, int is_dir);

// The program's folder (GBK), ending with a separator.
std::string KslGetExeDir();

// Halvings that bring n down to 1 or less (0 for n <= 1).
int KslFloorLog2(int64_t n);
// 2 to the power n: 1 for n <= 0, 0 when it does not fit (n > 63).
uint64_t KslPowerOfTwo(int n);
