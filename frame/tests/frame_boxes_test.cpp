// The system message boxes on a real engine with the frame skin as the build packs it, on a
// fake clock: their sizes and the places of their parts, how each kind answers (buttons,
// close button, countdown, link), the request and input boxes, and how the frame stacks and
// slides them, and the composed boxes against their goldens. To regenerate the goldens after
// a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_boxes_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/boxes/box_messages.h"
#include "frame/boxes/input_message_box.h"
#include "frame/boxes/request_boxes.h"
#include "frame/boxes/system_message_box.h"
#include "frame/gameframe/game_frame.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/util/markup_escape.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/web/url_opener.h"

namespace {

// The sink gives message types back as text, so these numbers appear as "7001" and "7002" in the
// expected results.
constexpr int32_t kOk = 7001;
constexpr int32_t kCancel = 7002;

// Signs without asking a hall.
class SigningApp : public TestApp {
 public:
  // The mark is appended as it is, even behind an address that already has a query, so a test can
  // tell from the text whether signing was asked for.
  std::string MakeSignedUrl(const char* url, int sign) override {
    return sign ? std::string(url) + "?signed" : url;
  }
};

// The frame, keeping the messages it gets.
class BoxFrame : public CGameFrame {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    // Kept before the frame acts on it, so the record holds a message even if handling it closes
    // something.
    got.push_back(msg);
    return CGameFrame::OnMessage(msg);
  }
  using CGameFrame::GetMatchQuitBoard;
  std::vector<ObjectMessage> got;
};

class BoxTest : public WidgetTest {
 protected:
  BoxTest() {
    const std::string package = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/frame.lmr");
    // A check that goes on after failing, since the fatal kind returns from the function and
    // cannot be used in a constructor.
    EXPECT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
    AddSolidImage("face32", 32, 32, {0xFFC04020, 0xFF2040C0});
    frame_ = Make<BoxFrame>();
    // Lets the application pass its frame calls on to this frame.
    app_.frame = frame_;
  }
  // The link test installs a launcher that refers to its own local variables, so it must be gone
  // before another test could open a link.
  ~BoxTest() override { plat::SetUrlLauncher(nullptr); }

  ObjectMessage Ok() const { return MakeObjectMessage(sink_->GetId(), kOk); }
  ObjectMessage Cancel() const { return MakeObjectMessage(sink_->GetId(), kCancel); }

  // Boxes are handed to the frame and not deleted by the tests. An answered box is removed at a
  // later update, so a test that goes on past the answer keeps the id and not the pointer.
  template <typename Box = CSystemMessageBox>
  Box* NewBox() {
    auto* box = new Box;
    frame_->AddObject(box);
    return box;
  }
  CSystemMessageBox* ShowBox(int seconds, int flags, const char* face = "face32",
                             bool messages = true) {
    CSystemMessageBox* box = NewBox();
    // These are locals, gone when the caller presses a button, so the box has to keep copies of
    // the messages and not the pointers.
    const ObjectMessage ok = Ok(), cancel = Cancel();
    box->Show("请稍候", messages ? &ok : nullptr, messages ? &cancel : nullptr, seconds, flags,
              face, nullptr, nullptr);
    // The call with arguments fills and sizes the box; this one, without any, makes it visible.
    box->Show();
    box->Redraw();
    return box;
  }
  // After the object module's next update, which removes answered boxes.
  bool Exists(int id) {
    // Answering only marks a box for removal, so the clock has to move on before looking for it.
    Run(100);
    return objects_->FindObject(id) != nullptr;
  }

  SigningApp app_;
  BoxFrame* frame_ = nullptr;
};

