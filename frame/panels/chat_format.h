// The chat rules' texts: how long an own line may be and how sent and received lines are
// written into the chat box's markup. A peer's name and text are escaped here, so nothing a
// peer types becomes a tag, a link or an object, while the colours and faces it types show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Engine settings with the chat's colours, published by the card-table view.
inline constexpr int kSettingGreenText = 50013;  // the own lines
inline constexpr int kSettingBlueText = 50014;   // the names of others
inline constexpr int kSettingGreyText = 50015;   // relayed texts

struct ChatColours {
  int green = 0, blue = 0, grey = 0;
};

// Who wrote a line.
struct ChatSpeaker {
  bool member = false;
  bool admin = false;
};

inline constexpr size_t kChatLimit = 60;
inline constexpr size_t kMemberChatLimit = 250;

// The first bytes of an own line that may be sent, never splitting a two-byte character.
std::string CutChatLine(std::string_view text, bool member);

// The own line shown when no server echoes it.
std::string FormatOwnEcho(std::string_view text, ChatSpeaker own, const ChatColours& colours);
// A line relayed from a user (the chat notification).
std::string FormatUserChat(std::string_view name, std::string_view text, ChatSpeaker speaker,
                           const ChatColours& colours);
// A user line of a chat record: the own one ("我说") or another's; no line end.
std::string FormatRecordLine(std::string_view name, std::string_view text, bool own,
                             ChatSpeaker speaker, const ChatColours& colours);
