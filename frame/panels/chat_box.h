// CChatBox: the side panel's chat view, "ChatBox". Its CGameRichText shows the table's chat
// and every notice of the platform; the box also owns the face picker, which the face button
// of the system bar opens above the input bar and which is filled from the skin's face index
// ("表情索引.text": entries name=number separated by "|").
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/sub_system_messages.h"

class CGameRichText;
class CFacePicker;
class CImageButton;

class CChatBox : public CUIObject, public CChatLines {
 public:
  // Scroll bars, newest line in view, selectable text, decoration, clickable links.
  static constexpr uint32_t kViewFlags = 0x40F;
  static constexpr intptr_t kViewExtra = 512;
  static constexpr int kMaxFontSize = 30;
  static constexpr int kLongTextMaxFontSize = 3000;  // while a notify text is appended
  static constexpr int kAfterLongTextMaxFontSize = 300;
  static constexpr int kFontSize = 12;
  static constexpr int kLineSpacing = 5;
  static constexpr int kPickerColumns = 10;
  static constexpr int kPickerRows = 8;
  static constexpr int kPickerCellSize = 32;
  static constexpr int kPickerMargin = 2;
  static constexpr int kPickerRightInset = 50;  // from the side panel's right edge
  static constexpr double kPickerZ = 10000;
  static constexpr const char* kTopImage = "SystemChatBox1";
  static constexpr const char* kRowImage = "SystemChatBox2";
  static constexpr const char* kFaceIndex = "表情索引.text";
  static constexpr const char* kFaceButton = "系统栏表情按钮";

  // The view at the box's centre over a w x h background: "SystemChatBox1" across the top,
  // "SystemChatBox2" repeated below it; the text 3 pixels down in (w - 12) x (h - 7).
  virtual void Layout();
  // The face picker shown (made on the first call) or hidden, with the face button's
  // pressed look following it.
  void ToggleFacePicker() override;
  // The faces of the skin's face index into the picker, then its first page.
  virtual void LoadFaceIndex();
  // Right edge 50 pixels inside the side panel's, bottom on the input bar's top edge.
  virtual void PlaceFacePicker();
  void ClearText() override;
  // The notice in the chat's font, then the view scrolled to the bottom.
  void AppendText(const char* markup) override;
  // The same with links on and sizes up to 3000 for the append; afterwards the links as they
  // were and sizes up to 300.
  void AppendLongText(const char* markup) override;
  // The markup appended as it is, in the font the view has now.
  void AppendToView(const char* markup) override;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  CGameRichText* GetView() const { return view_; }
  CFacePicker* GetFacePicker() const { return picker_; }

 private:
  CImageButton* FaceButton();
  void AppendInChatFont(const char* markup);

  CGameRichText* view_ = nullptr;
  CFacePicker* picker_ = nullptr;
};