TEST_F(BoxTest, TheBoxSizesItselfFromTheFontSizeFaceAndButtons) {
  // Text area 17 fs x 4 fs for a short text; margin 1.5 fs, gap fs; the button 64 x 24; the
  // frame adds 6 pixels at the sides and bottom and its 26-pixel title strip.
  struct Case {
    int fs, flags;
    const char* face;
    int content_w, content_h;
  } cases[] = {
      {14, 0, "", 238 + 21 + 21, 24 + 28 + 56 + 14},
      {14, BOXF_TWO_BUTTONS, "", 280, 122},
      {14, BOXF_FACE, "face32", 238 + 10 + 32 + 21, 122},
      {14, BOXF_FACE, "", 280, 122},  // no face image: no face width
      {12, 0, "", 204 + 18 + 18, 24 + 24 + 48 + 12},
      {12, BOXF_TWO_BUTTONS | BOXF_FACE, "face32", 204 + 9 + 32 + 18, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fs " << c.fs << " flags " << c.flags << " " << c.face);
    // Set before the box is shown, because the box takes its measures from the font size at that
    // time.
    facade_->SetIntValue(CORECFG_TEXT_FONT_SIZE, c.fs);
    CSystemMessageBox* box = ShowBox(0, c.flags, c.face);
    const RECT content = box->GetContentRect();
    // At font size 14 the margin is 21 and the text 17 x 14 = 238, so 238 + 21 + 21 = 280. With a
    // face the left side takes half a margin, 21 / 2 = 10 in whole numbers, and the picture's 32,
    // giving 301.
    EXPECT_EQ(RectWidth(content), c.content_w);
    EXPECT_EQ(RectHeight(content), c.content_h);
    EXPECT_EQ(box->GetFrameCanvas()->GetSurfaceWidth(), c.content_w + 12);
    EXPECT_EQ(box->GetFrameCanvas()->GetSurfaceHeight(), c.content_h + 32);

    const double cl = box->GetFrameCanvas()->GetLeft() + content.left;
    const double ct = box->GetFrameCanvas()->GetTop() + content.top;
    // Taken from the box and not from the flags, since a box with the face flag but no picture has
    // width 0 here.
    const int face_w = box->GetFaceWidth(), margin = c.fs * 3 / 2;
    CCanvas* text = box->GetTextCanvas();
    EXPECT_DOUBLE_EQ(text->GetLeft(), cl + face_w + margin);
    EXPECT_DOUBLE_EQ(text->GetTop(), ct + c.fs);
    EXPECT_EQ(text->GetSurfaceWidth(), 17 * c.fs);
    // The middle of the button row: gap, text, gap and half the button's 24 pixels. At font size
    // 14 that is 14 + 56 + 14 + 12 = 96, which leaves 12 + 14 below it in the content height of
    // 122.
    const double row = ct + c.fs + 4 * c.fs + c.fs + 12;
    // An object's X and Y are its middle, so two buttons stand 10 pixels to either side of this
    // line and a single one stands on it.
    const double centre = box->GetFrameCanvas()->GetX();
    CImageButton* ok = box->GetOkButton();
    EXPECT_DOUBLE_EQ(ok->GetY(), row);
    if (c.flags & BOXF_TWO_BUTTONS) {
      EXPECT_DOUBLE_EQ(ok->GetRight(), centre - 10);
      EXPECT_DOUBLE_EQ(box->GetCancelButton()->GetLeft(), centre + 10);
    } else {
      EXPECT_DOUBLE_EQ(ok->GetX(), centre);
      EXPECT_EQ(box->GetCancelButton(), nullptr);
    }
    CImageButton* close = box->GetCloseButton();
    EXPECT_DOUBLE_EQ(close->GetRight(), box->GetFrameCanvas()->GetRight() - 7);
    EXPECT_DOUBLE_EQ(close->GetTop(), box->GetFrameCanvas()->GetTop() + 1);
    // The small step keeps the close button in front of its own box while staying far below the
    // distance between two stacked boxes.
    EXPECT_NEAR(close->GetZ(), box->GetZ() + 0.02, 1e-9);
    if (face_w > 0) {
      EXPECT_DOUBLE_EQ(box->GetFace()->GetLeft(), cl + margin / 2);
      EXPECT_DOUBLE_EQ(box->GetFace()->GetTop(), ct + c.fs);
    } else {
      EXPECT_EQ(box->GetFace(), nullptr);
    }
  }
}

TEST_F(BoxTest, AWrappedTextMakesTheTextAreaTaller) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "这一行字很长很长很长很长很长很长很长。";
  CSystemMessageBox* box = NewBox();
  box->Show(text.c_str(), nullptr, nullptr, 0, 0, "", nullptr, nullptr);
  // Four lines of 14 pixels are the least height; longer text raises it, and the canvas must grow
  // with it or the last lines would be cut off.
  EXPECT_GT(box->GetTextHeight(), 4 * 14);
  EXPECT_EQ(box->GetTextCanvas()->GetSurfaceHeight(), box->GetTextHeight());
}

