// The in-table settings panel and the sound setting it applies.
#include "game/view/vemo_table_view.h"

void CVemoTableView::CreateSetPanel() {}

void CVemoTableView::ToggleSetPanel() {}
