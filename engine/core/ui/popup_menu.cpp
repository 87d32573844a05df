/*
 * Keeps the menu as a singly linked list of buttons stacked over one canvas. Create has to come
 * before AddItem, which builds each button from the width, item height and font size stored there.
 * Adding or removing an item ends in Layout, which fits the canvas to the item count and places
 * the buttons from the top down. Each button paints its own states through DrawState.
 */
#include "engine/core/ui/popup_menu.h"

#include <cstring>

#include "engine/core/canvas/canvas.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr uint32_t kItemFill = 0xFFFFFF;
constexpr uint32_t kHoverTint = 0xFF0000;
constexpr double kHoverTintAmount = 0.2;
constexpr uint32_t kHoverBorder = 0xBB5B6C;
constexpr double kDisabledTextAlpha = 0.3;
constexpr double kItemLift = 0.01;
// Follows the menu; removed with it.
constexpr uint32_t kItemLink = LINK_FOLLOW | LINK_DELETE;

}  // namespace

void CPopupMenuItem::DrawState(int state) {
  CCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // The colour is read back because each state but the default sets it again with its own alpha:
  // 0.3 when disabled, 1.0 otherwise.
  const uint32_t color = canvas->GetTextColor();
  const int cx = canvas->GetSurfaceWidth() / 2, cy = canvas->GetSurfaceHeight() / 2;
  const auto caption = [&] { canvas->DrawTextCentered(cx, cy, Caption().c_str()); };
  switch (state) {
    case kNormal:
      canvas->Clear();
      canvas->SetTextColor(color, 1.0);
      canvas->SetFont(FontSize(), 400, kFace);
      caption();
      break;
    case kHover:
      canvas->SetFont(FontSize(), 700, kFace);
      canvas->Clear();
      canvas->SetTextColor(color, 1.0);
      caption();
      canvas->Tint(kHoverTint, kHoverTintAmount);
      // Drawn after the tint, so the border keeps its own colour.
      canvas->DrawBorder(kHoverBorder, 1);
      break;
    case kPressed:
      canvas->SetTextColor(color, 1.0);
      // Nothing is cleared or written here: the pixels already present are inverted, so this state
      // builds on the one painted before it.
      canvas->InvertRect(0, 0, canvas->GetSurfaceWidth(), canvas->GetSurfaceHeight());
      break;
    case kDisabled:
      canvas->Clear();
      canvas->SetFont(FontSize(), 400, kFace);
      canvas->SetTextColor(color, kDisabledTextAlpha);
      caption();
      break;
    default:
      break;
  }
  canvas->Redraw();
}

void CPopupMenu::Create(int width, int item_height, int font_size, uint32_t fill_color) {
  width_ = width;
  item_height_ = item_height;
  font_size_ = font_size;
  // One item high only for a start; Layout resizes the canvas once there are items.
  canvas_ = CreateCanvas(width, item_height, fill_color);
  if (canvas_ == nullptr) return;
  SetBody(canvas_, LINK_STANDARD);
  SetFocusable(1);
  BindEvent(OBJMSG_FOCUS_LOST, GetId(), OBJMSG_HIDE, 0, 0);
  SetTopMost();
}

CPopupMenuItem* CPopupMenu::AddItem(const char* text, const ObjectMessage& click,
                                    uint32_t text_color, int /*reserved*/) {
  auto* item = new CPopupMenuItem;
  AddObject(item);
  item->Create(text, width_, item_height_, font_size_, kItemFill, 0, &click);
  item->SetZ(GetZ() + kItemLift);
  item->SetTextColor(text_color);
  AddChild(item, kItemLink);
  if (first_ == nullptr) {
    first_ = item;
  } else {
    // Appending at the tail keeps list order equal to display order, which GetItem's index relies
    // on.
    CPopupMenuItem* last = first_;
    while (last->GetNext() != nullptr) last = last->GetNext();
    last->SetNext(item);
  }
  Layout();
  return item;
}

void CPopupMenu::EnableItemsByMessage(int target, int type, int enable) {
  for (CPopupMenuItem* item = first_; item != nullptr; item = item->GetNext()) {
    const ObjectMessage& click = item->GetClickMessage();
    // The message's other values are not compared, so items that differ only there are switched
    // together.
    if (click.target == target && click.type == type) item->Enable(enable);
  }
}

int CPopupMenu::GetItemCount() const {
  int count = 0;
  for (CPopupMenuItem* item = first_; item != nullptr; item = item->GetNext()) ++count;
  return count;
}

void CPopupMenu::Layout() {
  if (first_ == nullptr || canvas_ == nullptr) {
    Hide();
    Redraw();
    return;
  }
  const int width = width_ + 2 * margin_;
  const int height = GetItemCount() * item_height_ + 2 * margin_;
  canvas_->Reallocate(width, height);
  canvas_->SetSize(width, height);
  canvas_->Clear();
  canvas_->DrawBorder(0, 1);
  canvas_->Redraw();
  // SetPosition takes a centre, hence the half sizes, rounded up for odd ones. With items 100 by
  // 20, margin 2 and the canvas corner at 0, x is 52 and y runs 12, 32, 52.
  const double x = canvas_->GetLeft() + (width_ + 1) / 2 + margin_;
  double y = canvas_->GetTop() + (item_height_ + 1) / 2 + margin_;
  for (CPopupMenuItem* item = first_; item != nullptr; item = item->GetNext()) {
    item->SetPosition(x, y);
    item->Redraw();
    y += item_height_;
  }
}

CPopupMenuItem* CPopupMenu::GetItem(int index) const {
  CPopupMenuItem* item = first_;
  for (int i = 0; item != nullptr && i < index; ++i) item = item->GetNext();
  // An index past the end has already run to null in the loop; a negative one is caught here.
  return index < 0 ? nullptr : item;
}

CPopupMenuItem* CPopupMenu::FindItem(const char* text) const {
  if (text == nullptr) return nullptr;
  for (CPopupMenuItem* item = first_; item != nullptr; item = item->GetNext()) {
    if (item->GetText() == text) return item;
  }
  return nullptr;
}

int CPopupMenu::RemoveItem(const char* text) {
  CPopupMenuItem* prev = nullptr;
  // A null text starts the search at null, so nothing is removed and the result is 0.
  CPopupMenuItem* found = text != nullptr ? first_ : nullptr;
  while (found != nullptr && found->GetText() != text) {
    prev = found;
    found = found->GetNext();
  }
  if (found != nullptr) {
    // No predecessor means the match is the head, so first_ itself must move on.
    if (prev != nullptr) {
      prev->SetNext(found->GetNext());
    } else {
      first_ = found->GetNext();
    }
    // The item leaves the list and the child links before it is destroyed, so the Layout below
    // cannot reach it.
    found->SetNext(nullptr);
    RemoveChild(found->GetId());
    DestroyObject(found, 0);
  }
  Layout();
  return found != nullptr;
}
