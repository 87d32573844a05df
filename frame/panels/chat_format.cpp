/*
 * Builds chat lines as markup from a badge, colour tags, a speaker label and the escaped text. The
 * functions keep no state; colours and the speaker's rights come from the caller. Line ends
 * differ: the own echo ends with a carriage return and line feed, a user line with a line feed.
 */
#include "frame/panels/chat_format.h"

#include <cstdio>

#include "frame/util/markup_escape.h"
#include "platform/text/dbcs.h"

namespace {

constexpr const char* kMemberBadge = "<m=vrAzurin>";
constexpr const char* kAdminPrefix = "<c=255,e=b,s=240>";

std::string Colour(int colour) {
  // The longest result, with an 11-character negative number, takes 15 characters and the
  // terminator.
  char text[24];
  std::snprintf(text, sizeof text, "<c=%d>", colour);
  return text;
}

// " " or " <m=vrAzurin>": the badge of received lines.
std::string Badge(ChatSpeaker speaker) {
  return speaker.member ? std::string(" ") + kMemberBadge : std::string(" ");
}

std::string PeerText(std::string_view text) { return EscapeMarkup(text, MarkupEscape::kPeerText); }

}  // namespace

std::string CutChatLine(std::string_view text, bool member) {
  const size_t limit = member ? kMemberChatLimit : kChatLimit;
  // The limit counts bytes: 59 single-byte characters followed by a two-byte one are cut to 59 at
  // a limit of 60.
  return std::string(text.substr(0, plat::DbcsFitLength(text, limit)));
}

std::string FormatOwnEcho(std::string_view text, ChatSpeaker own, const ChatColours& colours) {
  // Here a member's badge replaces the leading space, whereas Badge puts it after one.
  const std::string badge = own.member ? kMemberBadge : " ";
  const std::string prefix = own.admin ? kAdminPrefix : Colour(colours.green);
  return badge + Colour(colours.green) + "我说: " + prefix + PeerText(text) + "<><>\r\n";
}

std::string FormatUserChat(std::string_view name, std::string_view text, ChatSpeaker speaker,
                           const ChatColours& colours) {
  const std::string prefix = speaker.admin ? kAdminPrefix : Colour(colours.grey);
  return Badge(speaker) + Colour(colours.blue) + EscapeMarkup(name) + "说: " + prefix +
         PeerText(text) + "\n";
}

std::string FormatRecordLine(std::string_view name, std::string_view text, bool own,
                             ChatSpeaker speaker, const ChatColours& colours) {
  const std::string prefix = speaker.admin ? kAdminPrefix : "";
  // The name is not used for an own line.
  if (own) return Badge(speaker) + Colour(colours.green) + "我说: " + prefix + PeerText(text);
  return Badge(speaker) + Colour(colours.blue) + EscapeMarkup(name) + "说: " + prefix +
         PeerText(text);
}
