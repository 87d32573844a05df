// The side panel's list: a rich text box that takes the probe's lines as text (their
// characters shown as they are, never read as markup) and the markup that follows them.
#pragma once

#include <string_view>

#include "engine/core/richtext/rich_text_box.h"

class CProbeListBox : public CRichTextBox {
 public:
  static constexpr int kMaxLines = 400;

  // Text, then markup, then a line break.
  void AppendLine(std::string_view text, const char* markup);
};
