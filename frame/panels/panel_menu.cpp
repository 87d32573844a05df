/*
 * Builds a popup menu from a chain of text buttons stacked on one bordered canvas. AddItem creates
 * an entry, hangs it at the end of the chain and calls Layout, which sizes the canvas to the
 * number of entries and places them. An entry paints itself in DrawState, first the background and
 * caption of the state, then the separator and icon over them. The menu's item setters walk the
 * chain, store values in each entry and repaint it. Create has to run before AddItem, because new
 * entries take their width, height and font size from the menu.
 */
#include "frame/panels/panel_menu.h"

#include <string>

#include "engine/core/canvas/canvas.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr uint32_t kItemColorKey = 0xFFFFFF;
constexpr uint32_t kPressedTextColor = 0xFFFFFF;
constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 600;
constexpr double kDisabledOpacity = 0.4;
constexpr double kItemLift = 0.01;
// Follows the menu; removed with it.
constexpr uint32_t kItemLink = LINK_FOLLOW | LINK_DELETE;

}  // namespace

void CPanelMenuItem::Fill(uint32_t color) {
  // The canvas's own fill colour is put back afterwards, so a state's background does not leak
  // into later drawing.
  CCanvas* canvas = GetCanvas();
  const uint32_t fill = canvas->GetFillColor();
  canvas->SetFillColor(color);
  canvas->FillRect(0, 0, canvas->GetSurfaceWidth(), canvas->GetSurfaceHeight());
  canvas->SetFillColor(fill);
}

void CPanelMenuItem::DrawState(int state) {
  CCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  const int height = canvas->GetSurfaceHeight();
  const auto caption = [&](uint32_t color) {
    canvas->SetTextColor(color, 1.0);
    // Centres the line vertically: with a height of 30 and a font size of 12 the text starts at 15
    // - 6 = 9.
    canvas->DrawText(text_offset_, height / 2 - FontSize() / 2, Caption().c_str());
  };
  // Disabled items are faded; every other state is opaque (an item enabled under the
  // pointer goes straight from disabled to hover).
  canvas->SetAlpha(state == kDisabled ? kDisabledOpacity : 1.0);
  switch (state) {
    case kNormal:
      Fill(normal_color_);
      canvas->SetFont(FontSize(), bold_ ? kBoldWeight : kNormalWeight, kFace);
      canvas->SetSpacing(bold_ ? 1 : 0, -1);
      caption(text_color_);
      break;
    // Hover and pressed set no font or spacing; they draw with what the last normal or disabled
    // pass left on the canvas.
    case kHover:
      Fill(hover_color_);
      caption(text_color_);
      break;
    case kPressed:
      if (pressed_color_ != 0) {
        Fill(pressed_color_);
        caption(kPressedTextColor);
      } else {
        // There is no fill and no caption here: the call works on the picture the previous state
        // left, so the caption seen is the one already drawn.
        canvas->InvertRect(0, 0, canvas->GetSurfaceWidth(), height);
      }
      break;
    case kDisabled:
      canvas->Clear();
      canvas->SetFont(FontSize(), kNormalWeight, kFace);
      canvas->SetSpacing(0, -1);
      caption(text_color_);
      break;
    default:
      break;
  }
  // Comes last so that the separator and icon lie over the fill and get their own colours again
  // after an inversion.
  DrawDecorations();
  canvas->Redraw();
}

void CPanelMenuItem::DrawDecorations() {
  CCanvas* canvas = GetCanvas();
  const int width = canvas->GetSurfaceWidth(), height = canvas->GetSurfaceHeight();
  if (separator_) {
    // Lines are drawn in the text colour, so it is saved here and restored below; hover relies on
    // nothing else changing it. With a height of 30 the two lines lie at y 28 and 29.
    const uint32_t text = canvas->GetTextColor();
    canvas->SetTextColor(separator_upper_, 1.0);
    canvas->DrawLine(separator_inset_, height - 2, width - separator_inset_, height - 2);
    canvas->SetTextColor(separator_lower_, 1.0);
    canvas->DrawLine(separator_inset_, height - 1, width - separator_inset_, height - 1);
    canvas->SetTextColor(text, 1.0);
  }
  if (icon_.height > 0) {
    const int side = GetIconSize();
    // Centres the icon in the strip left of the caption: offset 40 and side 24 give x 8, and a
    // height of 30 gives y 3.
    canvas->DrawImage(icon_, (text_offset_ - side) / 2, (height - side) / 2, side, side, 0, 1.0);
  }
}

void CPanelMenuItem::SetTextColor(uint32_t color) {
  text_color_ = color;
  if (GetCanvas() != nullptr) GetCanvas()->SetTextColor(color, 1.0);
  DrawState(kNormal);
}

void CPanelMenuItem::SetSeparator(int on) {
  separator_ = on;
  DrawState(kNormal);
}

int CPanelMenuItem::SetTextOffset(int x) {
  // Only stores the value; the caption moves at the next DrawState.
  if (x > 0) text_offset_ = x;
  return text_offset_;
}

void CPanelMenuItem::SetStateColors(uint32_t normal, uint32_t hover, uint32_t pressed) {
  normal_color_ = normal;
  hover_color_ = hover;
  pressed_color_ = pressed;
}

void CPanelMenuItem::SetSeparatorColors(uint32_t upper, uint32_t lower) {
  separator_upper_ = upper;
  separator_lower_ = lower;
}

int CPanelMenuItem::GetIconSize() const {
  return icon_.height >= 1 && icon_.height < kMaxIconSize ? icon_.height : kMaxIconSize;
}