TEST_F(BoxTest, EachWayOfClosingSendsItsMessageOnceAndRemovesTheBox) {
  struct Case {
    const char* what;
    int flags;
    bool messages;
    // A pointer to the getter, so that each row can name the button it presses. The close button
    // stands for cancel when there is a cancel button and for OK when there is not.
    CImageButton* (CSystemMessageBox::*button)() const;
    std::string sent;
  } cases[] = {
      {"OK", BOXF_TWO_BUTTONS, true, &CSystemMessageBox::GetOkButton, "7001"},
      {"cancel", BOXF_TWO_BUTTONS, true, &CSystemMessageBox::GetCancelButton, "7002"},
      {"close of two buttons", BOXF_TWO_BUTTONS, true, &CSystemMessageBox::GetCloseButton, "7002"},
      {"close of one button", 0, true, &CSystemMessageBox::GetCloseButton, "7001"},
      {"OK without messages", BOXF_TWO_BUTTONS, false, &CSystemMessageBox::GetOkButton, ""},
      {"cancel without messages", BOXF_TWO_BUTTONS, false, &CSystemMessageBox::GetCancelButton, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSystemMessageBox* box = ShowBox(0, c.flags, "", c.messages);
    // Read now because the pointer may no longer be valid once the answered box is removed.
    // Between the two clicks it still is, as removal waits for the next update.
    const int id = box->GetId();
    (box->*c.button)()->Click();
    (box->*c.button)()->Click();  // the box is answered: a second press sends nothing
    EXPECT_EQ(sink_->TakeTypes(), c.sent);
    EXPECT_FALSE(Exists(id));
  }
}

TEST_F(BoxTest, TheCountdownAnswersAfterItsSecondsWithTheFlagsAnswer) {
  struct Case {
    int seconds, flags;
    std::string sent;
  } cases[] = {{2, 0, "7001"}, {2, BOXF_TIMEOUT_CANCELS, "7002"}, {12, BOXF_TWO_BUTTONS, "7001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    CSystemMessageBox* box = ShowBox(c.seconds, c.flags, "");
    const int id = box->GetId();
    CCanvas* digits = box->GetDigitsCanvas();
    ASSERT_NE(digits, nullptr);
    // Half the font size for each digit: 7 pixels for "2" and 14 for "12". The width comes from
    // the starting number, so it has room for the longest value.
    EXPECT_EQ(digits->GetSurfaceWidth(), 14 * int(std::to_string(c.seconds).size()) / 2);
    EXPECT_EQ(digits->GetSurfaceHeight(), 14);
    EXPECT_DOUBLE_EQ(digits->GetX(), box->GetTextCanvas()->GetRight() - digits->GetSurfaceWidth());
    EXPECT_DOUBLE_EQ(digits->GetY(), box->GetOkButton()->GetY());
    // After 2.5 seconds a 2-second box has reached 0 but has not answered. The answer falls a full
    // second after 0 is reached, so the box is still there for the next check.
    Run(c.seconds * 1000 + 500);
    EXPECT_EQ(box->GetCountdown(), 0);
    EXPECT_EQ(sink_->TakeTypes(), "") << "0 still shows";
    Run(1000);
    EXPECT_EQ(sink_->TakeTypes(), c.sent);
    EXPECT_FALSE(Exists(id));
  }
}

TEST_F(BoxTest, WithoutSecondsNoDigitsShowAndTheBoxStays) {
  // The flag chooses the answer when time runs out, and with 0 seconds no time is running, so it
  // has no effect.
  CSystemMessageBox* box = ShowBox(0, BOXF_TIMEOUT_CANCELS, "");
  EXPECT_EQ(box->GetDigitsCanvas(), nullptr);
  Run(10000);
  EXPECT_TRUE(Exists(box->GetId()));
  EXPECT_EQ(sink_->TakeTypes(), "");
}

TEST_F(BoxTest, ALinkOpensBeforeOkIsSentAndSignsOnlyTheOwnWebHost) {
  plat::CopyField(app_.Room().webHost, sizeof app_.Room().webHost, "www.vemo.example");
  std::vector<std::string> opened;
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    // If the sink already has a message when the link opens, the mark spoils the text, which is
    // how the order of opening before answering is tested.
    opened.push_back(argv.back() + (sink_->got.empty() ? "" : " after OK"));
    return true;
  });
  // The host is compared without regard to case and port, but it must match as a whole: a longer
  // name that starts the same opens unsigned. A value of 0 switches signing off, and a link that
  // is not a web address does not open.
  struct Case {
    const char* link;
    int value;
    bool ok;
    std::vector<std::string> opened;
  } cases[] = {
      {"http://www.vemo.example/match?id=3",
       1,
       true,
       {"http://www.vemo.example/match?id=3?signed"}},
      {"http://WWW.vemo.example:8080/x", 1, true, {"http://WWW.vemo.example:8080/x?signed"}},
      {"http://www.vemo.example/x", 0, true, {"http://www.vemo.example/x"}},
      {"https://elsewhere.example/x", 1, true, {"https://elsewhere.example/x"}},
      {"http://www.vemo.example.evil/x", 1, true, {"http://www.vemo.example.evil/x"}},
      {"file:///etc/passwd", 1, true, {}},
      {"http://www.vemo.example/x", 1, false, {}},  // cancel opens nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    opened.clear();
    CSystemMessageBox* box = NewBox();
    // The link is set before the box is shown and filled, and it belongs to OK alone.
    box->SetLink(c.link, c.value);
    const ObjectMessage ok = Ok(), cancel = Cancel();
    box->Show("比赛结束", &ok, &cancel, 0, BOXF_TWO_BUTTONS, "", "查看成绩", "退出");
    (c.ok ? box->GetOkButton() : box->GetCancelButton())->Click();
    EXPECT_EQ(opened, c.opened);
    // The answer is sent whether or not the link was opened, so a refused link does not hold the
    // box up.
    EXPECT_EQ(sink_->TakeTypes(), c.ok ? "7001" : "7002");
  }
}

