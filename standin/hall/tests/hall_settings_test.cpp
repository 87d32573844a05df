// The hall's settings and commands, and the platform root it makes for its client.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/process/process.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/hall/hall_commands.h"
#include "standin/hall/hall_records.h"
#include "standin/hall/hall_settings.h"
#include "standin/hall/platform_root.h"

namespace vemo_hall {
namespace {

namespace fs = std::filesystem;

// It ends inside the [Keys] section with a line break, so a test can append an AdvertKey line
// directly. The two keys hold the same bytes in opposite order and in different letter case, which
// shows both a mix-up of the two and a parser that takes only one case.
constexpr const char* kKeys =
    "[Keys]\nHallKey=00112233445566778899aabbccddeeff\nGameKey=FFEEDDCCBBAA99887766554433221100\n";

class HallSettingsTest : public ::testing::Test {
 protected:
  // Writes the text to hall.ini in the temporary folder and runs the real argument parsing on it,
  // with args placed after --ini. A second call overwrites the same file, so settings loaded
  // earlier must not depend on it. The argument list has no closing null pointer; its count is the
  // only bound.
  std::optional<HallSettings> Load(const std::string& ini, std::vector<const char*> args = {}) {
    const std::string file = dir_.Write("hall.ini", ini);
    std::vector<const char*> argv = {"vemo-hall", "--ini", file.c_str()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Cleared so that a message checked after this call cannot be left over from an earlier one.
    error_.clear();
    return LoadHallSettings(static_cast<int>(argv.size()), argv.data(), &error_);
  }

  testsupport::TempProgramDir dir_;
  std::string error_;
};

TEST_F(HallSettingsTest, ReadsEveryRecordField) {
  const auto s = Load(std::string("[Hall]\nClient=/bin/client\nRoot=/tmp/r/\n"
                                  "[Web]\nPort=8080\nDeadlineMs=500\n"
                                  "[Launch]\nGameId=31\nServerHost=game.host\nServerPort=4100\n"
                                  "ValueA=11\nValueB=33\nUserId=1001\nTable=5\nChair=2\nLookOn=1\n"
                                  "DisplayName=牌局\nRoomType=4\nRoomOptions=64\nRoomFeatures=-1\n"
                                  "[Self]\nName=我\nSex=1\nSilver=500\nFlags=4096\nStatus=3\n"
                                  "[Room]\nId=7\nAreaId=3\nServerName=s\nRoomName=r\n"
                                  "NotifyInterval=30\nMatchParam=9\nEnterParam=8\n"
                                  "NameListFlag=1\nNameList=a|b\n"
                                  "[Table]\nPlayers=3\n"
                                  "[Player1]\nUser=7\nChair=0\nName=p7\nSecondName=x\n"
                                  "[Player3]\nUser=9\nChair=3\n"
                                  "[LookOn1]\nUser=500\nChair=1\n"
                                  "[Match]\nMode=1\nName=比赛\nAwardUrl=http://a/\n"
                                  "[Sign]\nText=s1gn\nMode=wrong-cookie\n"
                                  "[Proxy]\nNeed=1\nSock=3\nHost=p\nPort=1080\nUser=\n") +
                          kKeys,
                      {"--exit-with-client", "--commands"});
  ASSERT_TRUE(s) << error_;
  EXPECT_EQ(s->client, "/bin/client");
  // The trailing slash of Root is dropped, and the web folder, which the settings do not name, is
  // derived as "web" under the root.
  EXPECT_EQ(s->root, "/tmp/r");
  EXPECT_EQ(s->web_folder, "/tmp/r/web");
  EXPECT_EQ(s->web_port, 8080);
  EXPECT_EQ(s->web_deadline_ms, 500u);
  EXPECT_TRUE(s->exit_with_client && s->commands);
  const HallLaunch& l = s->launch;
  EXPECT_EQ(l.game_id, 31);
  EXPECT_EQ(l.server_host, "game.host");
  EXPECT_EQ(l.server_port, 4100);
  EXPECT_EQ(l.value_a + l.value_b, 44);
  EXPECT_EQ(l.user, 1001);
  // The weights catch a swap: table 5 and chair 2 give 52, while the reverse would give 25.
  EXPECT_EQ(l.table * 10 + l.chair, 52);
  EXPECT_EQ(l.look_on, 1);
  EXPECT_EQ(l.display_name, "牌局");
  // Negative numbers are accepted here, so this field must stay signed.
  EXPECT_EQ(l.room_features, -1);
  EXPECT_EQ(s->self.name, "我");
  EXPECT_EQ(s->self.flags, 4096);
  EXPECT_EQ(s->room.id, 7);
  EXPECT_EQ(s->room.name_list, "a|b");
  // The count comes from [Table] and is not checked against the records: it says 3 while two
  // player sections are given.
  EXPECT_EQ(s->player_count, 3);
  // Without a LookOns count in [Table] this stays empty instead of 0, which lets TableDataOf count
  // the spectators itself.
  EXPECT_FALSE(s->look_on_count);
  ASSERT_EQ(s->players.size(), 2u);  // [Player2] missing: skipped
  EXPECT_EQ(s->players[1].user, 9);
  EXPECT_EQ(s->players[0].second_name, "x");
  ASSERT_EQ(s->look_ons.size(), 1u);
  EXPECT_TRUE(s->match_mode);
  EXPECT_EQ(s->match_name, "比赛");
  EXPECT_EQ(s->sign_mode, SignMode::kWrongCookie);
  EXPECT_EQ(s->proxy.need, 1);
  EXPECT_EQ(s->proxy.user, "");
  // The first pair of digits becomes byte 0, so the key bytes stand in the order of the text.
  EXPECT_EQ(s->hall_key[0], 0x00);
  EXPECT_EQ(s->hall_key[15], 0xff);
  EXPECT_EQ(s->game_key[0], 0xff);
}

TEST_F(HallSettingsTest, ArgumentsAndDefaults) {
  const auto s = Load(std::string("[Hall]\nClient=c\n") + kKeys, {"--root", "r"});
  ASSERT_TRUE(s) << error_;
  // Relative paths are made absolute against the current directory, whether they come from an
  // argument or from the settings file; the folder of hall.ini plays no part.
  EXPECT_EQ(s->root, (fs::current_path() / "r").string());
  EXPECT_EQ(s->client, (fs::current_path() / "c").string());
  EXPECT_EQ(s->launch.server_host, "127.0.0.1");
  EXPECT_EQ(s->sign_mode, SignMode::kOnTime);
  EXPECT_FALSE(s->match_mode || s->exit_with_client || s->commands);

  // The advert key as given, else a fresh one for each run.
  const auto given = Load(std::string("[Hall]\nClient=c\nRoot=r\n") + kKeys +
                          "AdvertKey=000102030405060708090A0B0C0D0E0F\n");
  ASSERT_TRUE(given) << error_;
  EXPECT_EQ(given->advert_key,
            (HallKeyBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The same settings as the first load, so a difference in the advert key can only come from its
  // being made anew.
  const auto again = Load(std::string("[Hall]\nClient=c\n") + kKeys, {"--root", "r"});
  ASSERT_TRUE(again) << error_;
  EXPECT_NE(again->advert_key, s->advert_key);
}

TEST_F(HallSettingsTest, UnusableSettingsAreRefused) {
  // The error is a fragment to be found within the message, so the wording around it may change
  // without touching the table.
  struct Case {
    std::string ini;
    std::vector<const char*> args;
    const char* error;
  };
  // Complete but for the keys. Each case below breaks one thing in an otherwise usable set, so
  // that the refusal can be traced to it; the first case is this text alone.
  const std::string good = "[Hall]\nClient=c\nRoot=r\n";
  // Numbers are read strictly: 5x is refused and not taken as 5, and a chair has to lie in 0..7. A
  // key of the wrong length is refused even for AdvertKey, which may be left out altogether.
  const std::vector<Case> cases = {
      {good, {}, "[Keys] HallKey is not 32 hex digits"},
      {good + "[Keys]\nHallKey=00112233445566778899aabbccddeeff\nGameKey=0011\n",
       {},
       "[Keys] GameKey is not 32 hex digits"},
      {good + kKeys + "AdvertKey=00112233\n", {}, "[Keys] AdvertKey is not 32 hex digits"},
      {"[Hall]\nRoot=r\n" + std::string(kKeys), {}, "no client program: give [Hall] Client"},
      {"[Hall]\nClient=c\n" + std::string(kKeys),
       {},
       "no platform root: give --root or [Hall] Root"},
      {good + "[Launch]\nChair=8\n" + kKeys, {}, "[Launch] Chair=8 is not a number in 0..7"},
      {good + "[Launch]\nTable=5x\n" + kKeys, {}, "[Launch] Table=5x is not a number"},
      {good + "[Launch]\nDisplayName=a|b\n" + kKeys, {}, "may hold neither"},
      {good + "[Sign]\nMode=sometimes\n" + kKeys, {}, "[Sign] Mode=sometimes is none of"},
      {good + kKeys, {"--port", "1"}, "unknown argument --port"},
      {good + kKeys, {"--root"}, "--root needs a value"},
  };
  for (const Case& c : cases) {
    // The text is printed on failure because the loop gives no other hint of which case went
    // wrong.
    EXPECT_FALSE(Load(c.ini, c.args)) << c.ini;
    EXPECT_NE(error_.find(c.error), std::string::npos) << error_;
  }
  const char* missing[] = {"vemo-hall", "--ini", "/nonexistent/hall.ini"};
  EXPECT_FALSE(LoadHallSettings(3, missing, &error_));
  const char* bare[] = {"vemo-hall"};  // no vemo-hall.ini in the program folder
  EXPECT_FALSE(LoadHallSettings(1, bare, &error_));
  EXPECT_NE(error_.find("no settings"), std::string::npos);
}

TEST(HallCommandsTest, Lines) {
  // There are two kinds of non-command: a blank line or a comment gives no value at all, while a
  // line that cannot be read gives a BadCommand, so a caller can report the second and pass over
  // the first.
  EXPECT_FALSE(ParseHallCommand(""));
  EXPECT_FALSE(ParseHallCommand("  # a comment"));
  // A carriage return at the end is ignored, so lines with Windows endings work.
  EXPECT_TRUE(std::holds_alternative<QuitCommand>(*ParseHallCommand("quit\r")));
  // std::get throws if the line was parsed as another command, which fails the test. The result is
  // copied, since the parsed temporary is gone after this statement.
  const auto look = std::get<LookOnCommand>(*ParseHallCommand("lookon 500 1 l500"));
  // One number checks both fields: 500 * 10 + 1 = 5001.
  EXPECT_EQ(look.user * 10 + look.chair, 5001);
  EXPECT_EQ(look.name, "l500");
  const auto left = std::get<PlayerLeftCommand>(*ParseHallCommand("left 7 5 0"));
  EXPECT_EQ(left.user * 100 + left.table * 10 + left.chair, 750);
  EXPECT_FALSE(left.hall_window);
  // The window is optional, and this value lies above 2147483647, so it would not fit a signed
  // 32-bit field.
  EXPECT_EQ(std::get<PlayerLeftCommand>(*ParseHallCommand("left 7 5 0 4000000000")).hall_window,
            4000000000u);
  EXPECT_EQ(std::get<DetailCommand>(*ParseHallCommand("detail 7")).user, 7);
  EXPECT_EQ(std::get<EnterAtChairCommand>(*ParseHallCommand("enter-chair 3")).chair, 3);
  // A short form of a raw command: it yields the same type of command, with a fixed record type
  // and 16 zero bytes.
  const auto ignored = std::get<RawCommand>(*ParseHallCommand("ignored"));
  EXPECT_EQ(ignored.type, kTypeIgnored);
  EXPECT_EQ(ignored.bytes, Bytes(16, 0));
  // Hex digits of either case are taken in pairs without spaces, and the three pairs become three
  // bytes. The raw form marks them to be enciphered, raw-clear does not.
  const auto raw = std::get<RawCommand>(*ParseHallCommand("raw 4 00ff7A"));
  EXPECT_EQ(raw.bytes, (Bytes{0x00, 0xff, 0x7a}));
  EXPECT_TRUE(raw.enciphered);
  EXPECT_FALSE(std::get<RawCommand>(*ParseHallCommand("raw-clear 1 00")).enciphered);
  // These cover missing and surplus words, an odd number of digits, digits that are not hex, a
  // type that is not a number, and an unknown word. "quit now" shows that even a command without
  // arguments refuses extra text.
  for (const char* bad : {"lookon 5", "left 7 5", "left 7 5 0 x", "detail", "raw 4 0f0", "raw 4 zz",
                          "raw x 00", "quit now", "dance"}) {
    EXPECT_TRUE(std::holds_alternative<BadCommand>(*ParseHallCommand(bad))) << bad;
  }
}

class PlatformRootTest : public ::testing::Test {
 protected:
  // Points VEMO_MACHINE_INI at a file in the temporary folder before any test body runs, so
  // PreparePlatformRoot does not write to the machine settings of whoever runs the tests. The root
  // is only named here, not created, which the refusal test relies on.
  PlatformRootTest() {
    settings_.root = (dir_.Root() / "root").string();
    settings_.web_folder = settings_.root + "/web";
    // One nonzero byte at a different index in each key, so the hex texts read back show both the
    // byte order and which key was written where.
    settings_.hall_key[0] = 0xab;
    settings_.game_key[15] = 0xcd;
    settings_.advert_key[1] = 0xef;
    machine_ini_ = (dir_.Root() / "machine" / "rvpk.ini").string();
    fs::create_directories(dir_.Root() / "machine");
    // The old value is copied into a string at once, because the pointer from getenv may not
    // outlive the setenv below.
    if (const char* was = getenv("VEMO_MACHINE_INI")) previous_ = was;
    setenv("VEMO_MACHINE_INI", machine_ini_.c_str(), 1);
  }
  // The environment belongs to the whole process, so the old state is put back for later tests. A
  // variable that was not set is removed, not left empty.
  ~PlatformRootTest() override {
    if (previous_) {
      setenv("VEMO_MACHINE_INI", previous_->c_str(), 1);
    } else {
      unsetenv("VEMO_MACHINE_INI");
    }
  }

  testsupport::TempProgramDir dir_;
  HallSettings settings_;
  std::string machine_ini_;
  std::optional<std::string> previous_;
};

TEST_F(PlatformRootTest, LinkMachineSettingsAndPrivateHallIni) {
  // An entry of another section is put in first, to show that the file is merged into and not
  // replaced.
  plat::WritePrivateProfileString("OTHER", "Kept", "1", machine_ini_);
  std::string error;
  ASSERT_TRUE(PreparePlatformRoot(settings_, &error)) << error;
  ASSERT_TRUE(PreparePlatformRoot(settings_, &error)) << error;  // again over its own files
  const fs::path link = fs::path(settings_.root) / "VeruRudo";
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link).string(), plat::OwnProgramPath());
  EXPECT_TRUE(fs::is_directory(settings_.web_folder));
  // ExePath names the link inside the root and not its target, the running program.
  EXPECT_EQ(plat::GetPrivateProfileString("SYSTEM", "ExePath", "", machine_ini_), link.string());
  EXPECT_EQ(plat::GetPrivateProfileString("OTHER", "Kept", "", machine_ini_), "1");

  const std::string hall_ini = settings_.root + "/VeruRudo.ini";
  struct stat st {};
  ASSERT_EQ(stat(hall_ini.c_str(), &st), 0);
  // The mask drops the file type bits. The file holds the keys, so only its owner may read or
  // write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(plat::GetPrivateProfileString("KEYS", "HallKey", "", hall_ini),
            "ab000000000000000000000000000000");
  EXPECT_EQ(plat::GetPrivateProfileString("KEYS", "GameKey", "", hall_ini),
            "000000000000000000000000000000cd");
  EXPECT_EQ(plat::GetPrivateProfileString("KEYS", "AdvertKey", "", hall_ini),
            "00ef0000000000000000000000000000");
  EXPECT_EQ(plat::GetPrivateProfileString("PROXY", "Need", "", hall_ini), "0");
  // The fallback comes back, so with no proxy needed the file has no Host entry.
  EXPECT_EQ(plat::GetPrivateProfileString("PROXY", "Host", "none", hall_ini), "none");

