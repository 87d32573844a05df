/*
 * Appends one line in pieces, skipping empty parts but never the break.
 */
#include "tools/frame_probe/probe_list_box.h"

void CProbeListBox::AppendLine(std::string_view text, const char* markup) {
  if (!text.empty()) InsertPlainText(text);
  if (markup != nullptr && *markup != 0) AppendText(markup);
  InsertPlainText("\n");
}