TEST_F(BoxTest, TheRequestBoxesDrawOnTheNoticeFrameAndOnlyTheExitRequestTimesOut) {
  const ObjectMessage ok = Ok(), cancel = Cancel();
  auto* view = NewBox<CViewCardsRequestBox>();
  view->Show("一个很长很长的名字abc", "face32", ok, cancel);
  auto* exit = NewBox<CExitRequestBox>();
  exit->Show("玩家", "家里有事", "face32", ok, cancel, 30);
  const int exit_id = exit->GetId();
  // The exit request box is a kind of view-cards request box, so one loop checks what they share.
  for (CViewCardsRequestBox* box :
       {static_cast<CViewCardsRequestBox*>(view), static_cast<CViewCardsRequestBox*>(exit)}) {
    EXPECT_EQ(box->GetBoxFlags(), 21);
    // The exit request does count its 30 seconds, but without showing them.
    EXPECT_EQ(box->GetDigitsCanvas(), nullptr);
    ASSERT_NE(box->GetFaceBacking(), nullptr);
    EXPECT_DOUBLE_EQ(box->GetFaceBacking()->GetX(), box->GetFace()->GetX());
    // The backing lies behind the picture with the same middle; in front, it would hide the face.
    EXPECT_LT(box->GetFaceBacking()->GetZ(), box->GetFace()->GetZ());
    // 10 pixels of strip and the usual 6 at the bottom, where the ordinary frame takes 26 + 6 =
    // 32.
    EXPECT_EQ(box->GetFrameCanvas()->GetSurfaceHeight() - RectHeight(box->GetContentRect()), 16)
        << "the notice frame's strip is 10 pixels";
  }
  // 20 name bytes: 14 x max(12, 30 / 2) wide, 2 fs high; the exit request's four-byte name
  // gives the 12-font-size minimum and its reason one more line.
  EXPECT_EQ(view->GetTextWidth(), 14 * 15);
  EXPECT_EQ(view->GetTextHeight(), 28);
  EXPECT_EQ(exit->GetTextWidth(), 14 * 12);
  EXPECT_EQ(exit->GetTextHeight(), 28 + 14);
  // The rule under the name: two lines of the two colours.
  CCanvas* text = view->GetTextCanvas();
  // The mask drops the alpha byte, so only the colour is compared.
  EXPECT_EQ(text->GetPixel(3, 19) & 0xFFFFFF, CViewCardsRequestBox::kRuleDark);
  EXPECT_EQ(text->GetPixel(3, 20) & 0xFFFFFF, CViewCardsRequestBox::kRuleLight);

  // The unseen countdown keeps the same timing as a shown one: nothing at 30.5 seconds, the answer
  // within the next second.
  Run(30500);
  EXPECT_EQ(sink_->TakeTypes(), "");
  Run(1000);
  EXPECT_EQ(sink_->TakeTypes(), "7002") << "the exit request refuses at its end";
  EXPECT_FALSE(Exists(exit_id));
  Run(60000);
  EXPECT_TRUE(Exists(view->GetId())) << "the view-cards request never times out";
  EXPECT_EQ(sink_->TakeTypes(), "");
}

