// The game's table view on a real engine (null window, fake clock, GDI paint module) with the
// game's application of four chairs: the own chair 1, "MainGame" over the whole window.
#pragma once

#include <string>

#include "engine/tests/support/widget_fixture.h"
#include "game/app/game_set_values.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "platform/text/dbcs.h"

namespace gametest {

class TableViewHost : public WidgetTest {
 protected:
  TableViewHost() {
    GetGameSetValues() = GameSetValues{};
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
    app_.Table().playerCount = 4;
    app_.SetChairNO(kOwnChair);
  }
  ~TableViewHost() override { GetGameSetValues() = GameSetValues{}; }

  // The view made and laid out over the window of the given size.
  CVemoTableView* MakeView(int width = kWidth, int height = kHeight) {
    auto* view = Make<CVemoTableView>();
    view->SetRect({0, 0, width, height});
    app_.view = view;
    return view;
  }

  CVemoTableData& Table() { return app_.TableData(); }

  static constexpr int kOwnChair = 1;
  GameTestApp app_;
};

}  // namespace gametest
