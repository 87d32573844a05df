// CCardGameApp: what every card game adds to the platform's application: the replay named on
// the command line, the reaction to a broken server link, the large-layout flag of the table,
// sound that respects the player's setting, its own advert colours, the replay file type, and
// the defaults of the hooks the game answers. GetGameApp reaches the one application object.
#pragma once

#include <string>

#include "frame/app/platform_app.h"
#include "frame/app/skin_keys.h"

// The advert colours, read again from the skin's "CommColors" with the kit's defaults.
inline constexpr SkinColorKey kCardAdvBkColor = {"AdvBk", 0xDDEFE9};
inline constexpr SkinColorKey kCardAdvGridColor = {"AdvGrid", 0xCEE5DD};

inline constexpr const char* kNetworkErrorText = "您的网络出现了异常，请重新登录大厅。";
inline constexpr int kNetworkErrorSeconds = 10;

class CCardGameApp : public CPlatformApp {
 public:
  CCardGameApp(const char* short_name, int default_port, int version_major, int version_minor);

  // Registers the replay file type when the program was asked to, then the platform's start.
  int InitInstance() override;
  int ExitInstance() override;
  // The sound resource through PlaySoundResourceNow, unless IsSoundOff.
  void PlayResourceSound(int id, unsigned flags) override;
  int IsSoundOff() override { return 0; }
  int IsReplayRecordingEnabled() override { return 0; }

  // A replay file named on the process command line after the program's path: an existing
  // file's name is kept, and a name ending in "vrrep" turns the replay mode on. The file is
  // neither opened nor run here.
  virtual void OpenReplayFromCommandLine();
  // The server link is lost for good: online, the table is cleared and restored, the program
  // restarts when it ends, and the system message shows for 10 s.
  virtual void OnNetworkError();
  virtual int IsRejectViewCards() { return 0; }
  virtual int GetFirstThrowTime() { return 20; }
  virtual int GetBottomWait() { return 20; }
  virtual int GetTrumpSuit() { return 3; }
  virtual int GetLevel() { return 0; }
  virtual int GetHandCardCount() { return 64; }
  virtual int IsLargeLayout() { return largeLayout_; }
  virtual void SetLargeLayout(int flag) { largeLayout_ = flag; }

  // The replay type "*.vrrep" ("VrReplay") for this program, with the platform root's icon.
  void RegisterReplayFileType();
  // The per-user MIME type of the extension and a desktop entry that opens its files with
  // this program; a step that cannot be written is left out.
  void RegisterFileType(const char* extension, const char* type, const char* description,
                        const char* icon);

  const std::string& GetReplayPath() const { return replayPath_; }
  int IsGameAborted() const { return gameAborted_; }
  void SetGameAborted(int flag) { gameAborted_ = flag; }

 protected:
  // The platform's sound-resource player; its answer.
  virtual int PlaySoundResourceNow(int id, unsigned flags) { return PlaySoundResource(id, flags); }

 private:
  void ReadAdvColors();

  std::string replayPath_;
  int gameAborted_ = 0;
  int largeLayout_ = 0;
};

// The application object as the card game's; null outside its life or for another kind.
CCardGameApp* GetGameApp();
