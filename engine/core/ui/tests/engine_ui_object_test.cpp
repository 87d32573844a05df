/*
 * Checks how a UI object stands in for its body, the entity linked to it. Questions about place
 * and size, child calls and input flags are sent to the object, and the tests look at both sides
 * to see which one answered. The fixture gives the two clearly different geometry, so each result
 * shows its source. The later tests cover replacing the body, removing either side and hit
 * testing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ui/ui_object.h"
#include "engine/tests/support/facade_fixture.h"

namespace {

// A UI object that logs the messages its own handler gets.
class ProbeUI : public CUIObject {
 public:
  // Notes the input flag as it stands while the message is handled, which shows the order of the
  // flag change and the message. The 7 is an arbitrary mark that lets a test follow the handler's
  // result back through Enable.
  int OnMessage(const ObjectMessage& msg) override {
    seen.push_back(msg.type);
    input_when_seen.push_back(IsInputEnabled());
    return msg.type == OBJMSG_DISABLED ? 7 : CUIObject::OnMessage(msg);
  }
  std::vector<int> seen;
  std::vector<int> input_when_seen;
};

class UIObjectTest : public FacadeTest {
 protected:
  UIObjectTest() {
    ui_ = new ProbeUI;
    module_->AddObject(ui_, nullptr);
    // The object's own box is 4 wide around x = 1, so its edges are -1 and 3; the body's is 30
    // wide around 100, so 85 and 115.
    ui_->SetSize(4, 4);
    ui_->SetPosition(1, 2);
    body_ = Add(100, 200, 30, 40, 5);
  }

  ProbeUI* ui_ = nullptr;
  TestObject* body_ = nullptr;
};

TEST_F(UIObjectTest, QuestionsGoToTheBodyOnlyThroughItsLink) {
  struct Case {
    uint32_t link;
    double x, width, left, right;
  };
  const Case cases[] = {
      {LINK_STANDARD, 100, 30, 85, 115},
      {LINK_MOVE, 100, 4, -1, 3},  // no LINK_SCALE or LINK_SIZE: the edges are its own
      {LINK_SIZE, 1, 30, -1, 3},
      {LINK_REDRAW, 1, 4, -1, 3},  // no position or size at all
  };
  // The same two objects serve every row, so the body's place and size are set again after each
  // link. The edges are the body's in the standard row alone, while x follows a position link and
  // width a size link.
  for (const Case& c : cases) {
    ui_->SetBody(body_, c.link);
    body_->SetPosition(100, 200);
    body_->SetSize(30, 40);
    EXPECT_EQ(ui_->GetX(), c.x) << std::hex << c.link;
    EXPECT_EQ(ui_->GetWidth(), c.width) << std::hex << c.link;
    EXPECT_EQ(ui_->GetLeft(), c.left) << std::hex << c.link;
    EXPECT_EQ(ui_->GetRight(), c.right) << std::hex << c.link;
    EXPECT_EQ(ui_->GetLayer(), 5u) << "the body's whatever the link";
  }
}

TEST_F(UIObjectTest, ChildAndFlagCallsGoToTheBody) {
  ui_->SetBody(body_, LINK_STANDARD);
  TestObject* child = Add(0, 0, 1, 1);
  ui_->AddChild(child, LINK_MOVE);
  EXPECT_TRUE(body_->HasChild(child->GetId()));
  EXPECT_EQ(ui_->GetChildFlags(child->GetId()), LINK_MOVE);
  // The body is itself a child of the object, marked with LINK_BODY, even though ordinary children
  // go to the body.
  EXPECT_EQ(ui_->GetChildFlags(body_->GetId()), LINK_STANDARD | LINK_BODY);
  ui_->EnableInput(1);
  EXPECT_TRUE(body_->IsInputEnabled());
  EXPECT_TRUE(ui_->IsInputEnabled());
  ui_->SetTopMost();
  EXPECT_EQ(body_->GetLayer(), kTopMostLayer);
  // The qualified call reads the object's own flags instead of the body's.
  EXPECT_TRUE(ui_->CEntity::GetFlags() & ENT_HAS_BODY);
}

TEST_F(UIObjectTest, DisablingClearsTheBodysInputAndTellsTheObjectInOneCall) {
  ui_->SetBody(body_, LINK_STANDARD);
  ui_->Enable(1);
  ASSERT_TRUE(body_->IsInputEnabled());
  EXPECT_EQ(ui_->Enable(0), 7);
  EXPECT_FALSE(body_->IsInputEnabled());
  EXPECT_EQ(ui_->seen, (std::vector<int>{OBJMSG_ENABLED, OBJMSG_DISABLED}));
  // The handler saw input already on at enabling and already off at disabling, so the flag changes
  // before the message is sent.
  EXPECT_EQ(ui_->input_when_seen, (std::vector<int>{1, 0}));
}

TEST_F(UIObjectTest, ASecondBodyReplacesTheFirst) {
  ui_->SetBody(body_, LINK_STANDARD);
  TestObject* second = Add(7, 8, 9, 10);
  ui_->SetBody(second, LINK_STANDARD);
  EXPECT_FALSE(ui_->CEntity::HasChild(body_->GetId()));
  // The first body is unlinked but not destroyed, so it can still be asked for its parent.
  EXPECT_EQ(body_->GetParent(), nullptr);
  EXPECT_EQ(ui_->GetBody(), second);
  EXPECT_EQ(ui_->GetX(), 7);
}

TEST_F(UIObjectTest, ABodyRemovedOnItsOwnIsForgotten) {
  ui_->SetBody(body_, LINK_STANDARD);
  facade_->DestroyObject(body_, 0);
  // Without a body the object is its own body, so GetBody gives the object rather than null, and x
  // falls back to its own 1.
  EXPECT_EQ(ui_->GetBody(), ui_);
  EXPECT_EQ(ui_->GetX(), 1);
}

TEST_F(UIObjectTest, RemovingTheObjectRemovesItsBody) {
  ui_->SetBody(body_, LINK_STANDARD);
  // The id is taken first, since the body goes with the object and must not be touched afterwards.
  const int body_id = body_->GetId();
  facade_->DestroyObject(ui_, 0);
  EXPECT_EQ(module_->FindObject(body_id), nullptr);
}

TEST_F(UIObjectTest, HitTestingFindsTheBody) {
  ui_->SetBody(body_, LINK_STANDARD);
  body_->EnableInput(1);
  // Turns on the object's own input too, past the forwarding to the body, so the hit test has two
  // candidates and must still choose the body.
  ui_->CEntity::EnableInput(1);
  ui_->Redraw();
  Runs(1);
  EXPECT_EQ(module_->HitTest(100, 200), body_);
  EXPECT_TRUE(ui_->HitTest(100, 200));
  EXPECT_FALSE(ui_->HitTest(1, 2));
}

}  // namespace
