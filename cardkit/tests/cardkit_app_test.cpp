// The card game's application: the replay named on the command line, the broken link, its
// colours and hook defaults, muted sound, and the file type it registers when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cardkit/app/card_game_app.h"
#include "cardkit/app/file_type_registration.h"
#include "frame/gameframe/game_view.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/ini/ini.h"
#include "platform/process/process.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the table view and notes the calls in order, so that a test can check both which
// ones came and their sequence.
class RecordingView : public CGameView {
 public:
  void ClearTable() override { calls.push_back("ClearTable"); }
  void RestoreTableState() override { calls.push_back("RestoreTableState"); }
  std::vector<std::string> calls;
};

// The application with its surroundings replaced by fields that a test sets: frame, view and mute
// state. The display is the first base, so it is built before the application and destroyed after
// it. Sounds are noted by id instead of being played.
class TestCardApp : private FixedTestDisplay, public CCardGameApp {
 public:
  TestCardApp() : CCardGameApp("vemo", 21406, 3, 1) {}
  // Runs before the base destructor, so a restart flag that a test left at 1 is already cleared
  // when the application shuts down.
  ~TestCardApp() override { SetRestartOnExit(0); }
  int GetChairCount() override { return 4; }
  CGameFrame* GetGameFrame() override { return frame; }
  CEntity* GetMainGameView() override { return view; }
  int IsSoundOff() override { return muted; }
  int PlaySoundResourceNow(int id, unsigned /*flags*/) override {
    played.push_back(id);
    return 0;
  }

  CGameFrame* frame = nullptr;
  CEntity* view = nullptr;
  int muted = 0;
  std::vector<int> played;
};

class CardAppTest : public ::testing::Test {
 protected:
  // The application's strings are GBK here while the system gives paths in UTF-8, so the program's
  // path is converted before it goes into a command line.
  std::string Program() const { return plat::Utf8ToGbk(plat::OwnProgramPath()); }

  testsupport::TempProgramDir dir_;
};

TEST_F(CardAppTest, ConstructionDefaultsAndTheAccessor) {
  // The accessor must be empty before the application is built and again once the inner scope has
  // destroyed it.
  EXPECT_EQ(GetGameApp(), nullptr);
  {
    TestCardApp app;
    EXPECT_EQ(GetGameApp(), &app);
    EXPECT_EQ(app.GetReplayPath(), "");
    EXPECT_EQ(app.IsGameAborted(), 0);
    EXPECT_EQ(app.IsLargeLayout(), 0);
    app.SetLargeLayout(1);
    EXPECT_EQ(app.IsLargeLayout(), 1);
    // Without a skin file the kit's own advert colours replace the platform's.
    EXPECT_EQ(app.GetAdvBkColor(), 0xDDEFE9u);
    EXPECT_EQ(app.GetAdvGridColor(), 0xCEE5DDu);
    EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
    // The hooks are compared as one list, so the expected values must stay in the same order: 64
    // is the hand's card count, for example. IsSoundOff is the override above, and its 0 comes
    // from the muted field.
    const int hooks[] = {app.GetFirstThrowTime(), app.GetBottomWait(),
                         app.GetTrumpSuit(),      app.GetLevel(),
                         app.GetHandCardCount(),  app.IsRejectViewCards(),
                         app.IsSoundOff(),        app.IsReplayRecordingEnabled()};
    EXPECT_EQ(std::vector<int>(std::begin(hooks), std::end(hooks)),
              (std::vector<int>{20, 20, 3, 0, 64, 0, 0, 0}));
    EXPECT_EQ(app.GetNotifyHandler(), nullptr);
    EXPECT_EQ(app.GetConnection(), nullptr);
    EXPECT_EQ(app.GetStartInfo(), nullptr);
    EXPECT_EQ(app.GetTableState(), nullptr);
    EXPECT_EQ(app.GetGameData(), nullptr);
  }
  EXPECT_EQ(GetGameApp(), nullptr);
}

TEST_F(CardAppTest, AdvertColoursAreReadAgainWithTheKitsDefaults) {
  fs::create_directories(dir_.Path("skins"));
  dir_.Write("skins/skin.ini", "[CommColors]\nAdvBk=1 2 3\nAdvHeader=9 9 9\n");
  TestCardApp app;
  // The first number lands in the lowest byte, so 1 2 3 reads as 0x030201.
  EXPECT_EQ(app.GetAdvBkColor(), 0x030201u);
  EXPECT_EQ(app.GetAdvGridColor(), 0xCEE5DDu) << "missing: the kit's default";
  EXPECT_EQ(app.GetAdvHeaderColor(), 0x090909u) << "the platform's colours stay";
}

