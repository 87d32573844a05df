// The built-in message box and the system details box, both dialog boxes.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/object/message_box_layout.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/dialog_box.h"
#include "engine/core/ui/text_button.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr int kFontSize = 15;
constexpr int kWeight = 400;
constexpr int kTextMargin = 10;
constexpr double kBoxZ = 100000.0;
constexpr double kFadeInStep = 0.1;
constexpr int kInfoWidth = 300;
constexpr int kInfoHeight = 200;
constexpr uint32_t kInfoBackColor = 0x008000;

// Moves the object's centre to (x, y) of the box whose top-left corner is at (left, top).
void PlaceAt(CEntity* object, double left, double top, const MessageBoxItem& at) {
  // Skipping null lets the caller place all the parts without asking which ones exist. With the
  // corner at (300, 200), an item at (100, 104) goes to (400, 304).
  if (object != nullptr) object->SetPosition(left + at.x, top + at.y);
}

// A dialog box registered through the creator; null when the creator is not attached.
CDialogBox* NewDialogBox(CEngineObject& creator) {
  // Whether registration worked is read from the box itself. Only a box that was not attached is
  // deleted here; an attached one is registered and must not be deleted by the caller.
  auto* box = new CDialogBox;
  creator.AddObject(box);
  if (box->IsAttached()) return box;
  delete box;
  return nullptr;
}

}  // namespace

uint64_t CEngineObject::ShowMessageBox(const char* text, const ObjectMessage* ok,
                                       const ObjectMessage* cancel, int seconds) {
  CDialogBox* box = NewDialogBox(*this);
  if (box == nullptr) return 0;
  // The 10 by 10 size is a placeholder: the real one is known only after the text has been
  // measured, and measuring needs a canvas.
  CCanvas* canvas = box->Create(10, 10, ok, cancel, seconds);
  if (canvas == nullptr) return 0;
  canvas->SetTextColor(static_cast<uint32_t>(GetIntValue(CORECFG_MSGBOX_TEXT_COLOR)), 1.0);
  // Font and margins are set before any measuring, so that the heights used for the fit are those
  // of the text as it is drawn.
  canvas->SetFont(kFontSize, kWeight, kFace);
  canvas->SetMargins(kTextMargin, kTextMargin);

  const std::vector<std::string> lines = SplitMessageLines(text != nullptr ? text : "");
  const MessageBoxSize size = FitMessageBox(
      lines, [&](const char* line, int width) { return canvas->MeasureText(line, width); });
  // The fitted size has to be in place before the clearing, borders and text below, which would
  // otherwise be drawn on the placeholder.
  canvas->Reallocate(size.width, size.height);
  canvas->SetSize(size.width, size.height);
  canvas->SetFillColor(static_cast<uint32_t>(GetIntValue(CORECFG_MSGBOX_BACK_COLOR)));
  canvas->Clear();
  // The wider border in colour 0 goes first and the one-pixel coloured one over it; in the other
  // order the wide border would cover the coloured line.
  canvas->DrawBorder(0, 2);
  canvas->DrawBorder(static_cast<uint32_t>(GetIntValue(CORECFG_MSGBOX_BORDER_COLOR)), 1);
  int y = kTextMargin;
  for (const std::string& line : lines) {
    canvas->DrawTextWrapped(line.c_str(), y);
    // Advances by the same measure at the same width as the fit used, so the text takes exactly
    // the height reserved for it. Three lines of 18 pixels start at 10, 28 and 46 in a box 70 + 54
    // = 124 high.
    y += canvas->MeasureText(line.c_str(), size.width);
  }

  CTextButton* ok_button = box->GetOkButton();
  CTextButton* cancel_button = box->GetCancelButton();
  CCanvas* countdown = box->GetCountdownCanvas();
  // Starts with all sizes 0, which the layout reads as absent, so a missing button needs no
  // further handling.
  MessageBoxParts parts;
  if (ok_button != nullptr) {
    parts.ok_width = static_cast<int>(ok_button->GetWidth());
    parts.ok_height = static_cast<int>(ok_button->GetHeight());
  }
  if (cancel_button != nullptr) parts.cancel_width = static_cast<int>(cancel_button->GetWidth());
  if (countdown != nullptr) parts.countdown_height = static_cast<int>(countdown->GetHeight());
  const MessageBoxPlaces places = PlaceMessageBoxItems(size, parts);
  // The places are relative to the box, so its present corner is added. The box itself is moved to
  // the screen's centre only afterwards, which relies on the parts moving along with it.
  const double left = canvas->GetLeft(), top = canvas->GetTop();
  PlaceAt(ok_button, left, top, places.ok);
  PlaceAt(cancel_button, left, top, places.cancel);
  PlaceAt(countdown, left, top, places.countdown);

  box->SetZ(kBoxZ);
  box->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
  // Made transparent before Show, so that the box does not flash up at full strength before the
  // fade begins.
  box->SetAlpha(0);
  box->Show();
  box->Redraw();
  return StartFade(box, kFadeInStep, 1.0, 0, nullptr);
}

// The figures are read and drawn once, so the box shows the state at the time of the call. Both
// button messages are null and the seconds are -1, so it asks for neither buttons nor a countdown.
void CEngineObject::ShowSystemInfo() {
  CDialogBox* box = NewDialogBox(*this);
  if (box == nullptr) return;
  CCanvas* canvas = box->Create(kInfoWidth, kInfoHeight, nullptr, nullptr, -1);
  if (canvas == nullptr) return;
  canvas->SetFillColor(kInfoBackColor);
  canvas->Clear();
  canvas->DrawBorder(0, 1);
  canvas->SetTextColor(0xFFFFFF, 1.0);
  canvas->SetFont(kFontSize, kWeight, kFace);
  CObjectModule* objects = GetObjectModule();
  // One buffer serves all the rows, so each is drawn before the next is formatted. snprintf cuts a
  // row at 95 characters and still ends it with a zero.
  char line[96];
  canvas->DrawText(100, 0, "<size=20>系统详情");
  std::snprintf(line, sizeof line, "实体:%d", objects != nullptr ? objects->GetObjectCount() : 0);
  canvas->DrawText(10, 20, line);
  std::snprintf(line, sizeof line, "事件:%d",
                objects != nullptr ? objects->GetActiveEventCount() : 0);
  canvas->DrawText(10, 40, line);
  // The braces refuse a narrowing conversion at compile time, and the long they give matches %ld.
  std::snprintf(line, sizeof line, "内存申请:%ld Byte", long{PoolBytesRequested.Read()});
  canvas->DrawText(10, 60, line);
  std::snprintf(line, sizeof line, "内存使用:%ld Byte", long{PoolBytesInUse.Read()});
  canvas->DrawText(10, 80, line);
  std::snprintf(line, sizeof line, "FPS:%.1f 帧", GetFrameRate(GetCore()));
  canvas->DrawText(10, 100, line);
  canvas->Redraw();
  box->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
  box->SetAlpha(0);
  box->Show();
  box->Redraw();
  // From 0 to 1 by 0.1 is about ten steps, at 30 ms each roughly 0.3 seconds.
  StartFade(box, kFadeInStep, 1.0, GetMinInterval(), nullptr);
}