  settings_.proxy.need = 1;
  settings_.proxy.host = "proxy.host";
  settings_.proxy.user = "u";
  settings_.proxy.password = "p";
  const std::string text = HallIniText(settings_);
  // The match spans line ends, so it fixes the order of the entries and their CRLF endings. The
  // password goes under "pwd", and no Port line stands between Host and User when no port was set.
  EXPECT_NE(text.find("Need=1\r\nHost=proxy.host\r\nUser=u\r\npwd=p\r\n"), std::string::npos);
}

TEST_F(PlatformRootTest, TheCharactersAndSharedPicturesAreCopiedIntoTheRoot) {
  const fs::path source = dir_.Root() / "characters";
  fs::create_directories(source / "2");
  dir_.Write("characters/2/48x48.png", "png bytes");
  fs::create_directories(dir_.Root() / "common");
  dir_.Write("common/replayico.png", "icon bytes");
  settings_.characters = source.string();
  settings_.common_images = (dir_.Root() / "common").string();
  std::string error;
  ASSERT_TRUE(PreparePlatformRoot(settings_, &error)) << error;
  // The second run finds the copies of the first in place and has to succeed over them.
  ASSERT_TRUE(PreparePlatformRoot(settings_, &error)) << error;  // again over its own copies
  EXPECT_EQ(dir_.Read("root/Share/Image/Character/2/48x48.png"), "png bytes");
  EXPECT_EQ(dir_.Read("root/Share/Image/common/replayico.png"), "icon bytes");

  settings_.characters = (dir_.Root() / "missing").string();
  // A named source folder that does not exist fails the whole preparation instead of being
  // skipped.
  EXPECT_FALSE(PreparePlatformRoot(settings_, &error));
  EXPECT_NE(error.find("characters"), std::string::npos);
}

TEST_F(PlatformRootTest, RefusedWithoutANamedMachineSettingsFile) {
  unsetenv("VEMO_MACHINE_INI");
  std::string error;
  EXPECT_FALSE(PreparePlatformRoot(settings_, &error));
  EXPECT_NE(error.find("VEMO_MACHINE_INI"), std::string::npos);
  // The variable has to be checked before the first folder is created, or a refused run would
  // leave a half-made root behind.
  EXPECT_FALSE(fs::exists(settings_.root));  // nothing made
}

}  // namespace
}  // namespace vemo_hall
