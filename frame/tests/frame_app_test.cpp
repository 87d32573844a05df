/*
 * These tests build an application object over a temporary program folder and check what it works
 * out from ini files, the display, the launch record and the room's options. Display size, skin
 * and match settings are put in place before the object is built; addresses and cipher keys are
 * looked up later, when their getter or cipher call runs. The hall's own files lie in a second
 * folder, which the application finds through a machine settings file named by an environment
 * variable. That variable and the fake display belong to the whole process, so the fixture sets
 * them up and puts them back around each test. The later tests attach a scene of recording widgets
 * and read back which widget got which call or message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/records/hall_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "frame/web/allowed_hosts.h"
#include "net/base/ksl_log.h"
#include "platform/ini/ini.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "platform/window/display_info.h"

namespace {

namespace fs = std::filesystem;

// The same text goes into the hall's ini file and onto the openssl command line, so both sides
// encipher with one key. It has 32 hex digits because AES-128 takes 16 bytes.
constexpr const char* kHallKeyHex = "00112233445566778899aabbccddeeff";

// A program folder, a machine settings file whose hall program lies in a platform root, and
// the fake display (the fixed one set up first, so it never replaces the one a test sets).
class AppTest : private FixedTestDisplay, public ::testing::Test {
 protected:
  AppTest() {
    machineIni_ = (dir_.Root() / "rvpk.ini").string();
    // The last argument makes setenv replace a value the test run may have inherited from its
    // shell.
    setenv("VEMO_MACHINE_INI", machineIni_.c_str(), 1);
    root_ = dir_.Root() / "platform";
    fs::create_directories(root_);
    // The entry names a program inside the platform folder, not the folder itself; the path tests
    // expect the folder part of it in front of the hall's files.
    plat::WritePrivateProfileString("SYSTEM", "ExePath", (root_ / "hall").string(), machineIni_);
    // At 1280 pixels the display is well above the small-screen limit, so a test gets the normal
    // layout unless it sets another display before building its application.
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{1280, 800, {0, 0, 1280, 760}});
  }
  // Both settings outlive the fixture object, so without this a later test would see this test's
  // display and settings path.
  ~AppTest() override {
    plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
    unsetenv("VEMO_MACHINE_INI");
  }
  // Ends in a slash so that callers can append a file name directly. The expected paths keep this
  // slash and then go on with backslashes, as they are compared as plain text.
  std::string Root() const { return root_.string() + "/"; }
  void WriteHallKey(const char* value) {
    plat::WritePrivateProfileString("KEYS", "HallKey", value, Root() + "VeruRudo.ini");
  }

  testsupport::TempProgramDir dir_;
  std::string machineIni_;
  fs::path root_;
};

TEST_F(AppTest, ConstructionSetsDefaultsAndTheAccessor) {
  EXPECT_EQ(GetPlatformApp(), nullptr);
  {
    // The inner block bounds the object's life, so the last check sees the accessor after the
    // destructor has run and cleared it.
    TestApp app;
    EXPECT_EQ(GetPlatformApp(), &app);
    EXPECT_EQ(app.GetTableNO(), -1);
    EXPECT_EQ(app.GetChairNO(), -1);
    EXPECT_EQ(app.GetRunMode(), RUN_MODE_ONLINE);
    EXPECT_EQ(app.IsSmallScreen(), 0);
    EXPECT_EQ(app.IsMatchMode(), 0);
    EXPECT_STREQ(app.GetGameShortName(), "vemo");
    EXPECT_EQ(app.GetDefaultPort(), 21406);
    EXPECT_EQ(app.GetVersionMajor(), 3);
    EXPECT_EQ(app.GetVersionMinor(), 1);
    EXPECT_EQ(app.GetAdvBkColor(), 0xE5F1E1u);
    EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
    EXPECT_EQ(app.GetAdvGridColor(), 0xD9E6D8u);
    EXPECT_EQ(app.GetTitleTextColor(), 0u);
    EXPECT_EQ(app.GetGameFrame(), nullptr);
    EXPECT_EQ(app.GetMainGameView(), nullptr);
    EXPECT_EQ(app.GetSubSystem(), nullptr);
    app.AddChatNotice("nobody hears this");  // no SubSystem: nothing happens
  }
  EXPECT_EQ(GetPlatformApp(), nullptr);
}

TEST_F(AppTest, SmallScreenBelow801Pixels) {
  // The limit is tested on both sides: 800 still counts as small and 801 does not. The height is
  // 600 in both rounds, so the width alone decides.
  for (const auto& [width, small] : {std::pair{800, 1}, std::pair{801, 0}}) {
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{width, 600, {0, 0, width, 560}});
    TestApp app;
    EXPECT_EQ(app.IsSmallScreen(), small) << width;
  }
}

TEST_F(AppTest, MatchModeAndSkinColoursComeFromTheIniFiles) {
  // Both ini files are written before the application is built, which is when the test needs them
  // to be there.
  dir_.Write("vemo.ini", "[Test]\nIsMatch=1\n");
  fs::create_directories(dir_.Path("skins"));
  dir_.Write("skins/skin.ini",
             "[CommColors]\nAdvBk=10 20 30\nAdvText=10\nTitleText=\nAdvGrid=1 2\n");
  TestApp app;
  EXPECT_EQ(app.IsMatchMode(), 1);
  EXPECT_EQ(app.GetSkinIni(), dir_.Dir() + "skins\\skin.ini");
  // Red is the lowest byte: 10, 20 and 30 are 0x0A, 0x14 and 0x1E, which reads as 0x1E140A with
  // blue in front.
  EXPECT_EQ(app.GetAdvBkColor(), 0x1E140Au);
  EXPECT_EQ(app.GetAdvTextColor(), 0x0A0A0Au);  // one number sets all three channels
  EXPECT_EQ(app.GetTitleTextColor(), 0u);       // empty: the default
  EXPECT_EQ(app.GetAdvGridColor(), 0x020201u);  // two numbers: blue is green
  // AdvHeader is not in the section, so it keeps the default seen in the construction test, though
  // its neighbours changed.
  EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
}

TEST_F(AppTest, SkinIniNamedByTheGameIni) {
  fs::create_directories(dir_.Path("other"));
  dir_.Write("other/my.ini", "[CommColors]\nAdvText=1 2 3\n");
  // The path in the game's ini takes the place of the usual skin file in the skins folder.
  dir_.Write("vemo.ini", "[SKIN]\nPath=" + dir_.Dir() + "other\\my.ini\n");
  TestApp app;
  EXPECT_EQ(app.GetSkinIni(), dir_.Dir() + "other\\my.ini");
  EXPECT_EQ(app.GetAdvTextColor(), 0x030201u);
}

TEST_F(AppTest, PathGetters) {
  TestApp app;
  // The sixth field, 77, is the user number that comes back in the name of the user data file, so
  // the record has to be parsed before that path is checked.
  app.SetCommandLine("1|h|0|0|0|77|3|1|0");
  ASSERT_TRUE(app.ParseHallCommandLine());
  const std::string exe = dir_.Dir();
  EXPECT_EQ(app.GetExeDir(), exe);
  EXPECT_EQ(app.GetGameIniPath(), exe + "vemo.ini");
  EXPECT_EQ(app.GetSkinIniPath(), "");  // neither file exists
  EXPECT_EQ(app.GetHallIniPath(), Root() + "VeruRudo.ini");
  EXPECT_EQ(app.GetPortraitDir(), Root() + "Share\\Image\\portrait\\");
  EXPECT_EQ(app.GetCharacterDir(12), Root() + "Share\\Image\\Character\\12\\");
  EXPECT_EQ(app.GetUserDataFilePath(), Root() + "users\\77.dat");
  // The folder must be absent first, because the point is that asking for the path creates it.
  EXPECT_FALSE(dir_.Exists("temp"));
  EXPECT_EQ(app.GetTempDir(), exe + "temp\\");
  EXPECT_TRUE(fs::is_directory(dir_.Path("temp")));
}

TEST_F(AppTest, AdvertAndPayUrls) {
  TestApp app;
  app.SetCommandLine("31|h|0|0|0|77|3|1|0");
  ASSERT_TRUE(app.ParseHallCommandLine());
  // The default advert address is put together from this host and the record's first field, here
  // 31, which becomes a folder in the path. The pay address has no such default and stays empty.
  plat::CopyField(app.Room().webHost, sizeof app.Room().webHost, "web.example");
  EXPECT_EQ(app.GetAdvertUrl(), "http://web.example/advert/window/31/lm.htm");
  EXPECT_EQ(app.GetPayUrl(), "");
  // Written after the getters have already answered once: the new answers show that the file is
  // read again at the call and that blanks around the values are cut off.
  dir_.Write("vemo.ini", "[ADVERT]\nWWW3=  http://ads/x.htm  \nPay= http://pay/ \n");
  EXPECT_EQ(app.GetAdvertUrl(), "http://ads/x.htm");
  EXPECT_EQ(app.GetPayUrl(), "http://pay/");
}

TEST_F(AppTest, InitInstanceOfflineOpensTheLogAndParsesNothing) {
  TestApp app;
  app.SetRunMode(RUN_MODE_OFFLINE);
  // Two fields would be too few for a launch record. Offline start succeeds all the same and the
  // user number stays 0, so the record was not looked at.
  app.SetCommandLine("1|2");
  EXPECT_TRUE(app.InitInstance());
  EXPECT_EQ(KslLogName(), "Game");
  EXPECT_EQ(KslLogFlags(), 0xA001Du);
  EXPECT_EQ(app.GetUserID(), 0);
  KslLogShutdown();
}

TEST_F(AppTest, InitInstanceOnlineWithoutARecordFailsAsTooFew) {
  TestApp app;
  app.SetCommandLine("");
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.GetLaunchFailure(), LaunchFailure::kTooFewFields);
  // The log was opened although the start failed, so it is closed here as well; it is not tied to
  // the life of the application object.
  KslLogShutdown();
}

TEST_F(AppTest, ReplayModeIsOffline) {
  TestApp app;
  app.SetReplayMode(0);
  EXPECT_EQ(app.GetRunMode(), RUN_MODE_ONLINE);
  // Turning replay on also switches the run mode to offline, while turning it off on a fresh
  // object, as above, leaves the mode online.
  app.SetReplayMode(1);
  EXPECT_EQ(app.IsReplayMode(), 1);
  EXPECT_EQ(app.GetRunMode(), RUN_MODE_OFFLINE);
  app.MatchTable().replayWords[kMatchRecordFlagWord] = 5;
  // During a replay the getter answers 0 and leaves the stored word alone, so the 5 shows again
  // once replay mode is off.
  EXPECT_EQ(app.GetMatchRecordFlag(), 0);
  app.SetReplayMode(0);
  EXPECT_EQ(app.GetMatchRecordFlag(), 5);
}

TEST_F(AppTest, ExitRequestAndSafeBoxRules) {
  TestApp app;
  EXPECT_EQ(app.NeedsExitRequest(), 1);
  app.data.exitRequestCount_ = 2;
  EXPECT_EQ(app.NeedsExitRequest(), 0);
  // The count goes down from 2 first, so that the 0 below comes from the room option and not from
  // the count.
  app.data.exitRequestCount_ = 1;
  app.Room().roomOptions = ROOMOPT_NO_EXIT_REQUEST;
  EXPECT_EQ(app.NeedsExitRequest(), 0);

  // This replaces the whole option word. The safe box then needs three things at once: this
  // option, a silver room and a player who is not looking on.
  app.Room().roomOptions = ROOMOPT_SAFEBOX;
  EXPECT_EQ(app.CanUseSafeBox(), 0);  // not a silver room
  app.Room().roomType = ROOMTYPE_SILVER;
  EXPECT_EQ(app.CanUseSafeBox(), 1);
  app.SetLookOn(1);
  EXPECT_EQ(app.CanUseSafeBox(), 0);
}

// The hex text of bytes.
std::string Hex(const uint8_t* bytes, size_t n) {
  std::string text;
  // Room for two digits and the closing zero. The fixed width keeps leading zeros, so n bytes give
  // 2n characters.
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    text += two;
  }
  return text;
}

// What `openssl enc -aes-128-ecb -nopad` makes of the bytes.
std::string OpensslEcb(const fs::path& dir, const uint8_t* bytes, size_t n, bool decrypt) {
  const fs::path in = dir / "cipher.in", out = dir / "cipher.out";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // openssl opens the file.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes), n);
  // With -nopad the input must be a multiple of 16 bytes or openssl fails, so callers pass whole
  // blocks. ECB takes no initial vector, hence the key alone.
  const std::string command = std::string("openssl enc -aes-128-ecb -nopad ") +
                              (decrypt ? "-d " : "") + "-K " + kHallKeyHex + " -in '" +
                              in.string() + "' -out '" + out.string() + "'";
  // This text is not hex, so a failed or absent openssl shows up as a mismatch in the caller's
  // comparison.
  if (std::system(command.c_str()) != 0) return "openssl failed";
  std::ifstream file(out, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Hex(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

TEST_F(AppTest, HallCipherMatchesOpensslOnWholeBlocks) {
  WriteHallKey(kHallKeyHex);
  TestApp app;
  // Zeroed first, so the rest of the url field has known bytes; the whole structure is enciphered
  // and later compared with memcmp.
  HallPageRequest request = {};
  request.mainWindow = 0x10203;
  request.userId = 1001;
  request.gameId = 31;
  request.hallValueA = 11;
  request.pageFlag = 2;
  plat::CopyField(request.url, sizeof request.url, "http://shop.example/商城?uid=1001");
  // 544 bytes are 34 blocks of 16, the full size of the request, so nothing is padded here.
  uint8_t enciphered[544];
  ASSERT_TRUE(app.EncipherHallData(sizeof request, &request, enciphered));
  EXPECT_EQ(
      Hex(enciphered, sizeof enciphered),
      OpensslEcb(dir_.Root(), reinterpret_cast<const uint8_t*>(&request), sizeof request, false));
  HallPageRequest back;
  ASSERT_TRUE(app.DecipherHallData(sizeof enciphered, enciphered, &back));
  EXPECT_EQ(std::memcmp(&back, &request, sizeof request), 0);
}

TEST_F(AppTest, HallCipherZeroFillsToWholeBlocks) {
  WriteHallKey(kHallKeyHex);
  TestApp app;
  // 620 bytes fill up to 39 blocks, 624, with 4 zeros, and 2548 to 160 blocks, 2560, with 12. 16
  // stays 16: a full block gets no extra one.
  for (const auto& [size, blocks] : {std::pair<size_t, size_t>{620, 624}, {2548, 2560}, {16, 16}}) {
    std::string plain(size, '\0');
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<char>(i * 7 + 1);
    std::string padded = plain + std::string(blocks - size, '\0');
    // Filled with a non-zero byte so that output the cipher failed to write would not match. The
    // output buffer must hold the rounded-up size, not the plain size.
    std::string out(blocks, '\x55');
    ASSERT_TRUE(app.EncipherHallData(size, plain.data(), out.data()));
    EXPECT_EQ(
        Hex(reinterpret_cast<const uint8_t*>(out.data()), blocks),
        OpensslEcb(dir_.Root(), reinterpret_cast<const uint8_t*>(padded.data()), blocks, false))
        << size;
    std::string back(blocks, '\0');
    ASSERT_TRUE(app.DecipherHallData(blocks, out.data(), back.data()));
    // The zeros come back with the text; deciphering does not know the plain length, so a caller
    // has to.
    EXPECT_EQ(back, padded);
  }
}

TEST_F(AppTest, HallCipherWithoutAValidKeyFails) {
  // No key, one that is too short, and one of the right length with a character that is not a hex
  // digit.
  for (const char* value : {"", "0011", "zz112233445566778899aabbccddeeff"}) {
    WriteHallKey(value);
    TestApp app;
    uint8_t in[16] = {}, out[16];
    EXPECT_FALSE(app.EncipherHallData(16, in, out)) << value;
    // The hall key and the game key are separate entries, so writing one never supplies the other.
    EXPECT_FALSE(app.GetGameKey().has_value());
  }
  plat::WritePrivateProfileString("KEYS", "GameKey", "ffeeddccbbaa99887766554433221100",
                                  Root() + "VeruRudo.ini");
  TestApp app;
  const auto key = app.GetGameKey();
  ASSERT_TRUE(key.has_value());
  // The hex pairs fill the key from the front: the first pair is byte 0 and the last is byte 15.
  EXPECT_EQ((*key)[0], 0xff);
  EXPECT_EQ((*key)[15], 0x00);
  EXPECT_FALSE(app.GetAdvertKey().has_value());
}

TEST_F(AppTest, TheAdvertKeyReadsTheAllowedHostFile) {
  plat::WritePrivateProfileString("KEYS", "AdvertKey", "00112233445566778899aabbccddeeff",
                                  Root() + "VeruRudo.ini");
  TestApp app;
  const auto key = app.GetAdvertKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ((*key)[1], 0x11);
  // The file is built with one reading of the key and read with a fresh one. The host was given in
  // mixed case and comes back in lower case.
  const std::string file = dir_.Write("domain.dat", BuildAllowedHostFile({"Example.COM"}, *key));
  EXPECT_EQ(ReadAllowedHostFile(file, *app.GetAdvertKey()),
            std::vector<std::string>{"example.com"});
}

TEST_F(AppTest, ForwardersReachTheGameFrameAndTheSubSystem) {
  // Declared before the application so that it is destroyed after it; the application holds
  // pointers into the scene once attached.
  FrameScene scene;
  TestApp app;
  scene.Attach(app);
  EXPECT_EQ(app.GetMainGameView(), scene.mainGame);
  EXPECT_EQ(app.GetSubSystem(), scene.subSystem);
  app.ShowMessageBox("问", nullptr, nullptr, 5, 1, "f");
  app.ShowSystemMessage("完", 10, 48, "g");
  app.ShowChoiceBox("m", "link", "1", 60, 1, "", "查看成绩", "退出");
  // The application's system message arrives at the frame as a session-end box, and the choice box
  // as one with a link.
  EXPECT_EQ(scene.frame->calls,
            (std::vector<std::string>{"ShowMessageBox(问,5,1,f)", "ShowSessionEndBox(完,10,48,g)",
                                      "ShowSessionEndLinkBox(m,link,1,60,1,,查看成绩,退出)"}));
  app.AddChatNotice(" <z=vr系统通知> hi");
  ASSERT_EQ(scene.subSystem->Types(), std::vector<int>{UIMSG_SUBSYS_ADD_NOTICE});
  app.RefreshScorePage();
  app.RefreshUserList();
  app.ClearLookOnPermissions();
  // The score refresh goes to the advert bar and the other two go to the user list bar, in the
  // order they were called.
  EXPECT_EQ(scene.advertBar->Types(), std::vector<int>{UIMSG_ADVERT_REFRESH_SCORES});
  EXPECT_EQ(scene.userListBar->Types(),
            (std::vector<int>{UIMSG_USERLIST_REFRESH, UIMSG_USERLIST_CLEAR_LOOKON}));
}

TEST_F(AppTest, SilverPrompts) {
  FrameScene scene;
  TestApp app;
  scene.Attach(app);
  int32_t reply[4] = {0, 0, 300, 1000};  // carried 300, limit 1000

  app.PromptSilverTooLow(reply, sizeof reply);  // no safe box
  app.PromptSilverTooHigh(reply, sizeof reply);
  EXPECT_EQ(scene.frame->calls,
            (std::vector<std::string>{
                "ShowSessionEndBox(对不起，您的银子不够啦！,10,48,lmf没钱)",
                "ShowSessionEndBox(客官，您的银子也太多了，快去存起来吧！,10,48,lmf财神)"}));
  scene.frame->calls.clear();

  // With both the silver room and the option the prompts change from a plain notice to an offer to
  // use the safe box.
  app.Room().roomType = ROOMTYPE_SILVER;
  app.Room().roomOptions = ROOMOPT_SAFEBOX;
  app.PromptSilverTooLow(reply, sizeof reply);
  // The texts carry the difference: 1000 - 300 = 700 short before, 1500 - 1000 = 500 over now.
  reply[2] = 1500;
  app.PromptSilverTooHigh(reply, sizeof reply);
  EXPECT_EQ(scene.frame->calls,
            (std::vector<std::string>{
                "ShowMessageBox(本房间最少需携带银子1000两\r\n您只携带了300两\r\n仍少了700两,"
                "是否从保险箱划银？,10,53,lmf财神)",
                "ShowMessageBox(本房间最多可携带银子1000两\r\n您携带了1500两\r\n仍超了500两,"
                "是否将银子存入保险箱？,10,53,lmf财神)"}));
  ASSERT_EQ(scene.frame->okMessages.size(), 2u);
  for (const ObjectMessage& ok : scene.frame->okMessages) {
    EXPECT_EQ(ok.target, scene.inputBar->GetId());
    EXPECT_EQ(ok.type, UIMSG_INPUTBAR_SET_SILVER);
    // OK sends the limit itself as the amount to enter, not the difference, whichever prompt was
    // shown.
    EXPECT_EQ(ok.p1, 1000);
  }
  scene.frame->calls.clear();
  // 12 bytes hold three of the four words, so the limit would lie past the end.
  app.PromptSilverTooLow(reply, 12);  // too short to read: nothing
  EXPECT_TRUE(scene.frame->calls.empty());
}

TEST_F(AppTest, GameFrameEntersTheTableThroughItsChildrenAndTheApplication) {
  FrameScene scene;
  TestApp app;
  scene.Attach(app);
  app.SetRunMode(RUN_MODE_OFFLINE);
  EXPECT_EQ(scene.frame->GetMainGame(), scene.mainGame);
  EXPECT_STREQ(scene.mainGame->GetName(), "MainGame");
  EXPECT_STREQ(scene.subSystem->GetName(), "SubSystem");
  scene.frame->OnEnterTable();  // the panels are plain objects; the application enters
  EXPECT_EQ(app.EnterGame(), 1);
}

}  // namespace
