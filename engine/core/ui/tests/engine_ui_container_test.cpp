#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ui/ui_container.h"

namespace {

class CountingContainer : public CUIContainer {
 public:
  void RecalcLayout() override {
    RECT r;
    GetRect(&r);
    layouts.push_back(r.right - r.left);
  }
  std::vector<int> layouts;  // the rectangle's width at each layout
};

TEST(UIContainer, EverySetRectLaysOutAgain) {
  CountingContainer container;
  RECT r;
  container.GetRect(&r);
  EXPECT_EQ(r.right - r.left, 0);
  container.SetRect({0, 0, 640, 480});
  container.SetRect({0, 0, 640, 480});
  container.SetRect({10, 0, 810, 600});
  EXPECT_EQ(container.layouts, (std::vector<int>{640, 640, 800}));
  container.GetRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 600);
  EXPECT_EQ(container.GetKind(), CEntity::KIND_ENTITY);
}

}  // namespace