TEST_F(BoxTest, ANameOrReasonWithTagsShowsAsTyped) {
  const ObjectMessage ok = Ok(), cancel = Cancel();
  // Drawn as if typed with the full-width bracket: a tag would take no width and make the
  // reason's line 60 pixels high.
  auto* plain = NewBox<CExitRequestBox>();
  plain->Show("＜size=40>abcdefghijkl", "＜size=60>", "", ok, cancel, 0);
  auto* tagged = NewBox<CExitRequestBox>();
  tagged->Show("<size=40>abcdefghijkl", "<size=60>", "", ok, cancel, 0);
  EXPECT_EQ(tagged->GetTextWidth(), plain->GetTextWidth());
  EXPECT_EQ(tagged->GetTextHeight(), plain->GetTextHeight());
  // Two lines for the name and one for the reason. A size tag that took effect would make this
  // larger.
  EXPECT_EQ(tagged->GetTextHeight(), 3 * 14);
  // Replacing the opening bracket is enough to stop a tag, so the closing ones stay as typed.
  EXPECT_EQ(EscapeTextTags("<c=255>a>"), "＜c=255>a>");
}

TEST_F(BoxTest, TheInputBoxCancelsOnCloseAndHandsTheTypedTextToOk) {
  for (const bool press_ok : {false, true}) {
    SCOPED_TRACE(press_ok);
    auto* box = NewBox<CInputMessageBox>();
    const ObjectMessage ok = Ok(), cancel = Cancel();
    box->Show("请输入理由", &ok, &cancel, 3);
    // The limit counts bytes. Each of these characters takes two, so of the five appended below
    // the first three fit into 6.
    box->SetMaxInputLength(6);
    EXPECT_EQ(box->GetBoxFlags(), 5);
    CEditBox* edit = box->GetEditBox();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetViewWidth(), 17 * 14);
    EXPECT_EQ(edit->GetViewHeight(), 3 * 14);
    EXPECT_DOUBLE_EQ(edit->GetBottom(), box->GetTextCanvas()->GetBottom());
    // The 3-line edit field of 42 pixels is added below the least text height of 56, with 6 pixels
    // between them, 104 in all.
    EXPECT_EQ(box->GetTextHeight(), 3 * 14 + 4 * 14 + 6);
    edit->AppendText("有事先走了");
    EXPECT_EQ(edit->GetText(), "有事先");
    (press_ok ? box->GetOkButton() : box->GetCloseButton())->Click();
    ASSERT_EQ(sink_->got.size(), 1u);
    // Copied before the list is cleared, since the payload is read from it afterwards.
    const ObjectMessage sent = sink_->got[0];
    sink_->got.clear();
    if (press_ok) {
      EXPECT_EQ(sent.type, kOk);
      // The message carries its text through a payload in p1, and adopting it takes it over, so it
      // is done once. A cancel carries 0 and there is nothing to take.
      const auto payload = AdoptPayload(sent.p1);
      ASSERT_NE(payload, nullptr);
      EXPECT_EQ(payload->bytes, "有事先");
    } else {
      EXPECT_EQ(sent.type, kCancel);
      EXPECT_EQ(sent.p1, 0);
    }
  }
}

