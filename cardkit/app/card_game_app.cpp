/*
 * Connects a card game to the platform application: advert colours from the skin, registration of
 * the replay file type at start, sound, a replay named on the command line, and the reaction to a
 * lost server link. The colours are read once, in the constructor, while a replay name is kept in
 * replayPath_ only when OpenReplayFromCommandLine finds one. For registration, a FileTypeEntry is
 * filled here and WriteFileTypeRegistration does the writing.
 */
#include "cardkit/app/card_game_app.h"

#include <algorithm>

#include "cardkit/app/file_type_registration.h"
#include "frame/gameframe/game_view.h"
#include "net/base/ksl_util.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/process/process.h"
#include "platform/text/gbk.h"

namespace {

constexpr size_t kColorTextSize = 259;
constexpr const char* kReplayExtension = ".vrrep";
constexpr const char* kReplayType = "VrReplay";
constexpr const char* kReplayDescription = "Varnel存盘文件";
// The replay icon of the platform root, drawn by the build as a PNG.
constexpr const char* kReplayIcon = "share\\Image\\common\\replayico.png";

// Strips spaces only, not tabs or line ends; text made up of spaces alone gives an empty string.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

CCardGameApp* GetGameApp() { return dynamic_cast<CCardGameApp*>(GetPlatformApp()); }

CCardGameApp::CCardGameApp(const char* short_name, int default_port, int version_major,
                           int version_minor)
    : CPlatformApp(short_name, default_port, version_major, version_minor) {
  ReadAdvColors();
}

void CCardGameApp::ReadAdvColors() {
  COLORREF colours[2] = {};
  const SkinColorKey keys[2] = {kCardAdvBkColor, kCardAdvGridColor};
  for (int i = 0; i < 2; ++i) {
    char text[kColorTextSize];
    // A missing key leaves the text empty, and the parser is handed the kit's default to fall back
    // on.
    plat::GetPrivateProfileString(kSkinColorSection, keys[i].key, "", text, sizeof text,
                                  GetSkinIni());
    colours[i] = ParseColorString(text, keys[i].default_value);
  }
  SetAdvColors(colours[0], colours[1]);
}

int CCardGameApp::InitInstance() {
  if (IsFileTypeRegistrationAsked()) RegisterReplayFileType();
  return CPlatformApp::InitInstance();
}

int CCardGameApp::ExitInstance() { return CPlatformApp::ExitInstance(); }

void CCardGameApp::PlayResourceSound(int id, unsigned flags) {
  if (IsSoundOff()) return;
  PlaySoundResourceNow(id, flags);
}

void CCardGameApp::OpenReplayFromCommandLine() {
  std::string text = GetProcessCommandLine();
  // Quotes become spaces so that trimming removes them: "/opt/g/card" "/tmp/a.vrrep" leaves
  // /tmp/a.vrrep after the program's path. Spaces inside the name survive, since the whole rest is
  // taken as one name.
  std::replace(text.begin(), text.end(), '"', ' ');
  text = Trimmed(text);
  const std::string program = plat::Utf8ToGbk(plat::OwnProgramPath());
  const size_t at = program.empty() ? std::string::npos : text.find(program);
  if (at == std::string::npos) return;
  const std::string name = Trimmed(std::string_view(text).substr(at + program.size()));
  // Leaving here keeps both replayPath_ and the replay mode as they were.
  if (name.empty() || !KslPathExists(name, 0)) return;
  if (EndsWith(name, "vrrep")) SetReplayMode(1);
  replayPath_ = name;
}

void CCardGameApp::OnNetworkError() {
  if (GetRunMode() == RUN_MODE_OFFLINE) return;
  // Without a game view the clearing is skipped, but the restart flag and the message still
  // follow.
  if (auto* view = dynamic_cast<CGameView*>(GetMainGameView())) {
    view->ClearTable();
    view->RestoreTableState();
  }
  SetRestartOnExit(1);
  ShowSystemMessage(kNetworkErrorText, kNetworkErrorSeconds, 0, "");
}

void CCardGameApp::RegisterReplayFileType() {
  const std::string root = GetPlatformRootDir();
  RegisterFileType(kReplayExtension, kReplayType, kReplayDescription, (root + kReplayIcon).c_str());
}

void CCardGameApp::RegisterFileType(const char* extension, const char* type,
                                    const char* description, const char* icon) {
  FileTypeEntry entry;
  entry.extension = extension;
  entry.type = type;
  entry.description = description;
  // The platform root's folders may differ in case from the name.
  entry.icon = plat::FindExisting(icon);
  // When no existing file matches, the converted path is recorded anyway, so a missing icon does
  // not stop the registration.
  if (entry.icon.empty()) entry.icon = plat::ToFsPath(icon);
  entry.program = plat::OwnProgramPath();
  WriteFileTypeRegistration(entry, UserDataHome());
}
