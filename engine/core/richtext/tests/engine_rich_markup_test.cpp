/*
 * Feeds markup strings to a rich text box and compares the nodes it builds, written out as runs of
 * equal style. The first test is a table of tags and malformed input; the others follow what a tag
 * leaves behind, such as faces, frames, link elements and hook calls. Elements created by tags
 * belong to the box's nodes, so trimming a line, clearing or removing the box must destroy them.
 * Which tags are recognised depends on the style flags given when the box is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/image_sprite.h"
#include "engine/tests/support/rich_text_fixture.h"

namespace {

constexpr uint32_t kPlain = CRichTextBox::kInitialFlags;
constexpr uint32_t kLinks = CRichTextBox::kInitialFlags | RTB_LINKS;

// In the expected runs c is the colour in hex, s the size, and b, u, i, link and button are marks.
// A "|" is a line break, and an object shows as its copy text and size in angle brackets.
// Neighbours with equal style merge into one run.
struct MarkupCase {
  const char* markup;
  uint32_t flags;
  const char* runs;
};

class RichMarkupTest : public RichTextTest {
 protected:
  RichMarkupTest() {
    // The sizes return in the expected runs, for example 16x9 for a button made from "btn_Help".
    AddImage("pic", 12, 10, 0xFF00FF00);
    AddStrip("anim", 8, 6, 3);
    AddStrip("btn_Help", 16, 9, 4);
  }
};

// A tag that is not understood or lacks a required item stays as plain text, as "<z=>x" does. A
// well-formed tag whose image cannot be found vanishes instead, so "<z=missing>x" leaves just "x".
TEST_F(RichMarkupTest, TextStyleTagsAndObjectsBecomeStyledRuns) {
  // Colours are stored with red in the low byte: "<c=255>" is decimal and gives FF, while
  // "<color=0000FF>" is RRGGBB and gives FF0000. Sizes are clamped to 1..1000, so 2000 becomes
  // 1000, and both 0 and -4 become 1, which merges y and z into one run. When one tag sets the
  // colour twice, the later value wins.
  const MarkupCase cases[] = {
      {"a##b#/c#<d#>e", kPlain, "a#b/c<d>e{c=10101,s=14}"},
      {"#12 #x #", kPlain, "#12 #x #{c=10101,s=14}"},
      {"#Rred#kblack", kPlain, "red{c=FF,s=14} black{c=0,s=14}"},
      {"<>a", kPlain, "a{c=10101,s=14}"},
      {"<c=255>red<>back", kPlain, "red{c=FF,s=14} back{c=10101,s=14}"},
      {"<c=255><e=b>x<>y", kPlain, "x{c=FF,s=14,b} y{c=10101,s=14}"},
      {"<e=u,e=i>x", kPlain, "x{c=10101,s=14,u,i}"},
      {"a<bc", kPlain, "a<bc{c=10101,s=14}"},
      {"<word> x", kPlain, "<word> x{c=10101,s=14}"},
      {"<color=00FF00>g<color=0000FF>b", kPlain, "g{c=FF00,s=14} b{c=FF0000,s=14}"},
      {"<c=255,color=00FF00>g", kPlain, "g{c=FF00,s=14}"},
      {"<size=2000>x<size=0>y<size=-4>z<size=20>w", kPlain,
       "x{c=10101,s=1000} yz{c=10101,s=1} w{c=10101,s=20}"},
      {"<c=255,e=b,s=240>x", kPlain, "x{c=FF,s=14,b}"},
      {"<notify>x", kPlain, "x{c=10101,s=14}"},
      {"ab\xB0", kPlain, "ab{c=10101,s=14}"},  // a lead byte without its trail byte
      {"<c=\xB0", kPlain, "<c={c=10101,s=14}"},
      {"a\r\nb\rc", kPlain, "a|bc{c=10101,s=14}"},
      {"<z=pic>", kPlain, "<[图片] 12x10>{c=10101,s=10}"},
      {"<z=pic,0,30,20>", kPlain, "<[图片] 30x20>{c=10101,s=20}"},
      {"<z=missing>x", kPlain, "x{c=10101,s=14}"},
      {"<z=>x", kPlain, "<z=>x{c=10101,s=14}"},
      {"<m=anim>", kPlain, "<[图片] 8x6>{c=10101,s=6}"},
      {"<url_text=http://a.example/,点这里>!", kLinks,
       "点这里{c=FF0000,s=14,u,link} !{c=10101,s=14}"},
      {"<url_text=http://a.example/,点这里>!", kPlain, "点这里!{c=10101,s=14}"},
      {"<url_text=only>", kLinks, "<url_text=only>{c=10101,s=14}"},
      {"<c=255><url=http://a.example/;more>x", kLinks,
       "http://a.example/{c=FF0000,s=14,u,link} x{c=FF,s=14}"},
      {"<url_btn=help,btn_Help>", kLinks, "<help 16x9>{c=10101,s=9,button}"},
      {"<url_btn=help,btn_Help>", kPlain, "<url_btn=help,btn_Help>{c=10101,s=14}"},
      {"<url_btn=help>", kLinks, "<url_btn=help>{c=10101,s=14}"},
      {" <z=pic> <c=255>甲<>存入<c=255>9<>两\r\n", kPlain,
       " {c=10101,s=14} <[图片] 12x10>{c=10101,s=10}  {c=10101,s=14} 甲{c=FF,s=14} "
       "存入{c=10101,s=14} 9{c=FF,s=14} 两|{c=10101,s=14}"},
  };
  // Each case gets a fresh box, because nodes of an earlier case would show up in the runs and the
  // flags differ.
  for (const MarkupCase& c : cases) {
    CRichTextBox* box = MakeBox(c.flags);
    box->AppendText(c.markup);
    EXPECT_EQ(Runs(*box), c.runs) << c.markup;
    objects_->RemoveObject(box->GetId());
  }
}

TEST_F(RichMarkupTest, StyleNeverOutlivesOneAppend) {
  CRichTextBox* box = MakeBox();
  // The tag stands at the very end, so its style is still open when the call returns; the "b" of
  // the next call must not pick it up.
  box->AppendText("a<c=255,e=b,size=20>");
  box->AppendText("b");
  EXPECT_EQ(Runs(*box), "ab{c=10101,s=14}");
  // Empty text returns 0 and adds no node, so the count stays at the two characters.
  EXPECT_EQ(box->AppendText(""), 0);
  EXPECT_EQ(box->GetNodeCount(), 2);
  EXPECT_EQ(box->AppendTextAndFree(MakePayload("<c=255>c")), 1);
  EXPECT_EQ(Runs(*box), "ab{c=10101,s=14} c{c=FF,s=14}");
}

TEST_F(RichMarkupTest, APictureShowsTheFrameItsTagNames) {
  CRichTextBox* box = MakeBox();
  // The second item of the tag picks the frame; without it the picture starts at frame 0.
  box->AppendText("<z=anim,2><z=anim>");
  std::vector<int> frames;
  for (const RichTextNode* n = box->Content().GetFirst(); n; n = n->next) {
    // The node leads to its element, and the element's client id to the sprite that holds the
    // frame.
    const auto* picture =
        static_cast<CImageSprite*>(objects_->FindObject(ElementOf(*n)->GetClientId()));
    frames.push_back(picture->GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 0}));
}

TEST_F(RichMarkupTest, FacesComeFromTheFaceTable) {
  CRichTextBox* box = MakeBox();
  // The default face has index 0 and the first new name gets 1. A name ends at the semicolon, so
  // "Courier;x" is entered as "Courier".
  box->AppendText("a<face=黑体>b<face=Courier;x>c");
  const CRichContent& c = box->Content();
  EXPECT_EQ(c.NodeAt(0)->face, 0);
  EXPECT_EQ(c.NodeAt(1)->face, 1);
  EXPECT_STREQ(c.GetFaceName(c.NodeAt(2)->face), "Courier");
}

TEST_F(RichMarkupTest, LinkTextCarriesItsElementWithTargetAndOwner) {
  AddImage("tip", 20, 20, 0xFF0000FF);
  CRichTextBox* box = MakeBox(kLinks);
  // The items are target, shown text and hover picture. The target itself contains "=" and
  // "notify", which mean something elsewhere in a tag, and must come through whole.
  box->AppendText("<url_text=http://a.example/?c=1&notify,看这里,tip>");
  const RichTextNode* first = box->Content().NodeAt(0);
  // Three characters make three nodes, so index 2 is the last one and carries the end mark.
  const RichTextNode* last = box->Content().NodeAt(2);
  EXPECT_TRUE(first->flags & RTN_LINK_START);
  EXPECT_TRUE(last->flags & RTN_LINK_END);
  CLinkElement* link = LinkOf(*box, first);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetTarget(), "http://a.example/?c=1&notify");
  EXPECT_EQ(link->GetOwnerId(), box->GetId());
  EXPECT_NE(link->GetHoverPictureId(), 0);

  // Both ids are read first, since the link pointer dangles after Clear.
  const int link_id = link->GetId();
  const int picture_id = link->GetHoverPictureId();
  box->Clear();
  EXPECT_EQ(objects_->FindObject(link_id), nullptr);
  EXPECT_EQ(objects_->FindObject(picture_id), nullptr) << "the hover picture goes with it";
}

TEST_F(RichMarkupTest, ElementsGoWithTheirNodes) {
  CRichTextBox* box = MakeBox(kLinks);
  // With a limit of one line, the next finished line pushes out the line holding the picture and
  // the link.
  box->SetMaxLines(1);
  box->AppendText("<z=pic><url_text=t,x>\r\n");
  // For an object node, code holds the element's id instead of a character; a link's id has to be
  // looked up from its text node.
  const int picture = static_cast<int>(box->Content().NodeAt(0)->code);
  const int link = box->Content().FindLinkElementId(box->Content().NodeAt(1));
  ASSERT_NE(objects_->FindObject(picture), nullptr);
  ASSERT_NE(objects_->FindObject(link), nullptr);
  box->AppendText("next\r\n");
  EXPECT_EQ(objects_->FindObject(picture), nullptr);
  EXPECT_EQ(objects_->FindObject(link), nullptr);

  box->AppendText("<z=pic>\r\n");
  // Node 0 is the picture because the line "next" has been trimmed in turn.
  const int last = static_cast<int>(box->Content().NodeAt(0)->code);
  ASSERT_NE(objects_->FindObject(last), nullptr);
  objects_->RemoveObject(box->GetId());
  EXPECT_EQ(objects_->FindObject(last), nullptr) << "and with the box";
}

TEST_F(RichMarkupTest, AnElementRemovedWithoutDestroyStaysWithTheCaller) {
  CRichTextBox* box = MakeBox();
  box->AppendText("<z=pic>");
  const int picture = static_cast<int>(box->Content().NodeAt(0)->code);
  // The 0 takes the node out but leaves the element alive; from then on the box's own removal no
  // longer reaches it.
  box->RemoveObject(picture, 0);
  EXPECT_EQ(box->GetNodeCount(), 0);
  objects_->RemoveObject(box->GetId());
  EXPECT_NE(objects_->FindObject(picture), nullptr);
}

// A box whose hook records the "url_load=" calls.
class LoadingBox : public CRichTextBox {
 public:
  // The items arrive swapped: "a,b,TRUE,x" is logged as "b|a|1|x". Left-out items come as flag 0
  // and a null item3, hence the check before it is appended.
  int LoadUrlObject(const char* item1, const char* item0, int flag, const char* item3) override {
    loads.push_back(std::string(item1) + "|" + item0 + "|" + std::to_string(flag) + "|" +
                    (item3 ? item3 : "none"));
    return result;
  }
  std::vector<std::string> loads;
  // A result of 0 tells the parser that the tag was not handled, and it then stays in the text.
  int result = 1;
};

TEST_F(RichMarkupTest, UrlLoadGoesToTheHookOnlyWhenAsked) {
  auto* box = MakeBox<LoadingBox>(kPlain | RTB_URL_LOAD);
  // The third tag has one item where two are needed, so it does not reach the hook and remains as
  // text.
  box->AppendText("<url_load=a,b,TRUE,x><url_load=c,d><url_load=e>");
  EXPECT_EQ(box->loads, (std::vector<std::string>{"b|a|1|x", "d|c|0|none"}));
  EXPECT_EQ(Runs(*box), "<url_load=e>{c=10101,s=14}");

  box->result = 0;
  box->Clear();
  box->AppendText("<c=255,url_load=a,b>x");
  // The hook's answer decides; the colour set before it stays.
  EXPECT_EQ(Runs(*box), "<c=255,url_load=a,b>x{c=FF,s=14}");

  auto* plain = MakeBox<LoadingBox>(kPlain);
  plain->AppendText("<url_load=a,b>");
  // Without RTB_URL_LOAD the hook is not asked, even for a tag with enough items.
  EXPECT_TRUE(plain->loads.empty());
}

// A box with the "#" + four-byte face codes of the game's dialect.
class FaceBox : public CRichTextBox {
 public:
  // Returning 1 consumes the tag, so it leaves no text. Anything else must go to the base class,
  // or pictures and other object tags would stop working in this box.
  int ParseObjectTag(std::string_view tag) override {
    if (tag.size() == 5 && tag[0] == '#') {
      // The view points into the text being parsed, so the code is copied, without its "#".
      codes.emplace_back(tag.substr(1));
      return 1;
    }
    return CRichTextBox::ParseObjectTag(tag);
  }
  std::vector<std::string> codes;
};

TEST_F(RichMarkupTest, HashCodesOfFiveBytesGoToTheObjectHook) {
  auto* box = MakeBox<FaceBox>();
  // A Chinese character takes two bytes here, so "#" and two of them make the five bytes of a
  // code, while "#中" has just three.
  box->AppendText("a#微笑b#中");
  EXPECT_EQ(box->codes, std::vector<std::string>{"微笑"});
  EXPECT_EQ(Runs(*box), "ab#中{c=10101,s=14}") << "fewer than five bytes left: plain";
}

}  // namespace