TEST_F(BoxTest, TheFramesBoxesStackByTheCounterAndPopupsSlideIntoTheCorner) {
  frame_->ShowMessageBox("一", nullptr, nullptr, 0, 0, "");
  frame_->ShowSessionEndBox("二", 0, 1, "");
  frame_->ShowMessageBox("三", nullptr, nullptr, 0, 0, "");
  auto* popup = NewBox<CExitRequestBox>();
  popup->Show("玩家", "", "", Ok(), Cancel(), 0);
  frame_->ShowPopupBox(popup);
  std::vector<CSystemMessageBox*> boxes;
  // The frame's show calls do not give the box back, so the objects are searched by id. Going
  // upwards finds them in the order they were made.
  for (int id = 1; id < 100000; ++id) {
    if (auto* box = dynamic_cast<CSystemMessageBox*>(objects_->FindObject(id))) {
      boxes.push_back(box);
    }
  }
  ASSERT_EQ(boxes.size(), 4u);
  // The frame starts the counter at 1.
  EXPECT_DOUBLE_EQ(boxes[0]->GetZ(), 90004);
  EXPECT_DOUBLE_EQ(boxes[1]->GetZ(), 90006);
  EXPECT_DOUBLE_EQ(boxes[2]->GetZ(), 90008);
  EXPECT_DOUBLE_EQ(boxes[3]->GetZ(), 90050);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(boxes[i]->GetX(), kWidth / 2.0);
    EXPECT_DOUBLE_EQ(boxes[i]->GetY(), kHeight / 2.0);
  }
  // The session-end box answers to the frame.
  const double w = popup->GetWidth(), h = popup->GetHeight();
  EXPECT_DOUBLE_EQ(popup->GetX(), kWidth - w / 2 - 4);
  // The popup starts with its top edge on the window's bottom edge, just out of sight, and already
  // has its final X, so it moves straight up.
  EXPECT_DOUBLE_EQ(popup->GetY(), kHeight + h / 2);
  Run(5000);
  EXPECT_NEAR(popup->GetX(), int(kWidth - w / 2 - 4), 1);
  // It comes to rest 4 pixels from the right and bottom edges. The target is cut to whole pixels,
  // hence the tolerance of one.
  EXPECT_NEAR(popup->GetY(), int(kHeight - h / 2 - 4), 1);
}

// The frame's boxes of its own, found among the objects.
template <typename Box>
std::vector<Box*> BoxesOf(CObjectModule* objects) {
  // The cast also accepts derived boxes, and an id without an object simply fails it. Ids of
  // 100000 and above would be missed.
  std::vector<Box*> boxes;
  for (int id = 1; id < 100000; ++id) {
    if (auto* box = dynamic_cast<Box*>(objects->FindObject(id))) boxes.push_back(box);
  }
  return boxes;
}

