// The server's settings: the ini file, the arguments over it, and what is refused.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tests/support/temp_program_dir.h"
#include "standin/server/server_config.h"

namespace {

using vemo_server::LoadServerConfig;
using vemo_server::ServerConfig;

// The tests write ini files into a temporary program folder, run the settings loader on a made-up
// command line through Load, and check either the settings it fills in or the text of its error.
// The folder object comes first in each test, because the loader looks there for its default file.
// The key is 32 hex digits for 16 bytes, and its first and last byte differ (00 and ff), so a key
// read in the wrong order would show.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";

// Puts a program name in front as argv[0], so that the tests list only real arguments. The
// pointers in argv point into args, which lives until the return.
std::optional<ServerConfig> Load(std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "vemo-server");
  std::vector<const char*> argv;
  // Runs after the insert, which moves the strings, and goes by reference: pointers into a copy of
  // a string would dangle.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return LoadServerConfig(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(ServerConfigTest, ReadsTheIniFileAndLetsTheArgumentsOverrideIt) {
  testsupport::TempProgramDir dir;
  const std::string ini = dir.Write(
      "server.ini", "[Server]\r\nPort=4100\r\nKey=" + std::string(kKey) +
                        "\r\nVersionMajor=3\r\nVersionMinor=7\r\n"
                        "[Rooms]\r\nIds=5,9\r\nTables=12\r\nLeaveWait=30\r\n"
                        "Anonymous=9\r\n"
                        "[Game]\r\nAutoFill=1\r\nAutoFillWait=20\r\n"
                        "[Room9]\r\nAdvertUrl=http://h/a.htm\r\nSystemMessage=hi\r\n"
                        "[Room5]\r\nOptions=130\r\nIdleSeconds=25\r\nEnterText=<c=255>rules\r\n"
                        "MinSilver=100\r\nMaxSilver=90000\r\nAuction=1\r\n"
                        "[SafeBox]\r\nBalance=5000\r\nPassword=42\r\nGiftKeep=300\r\n"
                        "DailyLimit=7000\r\nLockSeconds=60\r\n"
                        "[Users]\r\nSilver=2500\r\n"
                        "[Room7]\r\nSystemMessage=not a room of the list\r\n");
  std::string error;
  std::optional<ServerConfig> config = Load({"--ini", ini}, &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->port, 4100);
  ASSERT_EQ(config->key.size(), 16u);
  EXPECT_EQ(config->key[0], 0x00);
  EXPECT_EQ(config->key[15], 0xFF);
  EXPECT_EQ(config->versionMajor, 3);
  EXPECT_EQ(config->versionMinor, 7);
  EXPECT_EQ(config->roomIds, (std::vector<int32_t>{5, 9}));
  EXPECT_EQ(config->anonymousRooms, (std::vector<int32_t>{9}));
  EXPECT_EQ(config->tablesPerRoom, 12);
  EXPECT_EQ(config->leaveWaitSeconds, 30);
  EXPECT_TRUE(config->autoFill);
  EXPECT_EQ(config->autoFillWaitSeconds, 20);
  // Rooms 5 and 9 have texts. The section of room 7 is passed over, since Ids lists only 5 and 9.
  ASSERT_EQ(config->roomTexts.size(), 2u);
  EXPECT_EQ(config->roomTexts.at(9).advertUrl, "http://h/a.htm");
  EXPECT_EQ(config->roomTexts.at(9).systemMessage, "hi");
  // Only room 5 sets rules, so room 9 has no entry here. The size is asserted before at(), which
  // throws for a missing room.
  ASSERT_EQ(config->roomRules.size(), 1u);
  EXPECT_EQ(config->roomRules.at(5).type, 0);
  EXPECT_EQ(config->roomRules.at(5).options, 130);
  EXPECT_EQ(config->roomRules.at(5).idleSeconds, 25);
  EXPECT_EQ(config->roomTexts.at(5).enterText, "<c=255>rules");
  EXPECT_EQ(config->roomRules.at(5).minSilver, 100);
  EXPECT_EQ(config->roomRules.at(5).maxSilver, 90000);
  EXPECT_EQ(config->roomRules.at(5).auction, 1);
  const vemo_server::SafeBoxSettings& box = config->safeBox;
  EXPECT_EQ(box.balance, 5000);
  EXPECT_EQ(box.password, 42);
  EXPECT_EQ(box.giftKeep, 300);
  EXPECT_EQ(box.dailyLimit, 7000);
  EXPECT_EQ(box.lockSeconds, 60);
  EXPECT_FALSE(box.challenge) << "random unless set";
  EXPECT_EQ(config->seatSilver, 2500);

