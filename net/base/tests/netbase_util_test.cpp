/*
 * Exercises the small network, random, text, path and arithmetic helpers, mostly with tables of
 * inputs and expected answers that include the edges. The socket tests use real loopback
 * connections, with a fake clock where seconds are counted. Two helpers carry the harder setups:
 * one builds a connected pair of sockets, the other places bytes right before unreadable memory,
 * so that reading too far crashes the test instead of passing unnoticed.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "net/base/ksl_util.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

std::string AddressText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

TEST(KslSockAddr, EmptyDottedAndNamedHosts) {
  sockaddr_in a{};
  // An empty host, like the null one below, succeeds and stands for any local address.
  ASSERT_EQ(KslMakeSockAddr("", 8080, &a), 1);
  EXPECT_EQ(a.sin_family, AF_INET);
  EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_ANY));
  EXPECT_EQ(a.sin_port, htons(8080));

  ASSERT_EQ(KslMakeSockAddr(nullptr, 1, &a), 1);
  EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_ANY));

  ASSERT_EQ(KslMakeSockAddr("192.168.1.20", 443, &a), 1);
  EXPECT_EQ(AddressText(a), "192.168.1.20");
  EXPECT_EQ(a.sin_port, htons(443));

  ASSERT_EQ(KslMakeSockAddr("localhost", 21, &a), 1);
  EXPECT_EQ(AddressText(a), "127.0.0.1");
}

TEST(KslSockAddr, UnresolvableOrOverlongHostsFailWithEinval) {
  const std::string too_long(KSL_HOST_MAX + 1, 'a');
  for (const std::string& host : {std::string("no-such-host.invalid"), too_long}) {
    sockaddr_in a{};
    // A marker that shows whether a failed call wrote to the output. errno is cleared as well, so
    // the EINVAL must come from the call.
    a.sin_port = 77;
    errno = 0;
    EXPECT_EQ(KslMakeSockAddr(host.c_str(), 80, &a), 0) << host;
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(a.sin_port, 77) << "output untouched on failure";
  }
}

// A connected loopback pair (listener closed once accepted).
struct LoopbackPair {
  int client = -1, server = -1;
  // The port is left at 0, so the system picks a free one and getsockname reads it back for the
  // connect. The connection completes in the listener's backlog, which lets one thread connect
  // first and accept afterwards.
  LoopbackPair() {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a);
    server = ::accept(listener, nullptr, nullptr);
    ::close(listener);
  }
  ~LoopbackPair() {
    ::close(client);
    ::close(server);
  }
};

TEST(KslConnectTime, InvalidAndUnconnectedSocketsAnswerMinusOne) {
  EXPECT_EQ(KslGetConnectTime(KSL_INVALID_SOCKET), -1);
  EXPECT_FALSE(KslIsSocketConnected(-1));
  int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
  KslNoteConnected(unconnected);  // noted or not, a socket without a peer is not connected
  EXPECT_EQ(KslGetConnectTime(unconnected), -1);
  // The note is dropped before the close because the system may give the same descriptor number to
  // a later socket.
  KslNoteClosed(unconnected);
  ::close(unconnected);
  EXPECT_EQ(KslGetConnectTime(unconnected), -1);
}

TEST(KslConnectTime, CountsSecondsSinceTheConnectionNotedIt) {
  plat::FakeClock clock(5000);
  LoopbackPair pair;
  ASSERT_GE(pair.client, 0);
  EXPECT_EQ(KslGetConnectTime(pair.client), 0) << "connected, never noted";
  KslNoteConnected(pair.client);
  // Whole seconds are counted, rounded down: 2999 ms gives 2, and the one millisecond added below
  // makes it 3.
  clock.Advance(2999);
  EXPECT_EQ(KslGetConnectTime(pair.client), 2);
  EXPECT_TRUE(KslIsSocketConnected(pair.client));
  clock.Advance(1);
  EXPECT_EQ(KslGetConnectTime(pair.client), 3);
  KslNoteClosed(pair.client);
  // The socket is still connected, so without its note it answers 0 as before, not -1.
  EXPECT_EQ(KslGetConnectTime(pair.client), 0);
}

TEST(KslConnectTime, DescriptorZeroIsAValidSocket) {
  LoopbackPair pair;
  // Standard input is set aside while the client socket takes descriptor 0, then put back for the
  // rest of the process.
  int saved_stdin = ::dup(0);
  ASSERT_EQ(::dup2(pair.client, 0), 0);
  EXPECT_TRUE(KslIsSocketConnected(0));
  ::dup2(saved_stdin, 0);
  ::close(saved_stdin);
}

TEST(KslOsFlags, AnswerAsACurrentWorkstation) {
  uint32_t flags = 0;
  ASSERT_EQ(KslGetOsVersionFlags(&flags), 1);
  EXPECT_EQ(flags, 0x10020000u);
  EXPECT_GE(flags, 0x10u) << "counts as the NT family";
  EXPECT_EQ(KslGetOsVersionFlags(nullptr), 0);
}

TEST(KslRandom, RandomIdFillsOnlyAnEmptyText) {
  // Room for exactly 30 digits and the terminator.
  char id[31] = {};
  ASSERT_EQ(KslMakeRandomId(id, sizeof id), 1);
  EXPECT_EQ(std::strlen(id), 30u);
  EXPECT_EQ(std::string(id).find_first_not_of("0123456789abcdef"), std::string::npos);

  char again[31] = {};
  KslMakeRandomId(again, sizeof again);
  EXPECT_STRNE(id, again);

  // Large enough for an id, but text already present is kept and the call answers 0.
  char kept[40] = "existing";
  EXPECT_EQ(KslMakeRandomId(kept, sizeof kept), 0);
  EXPECT_STREQ(kept, "existing");

  // One byte short: 30 digits would leave no place for the terminator, so nothing is written.
  char small[30] = {};
  EXPECT_EQ(KslMakeRandomId(small, sizeof small), 0);
  EXPECT_EQ(small[0], '\0');
}

TEST(KslRandom, RandomBytesFillTheWholeBuffer) {
  uint8_t bytes[100] = {};
  ASSERT_EQ(KslRandomBytes(bytes, sizeof bytes), 1);
  int zeros = 0;
  for (uint8_t b : bytes) zeros += b == 0;
  // Of 100 random bytes about 0.4 are zero on average, so ten or more point to a stretch that was
  // never filled.
  EXPECT_LT(zeros, 10);
}

TEST(KslText, BytesToHexAppendsLowerCaseDigits) {
  std::string text = "id:";
  // Values below 0x10 show that each byte gives two digits, with a leading zero where needed.
  const uint8_t data[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  KslBytesToHex(data, sizeof data, text);
  EXPECT_EQ(text, "id:000fa5ff10");
  KslBytesToHex(data, 0, text);
  EXPECT_EQ(text, "id:000fa5ff10");
}

TEST(KslText, CopyStringAlwaysTerminatesOnACharacterBoundary) {
  struct Case {
    const char* src;
    size_t dst_size;
    // -1 copies up to the source's terminator, while 0 and the other negative value tried, -7,
    // give an empty text.
    int length;
    const char* expected;
  };
  // A destination of 5 holds the four bytes of "ab中" and the terminator. With 4, only three bytes
  // of text fit, which would split the character, so the result is "ab".
  const Case cases[] = {
      {"hello", 16, -1, "hello"}, {"hello", 16, 3, "hel"},  // at most length bytes, terminated
      {"hello", 4, -1, "hel"},                              // cut to the destination
      {"hello", 4, 10, "hel"},    {"ab中文", 16, 3, "ab"},  // a length inside a two-byte character
      {"ab中文", 5, -1, "ab中"},  {"ab中文", 4, -1, "ab"},
      {"hello", 16, 0, ""},       {"hello", 16, -7, ""},
  };
  for (const Case& c : cases) {
    char dst[16];
    // The filler makes a missing terminator visible, as the comparison would run on into it.
    std::memset(dst, '#', sizeof dst);
    KslCopyString(dst, c.dst_size, c.src, c.length);
    EXPECT_STREQ(dst, c.expected) << c.src << " " << c.dst_size << " " << c.length;
  }
  // A null source or a null destination makes the call do nothing; the existing text is not even
  // cut to empty.
  char untouched[4] = "abc";
  KslCopyString(untouched, sizeof untouched, nullptr);
  KslCopyString(nullptr, 4, "x");
  EXPECT_STREQ(untouched, "abc");
}

// Bytes placed at the very end of a readable page, with an unreadable page after them.
class FieldAtPageEnd {
 public:
  // The bytes must fit in one page, since they are placed backwards from its end.
  explicit FieldAtPageEnd(std::string_view bytes) {
    page_ = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* map =
        ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // When the mapping fails, field_ stays null, which the caller has to check through get().
    base_ = map == MAP_FAILED ? nullptr : static_cast<char*>(map);
    if (!base_) return;
    ::mprotect(base_ + page_, page_, PROT_NONE);
    // With a page of 4096 bytes, a four-byte field starts at offset 4092, and reading a fifth byte
    // hits the protected page.
    field_ = base_ + page_ - bytes.size();
    std::memcpy(field_, bytes.data(), bytes.size());
  }
  ~FieldAtPageEnd() {
    if (base_) ::munmap(base_, 2 * page_);
  }
  const char* get() const { return field_; }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
  char* field_ = nullptr;
};

TEST(KslText, CopyStringReadsNoFurtherThanTheGivenLength) {
  // A full fixed field has no terminator: the copy must stop at its length.
  struct Case {
    std::string field;
    int length;
    const char* expected;
  };
  const Case cases[] = {
      {"abcd", 4, "abcd"},
      {"ab中", 4, "ab中"},
      {"abc中", 4, "abc"},  // the field ends inside a two-byte character
  };
  for (const Case& c : cases) {
    // The field is cut to the given length first, so its last byte touches the protected page.
    // "abc中" is five bytes; cut to four it ends in half a character, and the copy must give "abc".
    FieldAtPageEnd field(c.field.substr(0, static_cast<size_t>(c.length)));
    ASSERT_NE(field.get(), nullptr);
    char dst[16];
    KslCopyString(dst, sizeof dst, field.get(), c.length);
    EXPECT_STREQ(dst, c.expected) << c.field;
  }
}

TEST(KslText, PathPartsSplitLikeDriveDirNameExt) {
  struct Case {
    const char* path;
    // Part flags combined with OR; 15 asks for all four. The chosen parts are joined in path
    // order, so drive and extension alone give "C:.lmr".
    unsigned parts;
    const char* expected;
  };
  // The extension starts at the last dot behind the last separator: "a.b.c" splits into "a.b" and
  // ".c", the dot in "dir.d" does not count, and ".hidden" is all extension with an empty name.
  // Both slash directions separate.
  const Case cases[] = {
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_DRIVE, "C:"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_DIR, "\\Game\\Skin\\"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_NAME, "main"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_EXT, ".lmr"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_DRIVE | KSL_PATH_DIR, "C:\\Game\\Skin\\"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_NAME | KSL_PATH_EXT, "main.lmr"},
      {"C:\\Game\\Skin\\main.lmr", 15, "C:\\Game\\Skin\\main.lmr"},
      {"C:\\Game\\Skin\\main.lmr", KSL_PATH_DRIVE | KSL_PATH_EXT, "C:.lmr"},
      {"/opt/vemo/a.b.c", KSL_PATH_DIR, "/opt/vemo/"},
      {"/opt/vemo/a.b.c", KSL_PATH_NAME, "a.b"},
      {"/opt/vemo/a.b.c", KSL_PATH_EXT, ".c"},
      {"dir.d\\noext", KSL_PATH_NAME, "noext"},
      {"dir.d\\noext", KSL_PATH_EXT, ""},
      {"folder\\", KSL_PATH_NAME | KSL_PATH_EXT, ""},
      {".hidden", KSL_PATH_NAME, ""},
      {".hidden", KSL_PATH_EXT, ".hidden"},
      {"", 15, ""},
      // 0x5C as the trail byte of a two-byte character is no separator.
      {"d:\\\x95\x5C"
       "x.txt",
       KSL_PATH_NAME,
       "\x95\x5C"
       "x"},
      {"d:\\\x95\x5C"
       "x.txt",
       KSL_PATH_DIR, "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KslGetPathPart(c.path, c.parts), c.expected) << c.path << " " << c.parts;
  }
}

TEST(KslPaths, ExistsTellsFilesFromFolders) {
  testsupport::TempProgramDir dir;
  dir.Write("file.txt", "x");
  std::filesystem::create_directory(dir.Path("Sub"));
  // The second argument chooses the kind: 0 accepts only a file, 1 only a folder, so an existing
  // path of the other kind answers false.
  EXPECT_TRUE(KslPathExists(dir.Dir() + "file.txt", 0));
  EXPECT_FALSE(KslPathExists(dir.Dir() + "file.txt", 1));
  EXPECT_TRUE(KslPathExists(dir.Dir() + "sub", 1));  // any case
  EXPECT_FALSE(KslPathExists(dir.Dir() + "Sub", 0));
  EXPECT_FALSE(KslPathExists(dir.Dir() + "none", 0));
  EXPECT_FALSE(KslPathExists(dir.Dir() + "none", 1));
  EXPECT_EQ(KslGetExeDir(), dir.Dir());
}

TEST(KslMath, FloorLog2AndPowerOfTwo) {
  // Zero and negative numbers have no logarithm and answer 0, the same as 1. 1023 lies just below
  // 1024 and rounds down to 9, and the last entry needs more than 32 bits.
  const std::pair<int64_t, int> logs[] = {{-5, 0},   {0, 0},     {1, 0},
                                          {2, 1},    {3, 1},     {4, 2},
                                          {1023, 9}, {1024, 10}, {int64_t{1} << 40, 40}};
  for (auto [n, expected] : logs) EXPECT_EQ(KslFloorLog2(n), expected) << n;
  // Negative exponents answer 1. 63 is the highest bit that fits, and 64 answers 0, where a plain
  // shift by the full width would be undefined.
  const std::pair<int, uint64_t> powers[] = {
      {-3, 1}, {0, 1}, {1, 2}, {10, 1024}, {63, uint64_t{1} << 63}, {64, 0}};
  for (auto [n, expected] : powers) EXPECT_EQ(KslPowerOfTwo(n), expected) << n;
}

}  // namespace