TEST_F(BoxTest, TheForcedExitBoxOpensOnceCutsItsReasonAndRaisesTheCount) {
  // The second call, now in a silver room, comes while the first box is still open and must not
  // add another.
  for (const bool silver : {false, true}) {
    app_.Room().roomType = silver ? ROOMTYPE_SILVER : 0;
    frame_->ShowForcedExitRequestBox();
  }
  std::vector<CInputMessageBox*> boxes = BoxesOf<CInputMessageBox>(objects_);
  ASSERT_EQ(boxes.size(), 1u) << "the box cannot be opened twice";
  CInputMessageBox* box = boxes[0];
  EXPECT_DOUBLE_EQ(box->GetZ(), 90000);
  EXPECT_EQ(box->GetBoxFlags(), 5);
  EXPECT_EQ(box->GetTitleText(), "请求强退");
  CEditBox* edit = box->GetEditBox();
  std::string typed;
  // 31 characters of two bytes with the "a" in front make 63 bytes. At a limit of 60 the "a" and
  // 29 characters take 59; one more would need 61, so the text ends there and no character is
  // split.
  for (int i = 0; i < 31; ++i) typed += "理";
  edit->AppendText(("a" + typed).c_str());
  EXPECT_EQ(edit->GetText(), "a" + typed.substr(0, 58)) << "60 bytes, cut between characters";
  const int id = box->GetId();
  box->GetOkButton()->Click();
  // OK is what counts as a request. The cancel at the end of the test leaves the count at 1.
  EXPECT_EQ(app_.data.exitRequestCount_, 1);
  EXPECT_FALSE(Exists(id));
  frame_->ShowForcedExitRequestBox();  // forgotten once answered: it opens again
  boxes = BoxesOf<CInputMessageBox>(objects_);
  ASSERT_EQ(boxes.size(), 1u);
  boxes[0]->GetCancelButton()->Click();
  EXPECT_EQ(app_.data.exitRequestCount_, 1);
}

TEST_F(BoxTest, ALookerOnLeavesWithoutAQuestion) {
  app_.SetLookOn(1);
  // No box is opened and no answer is awaited: the application has left by the time the call
  // returns.
  frame_->RequestExit();
  EXPECT_TRUE(app_.HasLeftTable());
  EXPECT_TRUE(BoxesOf<CSystemMessageBox>(objects_).empty());
}

TEST_F(BoxTest, AnExitRequestOfAPlayerAtTheTableAsksWithHisNameAndPicture) {
  SeatRecord& seat = app_.Seat(1);
  seat.userId = 2002;
  plat::CopyField(seat.name, sizeof seat.name, "李四");
  // The notice starts with the requester's number, low byte first, and has the reason from byte 20
  // on. Starting from zeros leaves the number's other bytes empty and ends the reason text.
  std::vector<uint8_t> notice(84, 0);
  notice[0] = 0x99, notice[1] = 0x99;  // user 39321: not at the table
  frame_->ShowExitRequest(notice.data(), notice.size());
  EXPECT_TRUE(BoxesOf<CExitRequestBox>(objects_).empty());

  // 2002 is 0x07D2, so the first byte becomes 0xD2 and the second 0x07. This is the number given
  // to seat 1 above, from which the name and picture are taken.
  notice[0] = 2002 & 0xFF, notice[1] = 2002 >> 8;
  // Three characters of two bytes each; the closing zero is already in the buffer.
  std::memcpy(&notice[20], "有急事", 6);
  frame_->ShowExitRequest(notice.data(), notice.size());
  const std::vector<CExitRequestBox*> boxes = BoxesOf<CExitRequestBox>(objects_);
  ASSERT_EQ(boxes.size(), 1u);
  CExitRequestBox* box = boxes[0];
  EXPECT_EQ(box->GetCountdown(), 30);
  EXPECT_GT(box->GetZ(), 90000);
  EXPECT_EQ(box->GetTextWidth(), 14 * 12);
  // Refused at the end of its 30 seconds: 80000010 to the frame with the requester and 0.
  const int id = box->GetId();
  Run(30500);
  EXPECT_TRUE(Exists(id));
  // Cleared right before the last second so that messages from opening the box do not count, and
  // the refusal is the one left.
  frame_->got.clear();
  Run(1000);
  EXPECT_FALSE(Exists(id));
  ASSERT_EQ(frame_->got.size(), 1u);
  EXPECT_EQ(frame_->got[0].type, UIMSG_FRAME_EXIT_ANSWER);
  EXPECT_EQ(frame_->got[0].p1, 2002);
  EXPECT_EQ(frame_->got[0].p2, 0);
}

