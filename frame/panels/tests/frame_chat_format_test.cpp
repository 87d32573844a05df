// The chat rules' texts: the byte limits of an own line, cut on character boundaries, and
// the sent and received lines' markup with a peer's name and text escaped.
#include <gtest/gtest.h>

#include <string>

#include "frame/panels/chat_format.h"

namespace {

// Three different values, so a mixed-up colour shows in the text: 111 marks own lines, 222 another
// speaker's name and 333 that speaker's words.
const ChatColours kColours{111, 222, 333};

TEST(ChatFormatTest, OwnLinesAreCutToTheirLimitWithoutSplittingACharacter) {
  const std::string ascii(200, 'a');
  // 59 ASCII bytes and a two-byte character across the 60th.
  const std::string across = std::string(59, 'a') + "中文";
  // The last character would take bytes 250 and 251, so it is dropped whole and 249 bytes remain.
  const std::string member_across = std::string(249, 'a') + "中";
  // The 200-byte text serves both limits: cut to 60 for a non-member, untouched for a member. At
  // 58 bytes plus a two-byte character the total is exactly 60, so nothing is lost.
  struct Case {
    const char* what;
    std::string text;
    bool member;
    std::string cut;
  } cases[] = {
      {"non-member", ascii, false, std::string(60, 'a')},
      {"member", std::string(300, 'b'), true, std::string(250, 'b')},
      {"member, shorter", ascii, true, ascii},
      {"a character across the limit stays whole", across, false, std::string(59, 'a')},
      {"a member's too", member_across, true, std::string(249, 'a')},
      {"a character ending at the limit stays", std::string(58, 'a') + "中", false,
       std::string(58, 'a') + "中"},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutChatLine(c.text, c.member), c.cut) << c.what;
}

TEST(ChatFormatTest, LinesCarryTheirBadgesColoursAndEnds) {
  // The flags go by position: the first adds the `<m=vrAzurin>` badge, the second swaps the text's
  // colour for the bold large style.
  const ChatSpeaker plain{}, member{true, false}, admin{false, true};
  // The endings differ by kind: an own echo closes its tags and ends in "\r\n", a relayed line
  // ends in "\n", and a record has no end at all. A record also leaves ordinary text without a
  // colour tag. The badge replaces the leading space in an own echo but follows it elsewhere.
  struct Case {
    const char* what;
    std::string line;
    std::string expected;
  } cases[] = {
      {"own echo", FormatOwnEcho("hi", plain, kColours), " <c=111>我说: <c=111>hi<><>\r\n"},
      {"own echo, member", FormatOwnEcho("hi", member, kColours),
       "<m=vrAzurin><c=111>我说: <c=111>hi<><>\r\n"},
      {"own echo, administrator", FormatOwnEcho("hi", admin, kColours),
       " <c=111>我说: <c=255,e=b,s=240>hi<><>\r\n"},
      {"relayed", FormatUserChat("张三", "hi", plain, kColours), " <c=222>张三说: <c=333>hi\n"},
      {"relayed, member", FormatUserChat("张三", "hi", member, kColours),
       " <m=vrAzurin><c=222>张三说: <c=333>hi\n"},
      {"relayed, administrator", FormatUserChat("张三", "hi", admin, kColours),
       " <c=222>张三说: <c=255,e=b,s=240>hi\n"},
      {"record, own", FormatRecordLine("me", "hi", true, plain, kColours), " <c=111>我说: hi"},
      {"record, other", FormatRecordLine("李四", "hi", false, plain, kColours),
       " <c=222>李四说: hi"},
      {"record, member administrator",
       FormatRecordLine("李四", "hi", false, {true, true}, kColours),
       " <m=vrAzurin><c=222>李四说: <c=255,e=b,s=240>hi"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected) << c.what;
}

TEST(ChatFormatTest, APeersNameAndTextOpenNoTag) {
  const ChatSpeaker plain{};
  // Tags and links show literally; colours ("#r") and faces ("#有钱") stay as typed.
  const std::string text = "<c=255>x<url_text=/,x>#r#有钱#";
  // Each angle bracket gets a "#" in front and the lone "#" at the end is doubled, so it cannot
  // join with what follows.
  const std::string escaped = "#<c=255#>x#<url_text=/,x#>#r#有钱##";
  // The name is treated more strictly than the text: its "#" is doubled although a character
  // follows, while "#r" in the text stays single.
  EXPECT_EQ(FormatUserChat("<a>#1", text, plain, kColours),
            " <c=222>#<a#>##1说: <c=333>" + escaped + "\n");
  EXPECT_EQ(FormatRecordLine("<a>", text, false, plain, kColours), " <c=222>#<a#>说: " + escaped);
  EXPECT_EQ(FormatRecordLine("me", text, true, plain, kColours), " <c=111>我说: " + escaped);
  EXPECT_EQ(FormatOwnEcho(text, plain, kColours), " <c=111>我说: <c=111>" + escaped + "<><>\r\n");
}

}  // namespace
