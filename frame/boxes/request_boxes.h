// The request boxes: a player asks to see the own cards (CViewCardsRequestBox) or to leave
// a running game (CExitRequestBox). Both are drawn on the notice frame without a title: the
// requester's name in a bold line over a two-colour rule, his picture on a backing, and two
// buttons that answer allow / refuse. Names and reasons are drawn as typed.
#pragma once

#include <string>

#include "frame/boxes/system_message_box.h"

class CViewCardsRequestBox : public CSystemMessageBox {
 public:
  static constexpr uint32_t kRuleDark = 12439732;
  static constexpr uint32_t kRuleLight = 14610135;

  using CSystemMessageBox::Show;
  // No countdown; allow is OK, deny is cancel.
  virtual void Show(const char* name, const char* face, const ObjectMessage& allow,
                    const ObjectMessage& deny);

  // fs x max(12, (name bytes + 10) / 2) wide, 2 fs high.
  int MeasureText(CCanvas* canvas, const char* text, int font_size) override;
  // The line in bold, the rule under it.
  void DrawText(CCanvas* canvas, const char* text) override;
  // The face on its backing "系统通知框_头像背景".
  void CreateFace(const char* face) override;
  const char* GetTemplateName() override { return "系统通知框模板"; }
  std::string GetTitle() override { return ""; }

  CImageSprite* GetFaceBacking() const { return backing_; }

 protected:
  // The requester's line in the box's format, the name drawn as typed.
  void ShowRequest(const char* format, const char* name, const char* face,
                   const ObjectMessage& allow, const ObjectMessage& deny, int seconds);
  int TextAreaWidth(int font_size) const;

 private:
  int nameLength_ = 0;
  CImageSprite* backing_ = nullptr;
};

class CExitRequestBox : public CViewCardsRequestBox {
 public:
  using CViewCardsRequestBox::Show;
  // Agree is OK, refuse is cancel; when the seconds run out the box refuses.
  virtual void Show(const char* name, const char* reason, const char* face,
                    const ObjectMessage& agree, const ObjectMessage& refuse, int seconds);

  // The reason's wrapped height + 2 fs high.
  int MeasureText(CCanvas* canvas, const char* text, int font_size) override;
  // The request line and rule, then the reason wrapped below.
  void DrawText(CCanvas* canvas, const char* text) override;
  // A tick every second without digits.
  void StartCountdown(int seconds) override;

 private:
  std::string reason_;
};