TEST_F(BoxTest, TheQuitBoardIsMadeOnceAndItsButtonsCloseOrHideIt) {
  frame_->ShowMatchQuitBoard();
  CCanvas* board = frame_->GetMatchQuitBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->GetSurfaceWidth(), Image("bit_systemboard").width);
  // Moved and hidden, so that the second call has to put the board back in place as well as show
  // it.
  board->MoveBy(-50, 20);
  board->Hide();
  frame_->ShowMatchQuitBoard();
  EXPECT_EQ(frame_->GetMatchQuitBoard(), board) << "made once";
  EXPECT_TRUE(board->IsShown());
  const RECT area = frame_->GetChildRect(frame_->GetMainGame());
  // The board is centred on the main game's area and not on the whole window.
  EXPECT_DOUBLE_EQ(board->GetX(), (area.left + area.right) / 2.0);
  EXPECT_DOUBLE_EQ(board->GetY(), (area.top + area.bottom) / 2.0);
  std::vector<CImageButton*> buttons;
  for (CImageButton* b : BoxesOf<CImageButton>(objects_)) {
    // Other image buttons may exist among the objects, so the parent picks out the board's own
    // two, in the order they were made.
    if (b->GetParent() == board) buttons.push_back(b);
  }
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_DOUBLE_EQ(buttons[0]->GetLeft(), board->GetLeft() + 145);
  EXPECT_DOUBLE_EQ(buttons[1]->GetLeft(), board->GetLeft() + 200);
  EXPECT_DOUBLE_EQ(buttons[1]->GetTop(), board->GetTop() + 163);
  EXPECT_NEAR(buttons[0]->GetZ(), board->GetZ() + 0.1, 1e-9);
  // Emptied so that the one message counted below is the one the first button sends.
  frame_->got.clear();
  buttons[0]->Click();
  ASSERT_EQ(frame_->got.size(), 1u);
  EXPECT_EQ(frame_->got[0].type, 80000083) << "close the main window";
  buttons[1]->Click();
  // The second button only hides the board, so the same object can be shown again later.
  EXPECT_FALSE(board->IsShown());
}

TEST_F(BoxTest, TheComposedBoxesMatchTheirGoldens) {
  const std::filesystem::path goldens =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden";
  const ObjectMessage ok = Ok();
  frame_->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", &ok,
                         nullptr, 5, 53, "face32");
  auto* request = NewBox<CExitRequestBox>();
  // The name holds a tag on purpose: the golden shows it as typed text, not as a colour.
  request->Show("<c=1>玩家", "家里有事，先走一步", "face32", Ok(), Cancel(), 30);
  frame_->ShowPopupBox(request);
  // Three seconds on the fake clock leave both countdowns running, so neither box has answered,
  // and the digits are the same on each run.
  Run(3000);
  CSystemMessageBox* plain = nullptr;
  // The request box is a system message box too, so the search stops at the first hit: the plain
  // box was made earlier and has the lower id.
  for (int id = 1; id < 100000 && plain == nullptr; ++id) {
    plain = dynamic_cast<CSystemMessageBox*>(objects_->FindObject(id));
  }
  ASSERT_NE(plain, nullptr);
  // Only the changed areas of the composition are kept up to date; draw it whole.
  objects_->InvalidateAll();
  // Places are fractional, while the composition is cut out in whole pixels, so the edges lose
  // their fractions.
  const auto rect = [](CEntity* e) {
    return RECT{int(e->GetLeft()), int(e->GetTop()), int(e->GetRight()), int(e->GetBottom())};
  };
  EXPECT_TRUE(MatchesGolden(Composed(rect(plain)), goldens / "system_box_penalty.pam"));
  EXPECT_TRUE(MatchesGolden(Composed(rect(request)), goldens / "system_box_exit_request.pam"));
}

}  // namespace