void CPanelMenu::Create(int width, int item_height, int font_size, uint32_t color_key) {
  width_ = width;
  item_height_ = item_height;
  font_size_ = font_size;
  canvas_ = CreateCanvas(width, item_height, color_key);
  if (canvas_ == nullptr) return;
  SetBody(canvas_, LINK_STANDARD);
  SetFocusable(1);
  BindEvent(OBJMSG_FOCUS_LOST, GetId(), OBJMSG_HIDE, 0, 0);
  SetTopMost();
}

CPanelMenuItem* CPanelMenu::AddItem(const char* caption, const ObjectMessage& click,
                                    uint32_t text_color, int /*unused*/, int bold) {
  auto* item = new CPanelMenuItem;
  AddObject(item);
  item->Create(caption, width_, item_height_, font_size_, kItemColorKey, 0, &click);
  item->SetZ(GetZ() + kItemLift);
  // Must precede SetTextColor, which draws the normal state and picks the font weight from this
  // flag.
  item->SetBold(bold);
  item->SetTextColor(text_color);
  AddChild(item, kItemLink);
  if (first_ == nullptr) {
    first_ = item;
  } else {
    CPanelMenuItem* last = first_;
    while (last->GetNext() != nullptr) last = last->GetNext();
    last->SetNext(item);
  }
  Layout();
  return item;
}

int CPanelMenu::AddSeparator() {
  if (first_ == nullptr) return 0;
  CPanelMenuItem* last = first_;
  while (last->GetNext() != nullptr) last = last->GetNext();
  // The line belongs to the entry that is last now, so entries added later appear below it.
  last->SetSeparator(1);
  return 1;
}

void CPanelMenu::EnableCommand(int target, int type, int on) {
  ForEachItem([&](CPanelMenuItem* item) {
    const ObjectMessage& click = item->GetClickMessage();
    if (click.target == target && click.type == type) item->Enable(on);
  });
}

int CPanelMenu::GetItemCount() const {
  int count = 0;
  for (CPanelMenuItem* item = first_; item != nullptr; item = item->GetNext()) ++count;
  return count;
}

void CPanelMenu::Layout() {
  if (first_ == nullptr || canvas_ == nullptr) {
    Hide();
    Redraw();
    return;
  }
  // Three items of 120 x 30 with margin 2 give a canvas of 124 x 94.
  const int width = width_ + 2 * margin_;
  const int height = GetItemCount() * item_height_ + 2 * margin_;
  canvas_->Reallocate(width, height);
  canvas_->SetSize(width, height);
  canvas_->Clear();
  canvas_->DrawBorder(border_color_, 1);
  canvas_->Redraw();
  // SetPosition takes centres, and the edges are read after the resize so that they are the new
  // ones. For items of 120 x 30 the first centre is 62 right of and 17 below the corner, the next
  // ones 47 and 77 below. Adding 1 rounds odd sizes up: 121 gives 61.
  const double x = canvas_->GetLeft() + (width_ + 1) / 2 + margin_;
  double y = canvas_->GetTop() + (item_height_ + 1) / 2 + margin_;
  ForEachItem([&](CPanelMenuItem* item) {
    item->SetPosition(x, y);
    item->Redraw();
    y += item_height_;
  });
}

CPanelMenuItem* CPanelMenu::GetItem(int index) const {
  if (index < 0) return nullptr;
  CPanelMenuItem* item = first_;
  // An index past the end runs off the chain and gives null.
  for (int i = 0; item != nullptr && i < index; ++i) item = item->GetNext();
  return item;
}

CPanelMenuItem* CPanelMenu::FindItem(const char* caption) const {
  if (caption == nullptr) return nullptr;
  for (CPanelMenuItem* item = first_; item != nullptr; item = item->GetNext()) {
    if (item->GetText() == caption) return item;
  }
  return nullptr;
}

void CPanelMenu::SetItemColors(uint32_t normal, uint32_t hover, uint32_t pressed) {
  ForEachItem([&](CPanelMenuItem* item) {
    item->SetStateColors(normal, hover, pressed);
    item->DrawState(CTextButton::kNormal);
  });
}

void CPanelMenu::SetBorderColor(uint32_t color) {
  // Kept even without a canvas, since Layout draws the border from this field.
  border_color_ = color;
  if (canvas_ == nullptr) return;
  canvas_->DrawBorder(color, 1);
  canvas_->Redraw();
}

void CPanelMenu::SetItemSeparatorColors(uint32_t upper, uint32_t lower) {
  ForEachItem([&](CPanelMenuItem* item) {
    item->SetSeparatorColors(upper, lower);
    item->DrawState(CTextButton::kNormal);
  });
}

void CPanelMenu::SetItemSeparatorInset(int pixels) {
  ForEachItem([&](CPanelMenuItem* item) {
    item->SetSeparatorInset(pixels);
    item->DrawState(CTextButton::kNormal);
  });
}

void CPanelMenu::CenterItemTexts() {
  ForEachItem([&](CPanelMenuItem* item) {
    const int bytes = static_cast<int>(item->GetText().size());
    // A 4-byte caption at font size 12 counts as 24 wide, so in a width of 120 it starts at 48. A
    // caption as wide as the menu or wider gives 0 or less, which SetTextOffset ignores, keeping
    // the earlier offset.
    item->SetTextOffset((width_ - font_size_ * bytes / 2) / 2);
    item->DrawState(CTextButton::kNormal);
  });
}
