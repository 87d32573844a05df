// Escaping names and peers' texts for the engine's rich-text markup: the escaped bytes of
// each mode, and what a real rich text box makes of them: a name shows as it is and offers
// the box no tag; a peer's text keeps its colours and faces and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/tests/support/rich_text_fixture.h"
#include "frame/util/markup_escape.h"

namespace {

constexpr MarkupEscape kName = MarkupEscape::kName;
constexpr MarkupEscape kPeer = MarkupEscape::kPeerText;
const std::string kPlainStyle = "{c=10101,s=14}";

TEST(MarkupEscapeTest, EachModeEscapesItsBytes) {
  struct Case {
    const char* text;
    MarkupEscape mode;
    const char* escaped;
  };
  const Case cases[] = {
      {"", kName, ""},
      {"张三[二]", kName, "张三[二]"},
      {"<c=255>红", kName, "#<c=255#>红"},
      {"#R红#", kName, "##R红##"},
      {"#微笑", kName, "##微笑"},
      {"<url_text=http://a.example/,点>", kName, "#<url_text=http://a.example/,点#>"},
      {"#R红#b蓝", kPeer, "#R红#b蓝"},  // colours stay
      {"#微笑", kPeer, "#微笑"},        // a face stays
      {"#12", kPeer, "#12"},
      {"<c=255>x", kPeer, "#<c=255#>x"},
      {"##", kPeer, "####"},
      {"#/", kPeer, "##/"},
      {"#<", kPeer, "###<"},
      {"#>", kPeer, "###>"},
      {"满50#", kPeer, "满50##"},  // a last '#' would join the markup after the text
      // A lead byte without its trail byte would swallow the next byte.
      {"\xE1<size=40>", kPeer, "?#<size=40#>"},
      {"\xE1#<", kName, "?###<"},
      {"a\xB0", kName, "a?"},
      {"\xFF\xFF", kPeer, "??"},
      {"\x81\x40\x81\x7F", kPeer, "\x81\x40?\x7F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeMarkup(c.text, c.mode), c.escaped) << c.text;
  }
}

// A box that keeps every tag offered to its style and object hooks.
class TagRecordingBox : public CRichTextBox {
 public:
  int ParseStyleTag(std::string_view tag) override {
    tags.emplace_back(tag);
    return CRichTextBox::ParseStyleTag(tag);
  }
  int ParseObjectTag(std::string_view tag) override {
    tags.emplace_back(tag);
    return CRichTextBox::ParseObjectTag(tag);
  }
  std::vector<std::string> tags;
};

class MarkupEscapeBoxTest : public RichTextTest {
 protected:
  MarkupEscapeBoxTest() { AddImage("pic", 12, 10, 0xFF00FF00); }

  // The box's runs and the tags its hooks were offered for the markup.
  std::pair<std::string, std::vector<std::string>> Show(const std::string& markup) {
    auto* box = MakeBox<TagRecordingBox>(CRichTextBox::kInitialFlags | RTB_LINKS);
    box->AppendText(markup.c_str());
    std::pair<std::string, std::vector<std::string>> shown{Runs(*box), box->tags};
    objects_->RemoveObject(box->GetId());
    return shown;
  }
};

TEST_F(MarkupEscapeBoxTest, ANameShowsAsItIsAndOpensNoTag) {
  const char* names[] = {"<c=255>红",   "#R",    "a<>b", "<url_text=http://a.example/,点>",
                         "<z=pic>",     "#微笑", "x#",   "##/<>#",
                         "#12 #<e=b>#", "<",     ">"};
  for (const char* name : names) {
    const auto [runs, tags] = Show(EscapeMarkup(name, kName));
    EXPECT_EQ(runs, name + kPlainStyle) << name;
    EXPECT_EQ(tags, std::vector<std::string>{}) << name;
  }
  // Markup written after the name still works.
  const auto [runs, tags] = Show(EscapeMarkup("x#", kName) + "<c=255>y");
  EXPECT_EQ(runs, "x#" + kPlainStyle + " y{c=FF,s=14}");
  EXPECT_EQ(tags, std::vector<std::string>{"c=255"});
}

TEST_F(MarkupEscapeBoxTest, APeersTextKeepsColoursAndFacesOnly) {
  struct Case {
    const char* text;
    const char* runs;
    std::vector<std::string> tags;
  };
  const std::vector<Case> cases = {
      {"#R红<c=255>蓝#", "红<c=255>蓝#{c=FF,s=14}", {"#R"}},
      {"#微笑好", "#微笑好{c=10101,s=14}", {"#微笑"}},  // offered to the face hook
      {"#<c=255>x", "#<c=255>x{c=10101,s=14}", {}},
      {"<z=pic>#/", "<z=pic>#/{c=10101,s=14}", {}},
      {"<url_btn=help,pic>", "<url_btn=help,pic>{c=10101,s=14}", {}},
      {"\xE1#<size=40>x\xB0", "?#<size=40>x?{c=10101,s=14}", {}},
  };
  for (const Case& c : cases) {
    // The chat line's markup around the text: the text cannot reach into it.
    const auto [runs, tags] = Show(EscapeMarkup(c.text, kPeer) + "<>");
    EXPECT_EQ(runs, c.runs) << c.text;
    EXPECT_EQ(tags, c.tags) << c.text;
  }
}

}  // namespace
