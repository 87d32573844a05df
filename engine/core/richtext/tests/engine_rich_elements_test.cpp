/*
 * Drives inline elements (pictures, animations, buttons and links) directly, without a text box
 * except in the last test. The fixture registers the images and a Recorder that stands as the
 * owner, whose logs show what an element sent. Elements must be added to the object manager before
 * use, because their pictures and owners are looked up by id. Button events are replayed by
 * finding the message bound to the picture and sending it, so the binding is tested together with
 * the reaction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/rich_text_fixture.h"

namespace {

// An object that logs the types it gets and the texts of opened links.
class Recorder : public CEntity {
 public:
  // The type is logged before the base class handles the message, so order and count are those of
  // arrival. For UIMSG_RICH_OPEN_LINK p1 is read as a C string and copied at once, so the log does
  // not depend on the sender's buffer.
  int OnMessage(const ObjectMessage& msg) override {
    types.push_back(msg.type);
    if (msg.type == UIMSG_RICH_OPEN_LINK) links.emplace_back(reinterpret_cast<const char*>(msg.p1));
    return CEntity::OnMessage(msg);
  }
  std::vector<int32_t> types;
  std::vector<std::string> links;
};

class RichElementsTest : public RichTextTest {
 protected:
  // The strip "btn" has four frames, which the button test sees as 0 idle, 1 hovered, 2 pressed
  // and 3 disabled. The owner's position (200, 150) is where a hover picture is later expected.
  RichElementsTest() {
    AddImage("pic", 12, 10, 0xFF00FF00);
    AddStrip("btn", 16, 9, 4);
    owner_ = new Recorder;
    objects_->AddObject(owner_, nullptr);
    owner_->SetSize(100, 60);
    owner_->SetPosition(200, 150);
  }

  template <typename T = CInlineElement>
  T* Make() {
    // The object manager holds the element from here on; the tests take elements away with
    // RemoveObject and do not delete them.
    auto* e = new T;
    objects_->AddObject(e, nullptr);
    return e;
  }

  // The picture of a button element, through the element.
  CImageSprite* Picture(CInlineElement* e) {
    return static_cast<CImageSprite*>(objects_->FindObject(e->GetClientId()));
  }

  // What the input module does for an event on the picture: the bound message.
  void Event(CInlineElement* e, int32_t code) {
    // A missing binding fails here with the event code instead of dereferencing null on the next
    // line.
    const ObjectMessage* bound = Picture(e)->FindEventHandler(code);
    ASSERT_NE(bound, nullptr) << code;
    Picture(e)->SendMessage(*bound);
  }

  Recorder* owner_ = nullptr;
};

TEST_F(RichElementsTest, APictureTakesTheImageSizeUnlessGivenOne) {
  CInlineElement* bare = Make();
  EXPECT_STREQ(bare->GetCopyText(), "[未知物体]");
  EXPECT_EQ(bare->GetClientId(), 0);

  CInlineElement* own = Make();
  ImageInfo info = own->GetImageInfo(nullptr, "pic", 0);
  EXPECT_EQ(own->CreatePicture(info, 0, 0), own->GetId());
  EXPECT_EQ(own->GetWidth(), 12);
  EXPECT_EQ(own->GetHeight(), 10);
  EXPECT_STREQ(own->GetCopyText(), "[图片]");

  CInlineElement* sized = Make();
  // Each zero is replaced on its own: a width of 30 is kept, while the height of 0 becomes the
  // image's 10.
  sized->CreatePicture(info, 30, 0);
  EXPECT_EQ(sized->GetWidth(), 30);
  EXPECT_EQ(sized->GetHeight(), 10);

  CInlineElement* missing = Make();
  // A failed load gives 0 instead of the element's id and leaves the copy text as it was before
  // any picture.
  EXPECT_EQ(missing->CreateAnimation("nothing", 0, 0), 0);
  EXPECT_STREQ(missing->GetCopyText(), "[未知物体]");
}

TEST_F(RichElementsTest, AnAnimationLoopsThroughItsFrames) {
  AddStrip("anim", 8, 6, 3);
  CInlineElement* e = Make();
  EXPECT_EQ(e->CreateAnimation("anim", 0, 0), e->GetId());
  EXPECT_STREQ(e->GetCopyText(), "[动画]");
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    // Half steps sample more finely than whole ones, and only changes are recorded, so a frame
    // that stays for several samples counts once.
    Frame(kFrameMs / 2);
    if (frames.empty() || frames.back() != Picture(e)->GetFrame()) {
      frames.push_back(Picture(e)->GetFrame());
    }
  }
  EXPECT_GE(frames.size(), 4u) << "it went round";
  // With three frames the successor of 2 is 0, so a skipped or reversed frame fails here.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 3);
}

TEST_F(RichElementsTest, AButtonCyclesItsFramesAndSendsItsCommandOnClick) {
  auto* cursor = new Recorder;
  objects_->AddObject(cursor, nullptr);
  // The element is given no pointer to the cursor object; its hover and normal messages arrive at
  // the object bearing this name.
  cursor->SetName("object_cursor");
  CInlineElement* e = Make();
  EXPECT_EQ(e->CreateButton("btn", owner_->GetId(), 0, 0), e->GetId());
  EXPECT_STREQ(e->GetCopyText(), "[按钮]");
  e->SetCommandText("open-help");

  std::vector<int> frames;
  // The order matters, since each event starts from the state left by the one before: enter gives
  // 1, press 2, click returns to the hovered 1 and leave to 0.
  for (int32_t code : {OBJMSG_POINTER_ENTER, OBJMSG_PRESS, OBJMSG_CLICK, OBJMSG_POINTER_LEAVE}) {
    Event(e, code);
    frames.push_back(Picture(e)->GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 1, 0}));
  EXPECT_EQ(owner_->links, std::vector<std::string>{"open-help"});
  EXPECT_EQ(cursor->types, (std::vector<int32_t>{OBJMSG_CURSOR_HOVER, OBJMSG_CURSOR_NORMAL}));

  e->Enable(0);
  EXPECT_EQ(Picture(e)->GetFrame(), 3);
  e->Enable(1);
  // Enabling gives frame 1, not the idle 0 that was shown before the button was disabled.
  EXPECT_EQ(Picture(e)->GetFrame(), 1);
}

TEST_F(RichElementsTest, ALinkPressSendsItsTargetToTheOwner) {
  CLinkElement* link = Make<CLinkElement>();
  // Set returns the id of the hover picture, so 0 is the normal answer when no picture is named.
  EXPECT_EQ(link->Set("http://a.example/", "", owner_->GetId()), 0);
  link->OnPress();
  CLinkElement* empty = Make<CLinkElement>();
  // An empty target makes the press send nothing, which is why one link is logged in the end.
  empty->Set("", "", owner_->GetId());
  empty->OnPress();
  EXPECT_EQ(owner_->links, std::vector<std::string>{"http://a.example/"});
}

TEST_F(RichElementsTest, AHoverPictureFadesInOverTheOwnerAndHidesOnLeave) {
  CLinkElement* link = Make<CLinkElement>();
  const int id = link->Set("t", "pic", owner_->GetId());
  ASSERT_NE(id, 0);
  CEntity* picture = objects_->FindObject(id);
  EXPECT_FALSE(picture->IsShown());

  link->OnEnter();
  EXPECT_TRUE(picture->IsShown());
  // The picture is shown at alpha 0 first, so it is present but invisible until the fade timer
  // runs.
  EXPECT_EQ(picture->GetAlpha(), 0);
  EXPECT_EQ(picture->GetX(), 200);
  EXPECT_EQ(picture->GetY(), 150);
  // Fifteen intervals are enough for the whole fade, and alpha then stands at exactly 1.0 without
  // overshooting.
  for (int i = 0; i < 15; ++i) Frame(CLinkElement::kHoverFadeInterval);
  EXPECT_DOUBLE_EQ(picture->GetAlpha(), 1.0);

  link->OnLeave();
  EXPECT_FALSE(picture->IsShown());

  // The position comes from the owner, looked up on entering; once the owner is gone the link must
  // leave its picture hidden.
  objects_->RemoveObject(owner_->GetId());
  link->OnEnter();
  EXPECT_FALSE(picture->IsShown()) << "no owner, nothing shown";
  objects_->RemoveObject(link->GetId());
  EXPECT_EQ(objects_->FindObject(id), nullptr);
}

// An element that records being asked to fit.
class FittingElement : public CInlineElement {
 public:
  // The base version is not called, so the element keeps its size and the log shows just the
  // request.
  void FitToView(int w, int h) override {
    fits.push_back(std::to_string(w) + "x" + std::to_string(h));
  }
  std::vector<std::string> fits;
};

TEST_F(RichElementsTest, AppendedObjectsLargerThanTheViewAreAskedToFit) {
  CRichTextBox* box = MakeBox();
  auto* small = Make<FittingElement>();
  small->CreatePicture(small->GetImageInfo(nullptr, "pic", 0), 0, 0);
  auto* large = Make<FittingElement>();
  large->CreatePicture(large->GetImageInfo(nullptr, "pic", 0), 300, 10);
  box->AppendObject(small);
  box->AppendObject(large);
  EXPECT_TRUE(small->fits.empty());
  // One dimension too large is enough: 300 exceeds the view's width of 200 although the height of
  // 10 fits in 100. The arguments are the size of the view, not of the element.
  EXPECT_EQ(large->fits, std::vector<std::string>{"200x100"});
  EXPECT_EQ(RichPlaces(box->Content()), "[" + std::to_string(small->GetId()) + "]@0,0 [" +
                                            std::to_string(large->GetId()) + "]@0,12");
  EXPECT_EQ(box->Content().GetLineCount(), 1);
  EXPECT_EQ(large->GetZ(), box->GetContentZ());
  const int large_id = large->GetId();
  objects_->RemoveObject(box->GetId());
  EXPECT_EQ(objects_->FindObject(large_id), nullptr) << "the box owned it";
}

}  // namespace
