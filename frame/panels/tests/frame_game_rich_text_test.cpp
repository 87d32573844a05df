/*
 * Feeds markup to the game's rich text box and compares the runs it lays out, written as text with
 * colour, size and style bits, with expected strings. The fixture registers one strip and one
 * image that markup can name, makes boxes with chosen flags and a font size cap, and reads link
 * targets back from the box's nodes. Later tests use the same box directly: style across appends,
 * which targets reach the URL launcher, selection on a focus loss, and a background image checked
 * pixel by pixel.
 */
#include "frame/panels/game_rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/rich_text_fixture.h"
#include "frame/util/markup_escape.h"
#include "platform/fs/path.h"
#include "platform/web/url_opener.h"

namespace {

constexpr uint32_t kPlain = CRichTextBox::kInitialFlags;
constexpr uint32_t kLinks = CRichTextBox::kInitialFlags | RTB_LINKS;

class GameRichTextTest : public RichTextTest {
 protected:
  GameRichTextTest() {
    // Markup names this strip without its first three letters, as "#有钱". An object's run reports
    // its height as the size, so this 8 x 6 strip shows s=6 and the 12 x 10 image shows s=10.
    AddStrip("lmf有钱", 8, 6, 3);
    AddImage("vr系统通知", 12, 10, 0xFF00FF00);
  }

