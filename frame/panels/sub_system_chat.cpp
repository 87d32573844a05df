// The chat rules of the side panel: sending an own line (its length, the flood gate, the
// command filter, the offline echo) and writing the lines that others send.
#include <cstring>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/notify/notify_body.h"
#include "frame/panels/chat_format.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/sub_system.h"
#include "platform/time/clock.h"

namespace {

// The chat notification: the sender at +0, its text from +48.
constexpr size_t kUserChatText = 48;
// The chat record: the user at +0, the kind at +8, the text from +36.
constexpr size_t kRecordKind = 8;
constexpr size_t kRecordText = 36;
constexpr int kRecordSystem = 2;
constexpr int kRecordUser = 8;

// The text from the offset up to its NUL, never past the record.
std::string_view TextAt(const void* record, size_t length, size_t offset) {
  if (length <= offset) return {};
  const char* text = static_cast<const char*>(record) + offset;
  return {text, strnlen(text, length - offset)};
}

ChatSpeaker SpeakerOf(CPlatformApp& app, int user) {
  return {app.IsMemberUser(user) != 0, app.IsAdminUser(user) != 0};
}

}  // namespace

void CSubSystem::SendChat(const char* text) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || text == nullptr) return;
  const int own = app->GetUserID();
  const std::string line = CutChatLine(text, app->IsMemberUser(own) != 0);
  if (line.empty()) return;
  const bool offline = app->GetRunMode() == RUN_MODE_OFFLINE;
  if (!offline && !app->IsAdminUser(own)) {
    const uint32_t now = plat::GetTickCount();
    if (chatSent_ && now - lastChatTime_ < kFloodGateMs) return;  // the line stays typed
    lastChatTime_ = now;
    chatSent_ = true;
  }
  if (CInputBar* bar = GetInputBar()) bar->ClearInput();
  if (app->FilterChatCommand(line.c_str()) != 0) return;
  if (CGameConnection* connection = app->GetConnection()) connection->SendChat(line.c_str());
  if (!offline) return;
  // No server echoes the line: it is shown here.
  if (CChatLines* chat = GetChatBox()) {
    const ChatColours colours{GetIntValue(kSettingGreenText), 0, 0};
    chat->AppendText(FormatOwnEcho(line, SpeakerOf(*app, own), colours).c_str());
  }
}

void CSubSystem::OnChatFromUser(const void* record, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  CChatLines* chat = GetChatBox();
  if (app == nullptr || chat == nullptr || record == nullptr || length < 4) return;
  const int user = notify::WordAt(record, 0);
  const ChatColours colours{0, GetIntValue(kSettingBlueText), GetIntValue(kSettingGreyText)};
  chat->AppendToView(FormatUserChat(app->GetUserName(user), TextAt(record, length, kUserChatText),
                                    SpeakerOf(*app, user), colours)
                         .c_str());
}

void CSubSystem::OnChatRecord(const void* record, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  CChatLines* chat = GetChatBox();
  if (app == nullptr || chat == nullptr || record == nullptr || length < kRecordKind + 4) return;
  const int user = notify::WordAt(record, 0);
  const std::string_view text = TextAt(record, length, kRecordText);
  switch (notify::WordAt(record, kRecordKind)) {
    case kRecordSystem:
      chat->AppendToView(std::string(text).c_str());
      return;
    case kRecordUser: {
      const std::string name = app->GetUserName(user);
      if (name.empty()) return;  // neither seated nor watching
      const ChatColours colours{GetIntValue(kSettingGreenText), GetIntValue(kSettingBlueText), 0};
      chat->AppendToView(
          FormatRecordLine(name, text, user == app->GetUserID(), SpeakerOf(*app, user), colours)
              .c_str());
      return;
    }
    default:
      return;
  }
}
