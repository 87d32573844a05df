// CChatLines: what the side panel asks of its chat box ("ChatBox"). The chat box implements it;
// the side panel finds the child by name and skips a chat box that is missing.
#pragma once

class CChatLines {
 public:
  virtual ~CChatLines() = default;
  // The font reset to the box's own, the markup appended, the view scrolled to the bottom.
  virtual void AppendText(const char* markup) = 0;
  // As AppendText, with links on and a large font cap for the append (the notify text).
  virtual void AppendLongText(const char* markup) = 0;
  // The markup appended to the view as it is: no font reset.
  virtual void AppendToView(const char* markup) = 0;
  virtual void ClearText() = 0;
  virtual void ToggleFacePicker() = 0;
};
