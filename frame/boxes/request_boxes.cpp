/*
 * Lays out the two request boxes on top of CSystemMessageBox. Both Show methods end in
 * ShowRequest, which builds the markup line and calls the base Show; that calls back into
 * MeasureText, DrawText, CreateFace and StartCountdown, so nameLength_ and reason_ must be set
 * before it. The exit box reuses the first box's line and adds the reason below.
 */
#include "frame/boxes/request_boxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "frame/boxes/box_messages.h"
#include "frame/util/markup_escape.h"

namespace {

constexpr int kRequestFlags = BOXF_TWO_BUTTONS | BOXF_TIMEOUT_CANCELS | BOXF_FACE;
constexpr double kBackingDrop = 1e-7;  // the backing lies just behind the face

}  // namespace

// The name's length is taken after escaping, in bytes, and later sets the box's width. snprintf
// ends the finished line at 255 bytes.
void CViewCardsRequestBox::ShowRequest(const char* format, const char* name, const char* face,
                                       const ObjectMessage& allow, const ObjectMessage& deny,
                                       int seconds) {
  const std::string plain = EscapeTextTags(name != nullptr ? name : "");
  nameLength_ = static_cast<int>(plain.size());
  char text[256];
  std::snprintf(text, sizeof text, format, plain.c_str());
  CSystemMessageBox::Show(text, &allow, &deny, seconds, kRequestFlags, face, "同意", "拒绝");
}

void CViewCardsRequestBox::Show(const char* name, const char* face, const ObjectMessage& allow,
                                const ObjectMessage& deny) {
  ShowRequest("<c=255>%s<c=0> 请求看牌!", name, face, allow, deny, 0);
}

int CViewCardsRequestBox::TextAreaWidth(int font_size) const {
  // Half a font size per byte, with ten bytes added for the rest of the line: a 15-byte name still
  // gives the minimum of 12, a 20-byte name gives 15, which is 210 pixels at font size 14.
  return font_size * std::max(12, (nameLength_ + 10) / 2);
}

int CViewCardsRequestBox::MeasureText(CCanvas* /*canvas*/, const char* /*text*/, int font_size) {
  SetTextSize(TextAreaWidth(font_size), 2 * font_size);
  return 1;
}

void CViewCardsRequestBox::DrawText(CCanvas* canvas, const char* text) {
  const int fs = GetFontSize();
  TextStyle saved;
  // Put back after the bold line, because CExitRequestBox draws its reason on the same canvas
  // afterwards.
  canvas->GetFontBlock(&saved);
  canvas->SetFont(fs, 700, kTitleFace);
  canvas->DrawText(0, 0, text);
  canvas->SetFontBlock(saved);
  const int width = canvas->GetSurfaceWidth();
  // At font size 14 these are rows 19 and 20, inside the 28 pixels that MeasureText asked for.
  for (const auto& [y, colour] : {std::pair{fs + 5, kRuleDark}, std::pair{fs + 6, kRuleLight}}) {
    canvas->SetFillColor(colour);
    canvas->FillRect(0, y, width, y + 1);
  }
  canvas->SetFillColor(kNoColorKey);
}

void CViewCardsRequestBox::CreateFace(const char* face) {
  CSystemMessageBox::CreateFace(face);
  CImageSprite* sprite = GetFace();
  if (sprite == nullptr) return;
  ImageInfo info;
  GetImageInfo(&info, "系统通知框_头像背景", 0);
  if (info.width <= 0 || info.height <= 0) return;
  backing_ = CreateSprite(info);
  if (backing_ == nullptr) return;
  backing_->SetPosition(sprite->GetX(), sprite->GetY());
  Attach(backing_, kPartLift - kBackingDrop);
}

void CExitRequestBox::Show(const char* name, const char* reason, const char* face,
                           const ObjectMessage& agree, const ObjectMessage& refuse, int seconds) {
  reason_ = EscapeTextTags(reason != nullptr ? reason : "");
  ShowRequest("<c=255>%s<c=0> 请求退出!", name, face, agree, refuse, seconds);
}

int CExitRequestBox::MeasureText(CCanvas* canvas, const char* text, int font_size) {
  CViewCardsRequestBox::MeasureText(canvas, text, font_size);
  const int width = GetTextWidth();
  // Wrapped at the width chosen for the request line, so the base call has to come first.
  const int reason = reason_.empty() ? 0 : canvas->MeasureText(reason_.c_str(), width);
  SetTextSize(width, reason + 2 * font_size);
  return 1;
}

void CExitRequestBox::DrawText(CCanvas* canvas, const char* text) {
  CViewCardsRequestBox::DrawText(canvas, text);
  canvas->DrawText(0, 2 * GetFontSize(), reason_.c_str());
}

// Makes no digits canvas, so DrawDigits returns at once while the ticks still count. The flags set
// by ShowRequest turn the end of the count into a refusal.
void CExitRequestBox::StartCountdown(int seconds) {
  SetCountdown(seconds);
  if (seconds <= 0) return;
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_BOX_TICK);
  StartRepeatMessage(kTickMs, seconds + 3, &tick);
}
