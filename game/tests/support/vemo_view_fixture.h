// A table view for the game's sprite and board tests: the kit's view making this game's card
// sprites and player boards, which measure the view's own rectangle (there is no main window
// to ask) and find the characters' pictures by the name the game frame gives them, without a
// frame to load them.
#pragma once

#include <cstdio>
#include <string>

#include "cardkit/tests/support/table_view_fixture.h"
#include "cardkit/view/card_table_view.h"
#include "game/board/vemo_player_board.h"
#include "game/sprite/vemo_card_sprite.h"

namespace gametest {

class ViewCardSprite : public CVemoCardSprite {
 public:
  // The size class and the picture sizes of a table `k` (the view's width picks it in the
  // game; here the view is the test window).
  void SetSizeClass(int k) {
    sizeClass = k;
    const ImageInfo large = GetImageInfo(nullptr, LargeBackName(k), 0);
    const ImageInfo small = GetImageInfo(nullptr, SmallBackName(k), 0);
    largeWidth = large.width, largeHeight = large.height;
    smallWidth = small.width, smallHeight = small.height;
  }

 protected:
  CardTable Table() override {
    CardTable t = CVemoCardSprite::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class ViewPlayerBoard : public CVemoPlayerBoard {
 protected:
  BoardTable Table() override {
    BoardTable t = CVemoPlayerBoard::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
  // "Character<id>Type<type>" when the test registered it.
  std::string GetCharacterPicture(int character_id, int size_type) override {
    char name[48];
    std::snprintf(name, sizeof name, "Character%dType%d", character_id, size_type);
    return GetImageInfo(nullptr, name, 0).width > 0 ? name : "";
  }
};

class GameCardView : public CCardTableView {
 public:
  int GetCardSpriteCount() override { return CVemoCardSprite::kCards; }
  ViewCardSprite* Card(int i) const { return static_cast<ViewCardSprite*>(GetCard(i)); }
  ViewPlayerBoard* Board(int seat) const { return static_cast<ViewPlayerBoard*>(GetBoard(seat)); }

 protected:
  CCardSprite* NewCardSprite() override { return new ViewCardSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new ViewPlayerBoard; }
};

}  // namespace gametest
