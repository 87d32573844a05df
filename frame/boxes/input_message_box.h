// CInputMessageBox: a question with a text field under it (the forced-exit reason). OK
// hands the typed text to the receiver of the OK message, in a payload envelope in p1 that
// the receiver frees.
#pragma once

#include "frame/boxes/system_message_box.h"

class CCanvas;
class CEditBox;

class CInputMessageBox : public CSystemMessageBox {
 public:
  static constexpr uint32_t kFieldBack = 15397618;
  static constexpr uint32_t kFieldBorder = 5919057;

  using CSystemMessageBox::Show;
  // Two buttons, the close button cancels, no countdown, no face.
  virtual void Show(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                    int lines);
  // The field's content in bytes (-1: no limit).
  virtual void SetMaxInputLength(int bytes);

  // 17 fs wide; fs x lines + max(the text's wrapped height, 4 fs) + 6 high.
  int MeasureText(CCanvas* canvas, const char* text, int font_size) override;
  // The prompt at the top-left, the field at the bottom of the text area.
  void DrawText(CCanvas* canvas, const char* text) override;
  void OnOk() override;

  CEditBox* GetEditBox() const { return edit_; }

 private:
  int lines_ = 3;
  CEditBox* edit_ = nullptr;
  CCanvas* border_ = nullptr;
};