TEST_F(CardAppTest, TheReplayOnTheCommandLine) {
  dir_.Write("notes.txt", "text");
  dir_.Write(plat::GbkToUtf8("录像 一.vrrep"), "replay");  // the file system names it in UTF-8
  dir_.Write("other.VRREP", "replay");
  // A folder with the replay ending: the name alone must not be enough to open it.
  fs::create_directories(dir_.Path("folder.vrrep"));
  const std::string folder = dir_.Dir();
  struct Row {
    std::string text;  // the process command line
    std::string path;  // the replay path it leaves
    int replay;
  };
  // The path and the replay flag are checked apart, because an existing file of another type is
  // named without starting a replay. A missing file or a folder leaves the path empty, and so does
  // a command line that begins with another program.
  const Row rows[] = {
      {Program(), "", 0},
      {"\"" + Program() + "\"  ", "", 0},
      {Program() + " " + folder + "notes.txt", folder + "notes.txt", 0},
      {"\"" + Program() + "\" \"" + folder + "录像 一.vrrep\"", folder + "录像 一.vrrep", 1},
      // Compared byte-wise: another case is no replay, but the file is named.
      {Program() + " " + folder + "other.VRREP", folder + "other.VRREP", 0},
      {Program() + " " + folder + "missing.vrrep", "", 0},
      {Program() + " " + folder + "folder.vrrep", "", 0},
      {"/usr/bin/other " + folder + "notes.txt", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A new application for each row, so that a path found in one row cannot pass for the result
    // of the next.
    TestCardApp app;
    app.SetProcessCommandLine(row.text);
    app.OpenReplayFromCommandLine();
    EXPECT_EQ(app.GetReplayPath(), row.path);
    EXPECT_EQ(app.IsReplayMode(), row.replay);
  }
}

TEST_F(CardAppTest, ABrokenLinkOnlineClearsRestoresRestartsAndTellsTheUser) {
  for (const int mode : {RUN_MODE_OFFLINE, RUN_MODE_ONLINE}) {
    SCOPED_TRACE(mode);
    // The scene and the view are declared before the application, so they outlive it and the
    // pointers it holds stay valid until it is gone.
    FrameScene scene;
    RecordingView view;
    TestCardApp app;
    app.frame = scene.frame;
    app.view = &view;
    app.SetRunMode(mode);
    app.OnNetworkError();
    if (mode == RUN_MODE_OFFLINE) {
      // Offline, the same call must leave the view, the frame and the restart flag untouched.
      EXPECT_EQ(view.calls, std::vector<std::string>{});
      EXPECT_EQ(scene.frame->calls, std::vector<std::string>{});
      EXPECT_EQ(app.GetRestartOnExit(), 0);
    } else {
      // The order counts: the table is cleared first and then its state is restored.
      EXPECT_EQ(view.calls, (std::vector<std::string>{"ClearTable", "RestoreTableState"}));
      EXPECT_EQ(scene.frame->calls,
                std::vector<std::string>{
                    "ShowSessionEndBox(您的网络出现了异常，请重新登录大厅。,10,0,)"});
      EXPECT_EQ(app.GetRestartOnExit(), 1);
    }
  }
  // Without a view the rest still happens.
  FrameScene scene;
  TestCardApp app;
  app.frame = scene.frame;
  // No run mode is set here, so this call runs in the mode a new application starts with, and that
  // must take the online path.
  app.OnNetworkError();
  EXPECT_EQ(app.GetRestartOnExit(), 1);
  EXPECT_EQ(scene.frame->calls.size(), 1u);
}

// Points the data folder and the machine's settings file into the temporary directory, so the
// registration writes there and not into the user's own folders. The constructor runs before the
// test body, so the variables are in place before an application is built.
class RegistrationTest : public CardAppTest {
 protected:
  RegistrationTest() {
    dataHome_ = dir_.Root() / "data";
    setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    machineIni_ = (dir_.Root() / "rvpk.ini").string();
    setenv("VEMO_MACHINE_INI", machineIni_.c_str(), 1);
    // The recorded program path decides the platform root the tests expect: the folder 平台 that
    // holds hall.exe.
    plat::WritePrivateProfileString("SYSTEM", "ExePath", dir_.Dir() + "平台\\hall.exe",
                                    machineIni_);
  }
  ~RegistrationTest() override {
    // The variables belong to the whole process; left set, they would reach the tests that run
    // afterwards.
    unsetenv("XDG_DATA_HOME");
    unsetenv("VEMO_MACHINE_INI");
  }
  std::string Read(const std::string& name) const { return dir_.Read("data/" + name); }

  fs::path dataHome_;
  std::string machineIni_;
};

TEST_F(RegistrationTest, StartUpRegistersTheReplayTypeOnlyWhenAsked) {
  const std::string mime = "mime/packages/vemo-vrreplay.xml";
  const std::string desktop = "applications/vemo-vrreplay.desktop";
  // The round without registration comes first, because both share one directory and the files
  // written by the second round would still be there.
  for (const int asked : {0, 1}) {
    SCOPED_TRACE(asked);
    TestCardApp app;
    app.SetRunMode(RUN_MODE_OFFLINE);
    app.SetFileTypeRegistration(asked);
    EXPECT_TRUE(app.InitInstance());
    app.ExitInstance();
    EXPECT_EQ(dir_.Exists("data/" + mime), asked == 1);
    EXPECT_EQ(dir_.Exists("data/" + desktop), asked == 1);
  }
  // Reads what the second round left behind. The whole text is compared, so a change in spacing or
  // line order fails as well.
  EXPECT_EQ(Read(mime),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-vrreplay\">\n"
            "    <comment>" +
                plat::GbkToUtf8("Varnel存盘文件") +
                "</comment>\n"
                "    <glob pattern=\"*.vrrep\"/>\n"
                "  </mime-type>\n"
                "</mime-info>\n");
  // The settings hold GBK, but the desktop entry is written in UTF-8, so the expected root is
  // converted.
  const std::string root = plat::GbkToUtf8(dir_.Dir()) + plat::GbkToUtf8("平台");
  EXPECT_EQ(Read(desktop),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=VrReplay\n"
            "Comment=" +
                plat::GbkToUtf8("Varnel存盘文件") +
                "\n"
                "Exec=\"" +
                plat::OwnProgramPath() +
                "\" %f\n"
                "Icon=" +
                root +
                "/share/Image/common/replayico.png\n"
                "MimeType=application/x-vrreplay;\n"
                "NoDisplay=true\n");
}

TEST_F(RegistrationTest, TheIconIsTheOneThePlatformRootHolds) {
  const std::string root = plat::GbkToUtf8(dir_.Dir()) + plat::GbkToUtf8("平台");
  // These folders differ from the path in the test above only in upper and lower case. With the
  // icon on disk, the entry must take the spelling found there.
  fs::create_directories(root + "/Share/image/Common");
  std::ofstream(root + "/Share/image/Common/replayico.png") << "png";
  TestCardApp app;
  app.RegisterReplayFileType();
  EXPECT_NE(Read("applications/vemo-vrreplay.desktop")
                .find("\nIcon=" + root + "/Share/image/Common/replayico.png\n"),
            std::string::npos)
      << Read("applications/vemo-vrreplay.desktop");
}

TEST_F(RegistrationTest, TheOpenCommandQuotesThePathAndAStepThatFailsIsSkipped) {
  // The path contains the characters that need care in an Exec line: quotes, a dollar sign, a
  // percent sign and a backslash.
  FileTypeEntry entry{".vrrep", "VrReplay", "d", "/i.png", "/opt/my \"v\" $1 50%\\x"};
  // The result counts the steps that succeeded: 2 for the MIME file and the desktop entry
  // together.
  EXPECT_EQ(WriteFileTypeRegistration(entry, dataHome_.string()), 2);
  // Two layers of escaping add up. The quoted argument puts a backslash before a quote, a dollar
  // sign or a backslash, and the entry's string format then doubles every backslash. So a quote
  // ends up behind two backslashes and one backslash becomes four, while a percent sign is simply
  // doubled.
  EXPECT_NE(Read("applications/vemo-vrreplay.desktop")
                .find("Exec=\"/opt/my \\\\\"v\\\\\" \\\\$1 50%%\\\\\\\\x\" %f\n"),
            std::string::npos)
      << Read("applications/vemo-vrreplay.desktop");
  // The MIME folder is a file: that step is left out, the desktop entry is still written.
  const fs::path other = dir_.Root() / "other";
  // Only the top folder is made here, so the check below also shows that the applications folder
  // is created on demand.
  fs::create_directories(other);
  dir_.Write("other/mime", "in the way");
  EXPECT_EQ(WriteFileTypeRegistration(entry, other.string()), 1);
  EXPECT_TRUE(fs::exists(other / "applications" / "vemo-vrreplay.desktop"));
  EXPECT_EQ(WriteFileTypeRegistration(entry, ""), 0);
}

TEST_F(CardAppTest, MutedSoundPlaysNothing) {
  TestCardApp app;
  app.PlayResourceSound(7, 0);
  app.muted = 1;
  // The mute state is asked at each call, and a muted sound is dropped, not kept for later: 8 does
  // not appear after the sound is back on.
  app.PlayResourceSound(8, 0);
  app.muted = 0;
  app.PlayResourceSound(9, 0);
  EXPECT_EQ(app.played, (std::vector<int>{7, 9}));
}

}  // namespace
