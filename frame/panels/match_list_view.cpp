// The match list's view, its popup and its blocks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/text_button.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/match_list.h"
#include "platform/input/clipboard.h"
#include "platform/text/dbcs.h"

namespace {

// Shows the ranking as selectable rows and acts on the chosen player through a popup. A block's
// canvas sends pointer events to the view with the block's id, and the view turns that id back
// into a block before using it. The view remembers its selection by id, not by pointer, so a
// removed block is simply not found. Popup items send their messages to the view as well, which
// makes OnMessage the meeting point of rows and popup.
constexpr uint32_t kBlockKey = 0xFF00FF;
constexpr uint32_t kPopupKey = 0xFFFFFF, kPopupBorder = 0xE7BFC8;
constexpr double kPopupLift = 100, kItemLift = 0.001;
constexpr int kItemWidth = 100, kItemHeight = 30, kItemFontSize = 12;
constexpr int kItemTops[3] = {16, 46, 76};
constexpr int kPopupRightGap = 20;
constexpr int kCallRecordWords = 10;  // 40 bytes

void Reveal(CEntity* e) {
  e->Show();
  e->Redraw();
}

}  // namespace

// ---- CMatchListBlock -----------------------------------------------------------------------

void CMatchListBlock::Create(int owner_id, int width, int height, const MatchRankRow& row,
                             int state) {
  // The row is copied, so the block does not depend on the ranking table later. The forced
  // terminator matters because the name is drawn and copied as a C string.
  row_ = row;
  row_.name[sizeof row_.name - 1] = '\0';
  state_ = state;
  // At least one pixel each way, since the caller's height is that of a skin image and can be 0.
  canvas_ = CreateCanvas(std::max(width, 1), std::max(height, 1), kBlockKey);
  if (canvas_ == nullptr) return;
  canvas_->SetTextColor(0);
  SetBody(canvas_, LINK_STANDARD);
  canvas_->EnableInput(1);
  const std::pair<int, int32_t> events[] = {{OBJMSG_PRESS, UIMSG_LIST_CLICK},
                                            {OBJMSG_RIGHT_PRESS, UIMSG_LIST_RCLICK},
                                            {OBJMSG_POINTER_ENTER, UIMSG_LIST_ENTER},
                                            {OBJMSG_POINTER_LEAVE, UIMSG_LIST_LEAVE}};
  for (const auto& [code, type] : events) canvas_->BindEvent(code, owner_id, type, GetId(), 0);
  Draw();
}

int CMatchListBlock::SkinFrame() const {
  // The highlight wins over the own row. State 5 shares frame 1 with one of the leading states,
  // but stays a separate value so that Draw can set the own row in bold.
  if (highlight_) return 0;
  return state_ == kOwnRow ? 1 : state_;
}

std::string CMatchListBlock::RightText() const {
  if (row_.outFlag != 0 && row_.status != kOutShowsScore) return "出局";
  return std::to_string(row_.score);
}

// Repaints the whole row from its current state. The columns are centred at an eighth, a half and
// seven eighths of the width: at 200 pixels, x is 25, 100 and 175.
void CMatchListBlock::Draw() {
  if (canvas_ == nullptr) return;
  const int w = canvas_->GetSurfaceWidth(), h = canvas_->GetSurfaceHeight();
  canvas_->Clear();
  const ImageInfo skin = GetImageInfo(nullptr, "MatchListBlock", SkinFrame());
  if (skin.record != nullptr) canvas_->DrawImage(skin, 0, 0, w, h, 0, 1.0);
  canvas_->SetTextColor(highlight_ ? kHighlightColour : kTextColour);
  canvas_->SetFont(12, state_ == kOwnRow ? 700 : 400, "宋体");
  canvas_->DrawTextCentered(w / 8, h / 2, std::to_string(row_.sortKey).c_str());
  canvas_->DrawTextCentered(w / 2, h / 2, row_.name);
  canvas_->DrawTextCentered(7 * w / 8, h / 2, RightText().c_str());
  canvas_->Redraw();
}

void CMatchListBlock::SetSelected(int on) {
  highlight_ = on;
  Draw();
}

int CMatchListBlock::OnMessage(const ObjectMessage& msg) {
  // The text box offers a new width in p1, and the height stays. The surface is reallocated before
  // Draw, which takes its column positions from the surface width.
  if (msg.type == ELEMMSG_FIT) {
    if (canvas_ == nullptr || msg.p1 < 1) return 0;
    const int height = canvas_->GetSurfaceHeight();
    canvas_->Reallocate(static_cast<int>(msg.p1), height);
    canvas_->SetSize(static_cast<int>(msg.p1), height);
    Draw();
    return 0;
  }
  return CInlineElement::OnMessage(msg);
}

// ---- CMatchListView ------------------------------------------------------------------------

void CMatchListView::CreatePopupMenu() {
  popup_ = CreateCanvas(kPopupWidth, kPopupHeight, kPopupKey);
  if (popup_ == nullptr) return;
  popup_->DrawBorder(kPopupBorder, 1);
  popup_->SetZ(GetZ() + kPopupLift);
  // Linked for deletion only, so the popup does not follow the list; ShowPopup positions it each
  // time.
  AddChild(popup_, LINK_DELETE);
  popup_->Hide();
  const struct {
    const char* caption;
    int32_t type;
  } items[] = {{"查看详细", UIMSG_LIST_DETAILS},
               {"呼叫玩家", UIMSG_LIST_CALL_PLAYER},
               {"复制玩家名", UIMSG_LIST_COPY_NAME}};
  for (int i = 0; i < 3; ++i) {
    auto* item = new CTextButton;
    AddObject(item);
    const ObjectMessage click = MakeObjectMessage(GetId(), items[i].type);
    item->Create(items[i].caption, kItemWidth, kItemHeight, kItemFontSize, kPopupKey, 0, &click);
    item->SetZ(popup_->GetZ() + kItemLift);
    // The tops are item centres, 30 apart like the item height: the items cover 1 to 31, 31 to 61
    // and 61 to 91, inside the one-pixel border of a popup 92 high.
    item->SetPosition(popup_->GetX(), popup_->GetTop() + kItemTops[i]);
    // The items are linked to the popup, so showing, hiding or moving it takes them along.
    popup_->AddChild(item, LINK_STANDARD);
    items_[i] = item;
  }
  items_[1]->SetName(kCallButtonName);
  selected_ = 0;
}