  EXPECT_FALSE(config->commands);

  // The same file again, with arguments over it. Port 0 replaces 4100 and is accepted, so a port
  // of zero is not the same as having no port.
  config =
      Load({"--ini", ini, "--port", "0", "--commands", "--key", "ffeeddccbbaa99887766554433221100"},
           &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->port, 0);
  EXPECT_EQ(config->key[0], 0xFF);
  EXPECT_TRUE(config->commands);
}

TEST(ServerConfigTest, TheDefaultIniFileIsInTheProgramFolder) {
  testsupport::TempProgramDir dir;
  std::string error;
  // Neither a default file nor arguments: the absent default file is no error by itself, and the
  // complaint is about the port. A file named with --ini must be readable, as the cases of the
  // next test show.
  EXPECT_FALSE(Load({}, &error));
  EXPECT_NE(error.find("no port"), std::string::npos) << error;
  dir.Write("vemo-server.ini", "[Server]\r\nPort=4200\r\nKey=" + std::string(kKey) + "\r\n");
  const std::optional<ServerConfig> config = Load({}, &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->port, 4200);
}

TEST(ServerConfigTest, RefusesWhatCannotBeServed) {
  testsupport::TempProgramDir dir;
  // Each of these files has one bad entry and nothing else. Port and key come from the command
  // line, so the bad entry is the only thing left to refuse.
  const std::string bad_rooms = dir.Write("rooms.ini", "[Rooms]\r\nIds=1,1\r\n");
  const std::string bad_anonymous = dir.Write("anonymous.ini", "[Rooms]\r\nAnonymous=x\r\n");
  const std::string bad_tables = dir.Write("tables.ini", "[Rooms]\r\nTables=0\r\n");
  const std::string bad_wait = dir.Write("wait.ini", "[Game]\r\nAutoFillWait=-1\r\n");
  const std::string bad_idle = dir.Write("idle.ini", "[Room1]\r\nIdleSeconds=soon\r\n");
  const std::string bad_password = dir.Write("password.ini", "[SafeBox]\r\nPassword=100000000\r\n");
  const std::string long_text =
      dir.Write("text.ini", "[Room1]\r\nSystemMessage=" + std::string(1001, 'x') + "\r\n");
  // Each reason is a fragment that the error must contain. 65536 is one above the largest 16-bit
  // port, +5 is refused for its sign, 0011 is too short for a key, and the zz key has the right
  // length but two characters that are not hex digits.
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--key", kKey}, "no port"},
      {{"--port", "4100"}, "no connection key"},
      {{"--port", "65536", "--key", kKey}, "not a number"},
      {{"--port", "+5", "--key", kKey}, "not a number"},
      {{"--port", "4100", "--key", "0011"}, "32 hex digits"},
      {{"--port", "4100", "--key", "zz112233445566778899aabbccddeeff"}, "32 hex digits"},
      {{"--port"}, "needs a value"},
      {{"--verbose"}, "unknown argument"},
      {{"--ini", "missing.ini", "--port", "1", "--key", kKey}, "cannot read"},
      {{"--ini", bad_rooms, "--port", "1", "--key", kKey}, "distinct"},
      {{"--ini", bad_tables, "--port", "1", "--key", kKey}, "not a number in 1..500"},
      {{"--ini", bad_anonymous, "--port", "1", "--key", kKey}, "Anonymous=x is not a list"},
      {{"--ini", bad_wait, "--port", "1", "--key", kKey}, "AutoFillWait=-1 is not a number"},
      {{"--ini", long_text, "--port", "1", "--key", kKey}, "[Room1] SystemMessage is longer"},
      {{"--ini", bad_idle, "--port", "1", "--key", kKey}, "[Room1] IdleSeconds=soon is not"},
      {{"--ini", bad_password, "--port", "1", "--key", kKey}, "Password=100000000 is not"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so that the message of an earlier one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(Load(c.args, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
