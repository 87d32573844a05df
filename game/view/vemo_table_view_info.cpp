// The info panel in the table's top-left corner and the wait tip in its middle.
#include "game/view/vemo_table_view.h"

void CVemoTableView::DrawInfoPanel() {}

void CVemoTableView::ShowWaitTip() {}