void CMatchListView::ResetFont() {
  SetTextColor(0);
  RichStyle& style = CurrentStyle();
  if (style.size != CGameRichText::kChatFontSize) style.size = CGameRichText::kChatFontSize;
  if (std::strcmp(style.face, CGameRichText::kChatFace) != 0) {
    plat::CopyField(style.face, sizeof style.face, CGameRichText::kChatFace);
  }
}

// Filters the ids that arrive in messages: 0, an id not held by this view, or an element that is
// no match block gives null. Callers rely on that null when a message outlives its block.
CMatchListBlock* CMatchListView::Block(int id) {
  if (id == 0 || !Contains(id)) return nullptr;
  return dynamic_cast<CMatchListBlock*>(FindObjectById(id));
}

CMatchListBlock* CMatchListView::GetSelected() { return Block(selected_); }

void CMatchListView::Clear() {
  CRichTextBox::Clear();
  // The blocks are gone, so the old id must not match a later one.
  selected_ = 0;
}

void CMatchListView::SelectBlock(CMatchListBlock* block) {
  // Pressing the selected block again returns here, before the sound.
  if (block == nullptr || block->GetId() == selected_) return;
  if (CMatchListBlock* old = GetSelected()) old->SetSelected(0);
  block->SetSelected(1);
  selected_ = block->GetId();
  PlaySound("SndSelectBlock", 1, nullptr);
}

// Needs a living selection; without one a request to show hides the popup instead.
void CMatchListView::ShowPopup(int show) {
  if (popup_ == nullptr) return;
  CMatchListBlock* block = GetSelected();
  if (!show || block == nullptr) {
    popup_->Hide();
    popup_->Redraw();
    return;
  }
  // MoveBy takes distances, so the target centre is reduced by the current one. With the list's
  // right edge at 250 the centre goes to 250 - 51 - 20 = 179, which puts the popup's right edge at
  // 230. Vertically it is centred on the block.
  const double dx = GetRight() - kPopupWidth / 2.0 - kPopupRightGap - popup_->GetX();
  const double dy = block->GetY() - popup_->GetY();
  popup_->MoveBy(dx, dy);
  Reveal(popup_);
  CPlatformApp* app = GetPlatformApp();
  const bool here = app != nullptr && app->GetUserChair(block->GetUserID()) != -1;
  items_[1]->Enable(here ? 1 : 0);
}

void CMatchListView::QuerySelected() {
  CMatchListBlock* block = GetSelected();
  CPlatformApp* app = GetPlatformApp();
  if (block == nullptr || app == nullptr) return;
  if (CGameConnection* connection = app->GetConnection()) {
    connection->QueryPlayer(block->GetUserID());
  }
}

// Sends the call to the server and then feeds the same notice to the local handler. The target's
// chair is looked up again, as he may have left since the popup opened. In an anonymous room
// nothing is sent and the popup stays.
void CMatchListView::CallSelected() {
  CMatchListBlock* block = GetSelected();
  CPlatformApp* app = GetPlatformApp();
  if (block == nullptr || app == nullptr) return;
  const int target = block->GetUserID();
  const int chair = app->GetUserChair(target);
  if (chair == -1 || app->IsAnonymousRoom()) return;
  if (CGameConnection* connection = app->GetConnection()) connection->CallPlayer(target);
  // The caller sees his own call as the others do.
  const int32_t record[kCallRecordWords] = {app->GetUserID(),  app->GetRoomID(), app->GetTableNO(),
                                            app->GetChairNO(), target,           chair};
  if (CNotifyHandler* handler = app->GetNotifyHandler()) {
    handler->OnNotify(NTF_CALL_PLAYER, record, sizeof record);
  }
  ShowPopup(0);
}

void CMatchListView::CopySelectedName() {
  if (CMatchListBlock* block = GetSelected()) plat::SetClipboardText(block->GetName());
}

int CMatchListView::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_LIST_CLICK:
      // Selection comes first, because the popup and the query both work on the selected block.
      // The query goes out even when the block was selected already.
      SelectBlock(Block(static_cast<int>(msg.p1)));
      ShowPopup(0);
      QuerySelected();
      return 1;
    case UIMSG_LIST_RCLICK:
      SelectBlock(Block(static_cast<int>(msg.p1)));
      ShowPopup(1);
      return 1;
    case UIMSG_LIST_COPY_NAME:
      CopySelectedName();
      ShowPopup(0);
      return 1;
    case UIMSG_LIST_DETAILS:
      ShowPopup(0);
      QuerySelected();
      return 1;
    case UIMSG_LIST_CALL_PLAYER:
      CallSelected();
      return 1;
    case UIMSG_LIST_ENTER:
    case UIMSG_LIST_LEAVE:
      // Hovering uses the same highlight as selecting but leaves selected_ alone, so the popup's
      // items still act on the block last pressed.
      if (CMatchListBlock* block = Block(static_cast<int>(msg.p1))) {
        block->SetSelected(msg.type == UIMSG_LIST_ENTER ? 1 : 0);
      }
      return 1;
    default:
      return CRichTextBox::OnMessage(msg);
  }
}