  CGameRichText* Box(uint32_t flags, int max_size = CRichTextBox::kDefaultMaxFontSize) {
    auto* box = MakeBox<CGameRichText>(flags);
    box->SetMaxFontSize(max_size);
    return box;
  }
  // The targets of the box's link elements, in order.
  std::vector<std::string> Targets(const CRichTextBox& box) {
    std::vector<std::string> targets;
    for (const RichTextNode* n = box.Content().GetFirst(); n; n = n->next) {
      if (n->flags & RTN_LINK_START) {
        CLinkElement* link = LinkOf(box, n);
        // A link start without a link element is listed as "none", so it shows up as a wrong
        // target in the comparison.
        targets.push_back(link ? link->GetTarget() : "none");
      }
    }
    return targets;
  }
};

TEST_F(GameRichTextTest, TheGameDialectGivesTheseRunsAndLinks) {
  // Sizes given with s are divided by 15: 240 gives 16. They are held between 1 and max_size. Each
  // tag read while bold is on adds one pixel: 180 with bold gives 12 + 1 = 13, and
  // "<e=b>a<e=b>b<c=255>c" climbs 15, 16, 17 from the default 14.
  const struct {
    const char* markup;
    uint32_t flags;
    int max_size;
    const char* runs;
    // Empty where no link may come out: the box lacks RTB_LINKS, the e=l is not closed by "<>", or
    // another tag stands between the two.
    std::vector<std::string> targets;
  } cases[] = {
      {"a#<b#>c##d#/e", kPlain, 1000, "a<b>c#d/e{c=10101,s=14}", {}},
      {"#12#rred", kPlain, 1000, "#12{c=10101,s=14} red{c=FF,s=14}", {}},
      {"#xy#", kPlain, 1000, "#xy#{c=10101,s=14}", {}},
      {"<s=240>a<size=40>b", kPlain, 1000, "a{c=10101,s=16} b{c=10101,s=40}", {}},
      {"<size=40>a<s=9000>b", kPlain, 30, "ab{c=10101,s=30}", {}},
      {"<s=2000000000>a<s=-2000000000>b", kPlain, 30, "a{c=10101,s=30} b{c=10101,s=1}", {}},
      {"<s=180,c=255,e=b>a", kPlain, 1000, "a{c=FF,s=13,b}", {}},
      {"<c=255,e=b,s=240>a", kPlain, 1000, "a{c=FF,s=17,b}", {}},
      {"<e=b>a<e=b>b<c=255>c",
       kPlain,
       1000,
       "a{c=10101,s=15,b} b{c=10101,s=16,b} c{c=FF,s=17,b}",
       {}},
      {"<e=l>http://a.example/<>!",
       kLinks,
       1000,
       "http://a.example/{c=FF0000,s=14,u,link} !{c=10101,s=14}",
       {"http://a.example/"}},
      {"<c=255,url=l>点这里<>!",
       kLinks,
       1000,
       "点这里{c=FF0000,s=14,u,link} !{c=10101,s=14}",
       {"点这里"}},
      {"<e=l>abc<c=255>d<>", kLinks, 1000, "abc{c=10101,s=14} d{c=FF,s=14}", {}},
      {"<e=l>abc", kLinks, 1000, "abc{c=10101,s=14}", {}},
      {"<e=l>abc<>", kPlain, 1000, "abc{c=10101,s=14}", {}},
      {"<url_text=/vemo/temp\\,临时目录>",
       kLinks,
       1000,
       "临时目录{c=FF0000,s=14,u,link}",
       {"/vemo/temp\\"}},
      {"<url=http://a.example/?c=1&s=2&notify>",
       kLinks,
       1000,
       "http://a.example/?c=1&s=2&notify{c=FF0000,s=14,u,link}",
       {"http://a.example/?c=1&s=2&notify"}},
      {"<notify>a<c=255,notify>b", kPlain, 1000, "ab{c=10101,s=14}", {}},
      {"<face=黑体;c=255>a", kPlain, 1000, "a{c=FF,s=14}", {}},
      {"#有钱#没有x", kPlain, 1000, "<#有钱 8x6>{c=10101,s=6} #没有x{c=10101,s=14}", {}},
      {"<#有钱>", kPlain, 1000, "<#有钱 8x6>{c=10101,s=6}", {}},
      {"<c=255>红<>黑", kPlain, 1000, "红{c=FF,s=14} 黑{c=10101,s=14}", {}},
      {" <z=vr系统通知>", kPlain, 1000, " {c=10101,s=14} <[图片] 12x10>{c=10101,s=10}", {}},
  };
  for (const auto& c : cases) {
    // A fresh box for each case, removed at the end of the turn, so neither text nor style carries
    // over.
    CGameRichText* box = Box(c.flags, c.max_size);
    box->AppendText(c.markup);
    EXPECT_EQ(Runs(*box), c.runs) << c.markup;
    EXPECT_EQ(Targets(*box), c.targets) << c.markup;
    objects_->RemoveObject(box->GetId());
  }
}

// A peer's tags show as typed; the colours ("#r") and faces ("#有钱") a peer types still work.
TEST_F(GameRichTextTest, APeersEscapedLineShowsItsTagsAsTypedAndItsFacesAnimated) {
  CGameRichText* box = Box(kLinks);
  const std::string line = "<c=255><url_text=/,x>#r红#有钱<e=l>y<>\xE1<size=40>";
  // The outer colour tag is added after escaping and so takes effect: 16711680 is 0xFF0000. The
  // lone lead byte \xE1 has no character to complete and comes out as "?".
  box->AppendText(("<c=16711680>" + EscapeMarkup(line, MarkupEscape::kPeerText) + "<>").c_str());
  EXPECT_EQ(Runs(*box),
            "<c=255><url_text=/,x>{c=FF0000,s=14} 红{c=FF,s=14} <#有钱 8x6>{c=FF,s=6} "
            "<e=l>y<>?<size=40>{c=FF,s=14}");
  // The box does accept links, so it is the escaping that keeps url_text and e=l from making one.
  EXPECT_TRUE(Targets(*box).empty());
}

TEST_F(GameRichTextTest, StyleEndsWithItsAppendAndResetFontKeepsTheStyleBits) {
  CGameRichText* box = Box(kPlain);
  box->AppendText("<c=255,e=b,s=480,face=黑体>a");
  box->AppendText("b");
  EXPECT_EQ(Runs(*box), "a{c=FF,s=33,b} b{c=10101,s=14}");
  // Changed between appends, the italic bit lasts into the next one. ResetFont puts colour, size
  // and face back to 0, 12 and 宋体 but leaves the bit, hence the "i" on the last run.
  box->CurrentStyle().flags |= RTN_ITALIC;
  box->ResetFont();
  box->AppendText("c");
  EXPECT_EQ(Runs(*box), "a{c=FF,s=33,b} b{c=10101,s=14} c{c=0,s=12,i}");
  EXPECT_STREQ(box->CurrentStyle().face, "宋体");
}

TEST_F(GameRichTextTest, OnlyFoldersAndWebAddressesOpen) {
  std::vector<std::string> opened;
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  dir_.Write("a.txt", "x");
  CGameRichText* box = Box(kLinks);
  for (const std::string& target :
       {dir_.Dir(), dir_.Dir() + "a.txt", dir_.Dir() + "missing\\", std::string("ftp://a.example/"),
        std::string("http://a.example/x"), std::string("file:///"), std::string("C:\\")}) {
    box->OpenLink(target.c_str());
  }
  // The launcher refers to the local vector, so it has to be taken out before the test returns.
  plat::SetUrlLauncher(nullptr);
  EXPECT_EQ(opened,
            (std::vector<std::string>{plat::FindExisting(dir_.Dir()), "http://a.example/x"}));
}

TEST_F(GameRichTextTest, AFocusLossClearsTheSelection) {
  CGameRichText* box = Box(kPlain | RTB_SELECTABLE);
  box->AppendText("abc");
  box->SelectAll();
  // Without a selection to begin with, the last check would pass whatever the focus loss did.
  ASSERT_TRUE(box->HasSelection());
  box->OnFocusLost();
  EXPECT_FALSE(box->HasSelection());
}

// A 10 x 4 image: columns 0-4 red, 5-6 green, 7-9 blue.
std::string StripedPng() {
  plat::Picture picture;
  picture.width = 10;
  picture.height = 4;
  picture.frame_count = 1;
  picture.layout = plat::PictureLayout::kBgra;
  picture.pixel_bytes = 10 * 4 * 4;
  picture.pixels = std::make_unique<uint8_t[]>(picture.pixel_bytes);
  for (int i = 0; i < 40; ++i) {
    const int x = i % 10;
    const uint32_t c = x < 5 ? 0xFFFF0000 : x < 7 ? 0xFF00FF00 : 0xFF0000FF;
    // Writes the lowest byte first: red, 0xFFFF0000, becomes 00 00 FF FF, that is B, G, R, A.
    for (int b = 0; b < 4; ++b) picture.pixels[i * 4 + b] = static_cast<uint8_t>(c >> (8 * b));
  }
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  return std::string(png.begin(), png.end());
}

TEST_F(GameRichTextTest, ANarrowBackgroundIsDrawnInThreeParts) {
  const std::string png = StripedPng();
  resources_->AddData("stripes.png", png.data(), static_cast<uint32_t>(png.size()));
  CGameRichText* box = Box(kPlain);
  auto* canvas = dynamic_cast<CCanvas*>(box->GetBody());
  ASSERT_NE(canvas, nullptr);
  const ImageInfo info = box->GetImageInfo(nullptr, "stripes", 0);
  ASSERT_NE(info.record, nullptr);
  // The red of a pixel (0xAARRGGBB as B, G, R, A bytes): R, G and B as one letter.
  auto colour = [&](int x, int y) {
    const uint8_t* p = canvas->GetPixels() + (size_t(y) * canvas->GetSurfaceWidth() + x) * 4;
    return p[2] > 128 ? 'R' : p[1] > 128 ? 'G' : p[0] > 128 ? 'B' : '-';
  };
  box->DrawBackgroundImage(info, 0, 0, 40, 4);
  std::string row;
  for (int x = 0; x < 40; ++x) row += colour(x, 1);
  // Four times as wide as the image: columns 0-4 and 5-9 keep their size at the ends, and the 30
  // pixels between them are stretched from the green middle.
  EXPECT_EQ(row, "RRRRR" + std::string(30, 'G') + "GGBBB");
  // Drawn at y 10, below the first drawing's four rows, so row 11 holds nothing but this one.
  // Halving ten columns gives RRGBB, as columns 1, 3, 5, 7 and 9 would.
  box->DrawBackgroundImage(info, 0, 10, 5, 4);
  row.clear();
  for (int x = 0; x < 5; ++x) row += colour(x, 11);
  EXPECT_EQ(row, "RRGBB") << "as wide as the image or narrower: scaled";
}

}  // namespace
