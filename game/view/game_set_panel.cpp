/*
 * Builds a settings board with three check rows and two buttons, and turns their clicks into
 * changes of the shared GameSetValues. A click on a label or button arrives as a message to this
 * panel's id, and OnMessage picks the action. Toggling changes only the box: the stored values
 * stay as they were until OK copies the boxes into them, while Cancel copies them back into the
 * boxes. Both end by hiding the panel.
 */
#include "game/view/game_set_panel.h"

#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/check_button.h"
#include "engine/core/ui/image_button.h"
#include "game/app/game_set_values.h"
#include "game/skin_names.h"

namespace {

using namespace set_panel_skin;

constexpr const char* kViewName = "MainGame";
constexpr int kFirstRowY = 75, kRowStep = 30;
constexpr int kCheckX = 40;
constexpr int kOkX = 84, kCancelX = 176, kButtonsY = 177;
constexpr int kLabelTextX = 15, kLabelTextY = 4;
constexpr int kLabelFontSize = 12, kLabelFontWeight = 400;

struct RowSpec {
  const char* text;
  int32_t toggle;
};

// Indexed by Row, so the order must match the enum: entry i gives the text and the click message
// of boxes_[i], and OnMessage maps that message back to the same row.
constexpr RowSpec kRows[CGameSetPanel::kRowCount] = {
    {"打开游戏音效", UIMSG_SETPANEL_TOGGLE_SOUND},
    {"不接受看牌请求", UIMSG_SETPANEL_TOGGLE_REJECT_VIEW},
    {"开启陪打", UIMSG_SETPANEL_TOGGLE_PEIDA},
};

// The object's (and its body's) z made `z`.
void PlaceZ(CEntity* e, double z) { e->MoveZ(z - e->GetZ()); }

// kUsePeiDa is served by the default branch, so a new row needs its own case or it would show the
// usePeiDa value.
int StoredValue(CGameSetPanel::Row row) {
  const GameSetValues& v = GetGameSetValues();
  switch (row) {
    case CGameSetPanel::kSoundEffect:
      return v.soundEffect;
    case CGameSetPanel::kRejectViewCards:
      return v.rejectViewCards;
    default:
      return v.usePeiDa;
  }
}

}  // namespace

int CGameSetPanel::OnCreate() {
  board_ = CreateSprite(GetImageInfo(nullptr, kBoard, 0));
  // Without the board nothing else is made and the box pointers stay null, which is why the
  // handlers below test each box first.
  if (board_ == nullptr) return 0;
  SetBody(board_, LINK_STANDARD);
  board_->EnableDrag(1);
  board_->Redraw();
  const double l = board_->GetLeft(), t = board_->GetTop();
  const ImageInfo check = GetImageInfo(nullptr, kCheckBox, 0);
  for (int i = 0; i < kRowCount; ++i) {
    const Row row = static_cast<Row>(i);
    // From the board's top the rows stand at 75, 105 and 135 for i = 0, 1 and 2.
    const double y = t + kFirstRowY + kRowStep * i;
    auto* box = new CCheckButton;
    AddObject(box);
    box->Create(check, StoredValue(row));
    box->SetPosition(l + kCheckX, y);
    PlaceZ(box, board_->GetZ() + kCheckLift);
    AddChild(box, LINK_STANDARD);
    boxes_[i] = box;
    CCanvas* label = CreateCanvas(kLabelWidth, check.height > 0 ? check.height : 1, kNoColorKey);
    if (label == nullptr) continue;
    label->SetFont(kLabelFontSize, kLabelFontWeight, "宋体");
    label->SetTextColor(0);
    label->DrawText(kLabelTextX, kLabelTextY, kRows[i].text);
    label->SetPosition(board_->GetX(), y);
    PlaceZ(label, board_->GetZ() + kCheckLift);
    label->EnableInput(1);
    // A click on the text sends the row's toggle message to the panel, so the label switches the
    // box as well.
    label->BindEvent(OBJMSG_CLICK, GetId(), kRows[i].toggle, 0, 0);
    AddChild(label, LINK_STANDARD);
    labels_[i] = label;
  }
  const struct {
    CImageButton** button;
    const char* image;
    int x;
    int32_t message;
  } buttons[] = {{&ok_, kOk, kOkX, UIMSG_SETPANEL_OK},
                 {&cancel_, kCancel, kCancelX, UIMSG_SETPANEL_CANCEL}};
  for (const auto& b : buttons) {
    auto* button = new CImageButton;
    AddObject(button);
    const ObjectMessage click = MakeObjectMessage(GetId(), b.message);
    button->Create(GetImageInfo(nullptr, b.image, 0), &click, 0, ENT_ALPHA_HITTEST);
    button->SetStateSound(CImageButton::kSoundEnter, kTouchSound);
    button->SetStateSound(CImageButton::kSoundPress, kHitSound);
    button->SetPosition(l + b.x, t + kButtonsY);
    PlaceZ(button, board_->GetZ() + kButtonLift);
    AddChild(button, LINK_STANDARD);
    *b.button = button;
  }
  // The lifts above were added to the z the board had then; kZ is set only once the rows and
  // buttons are linked.
  board_->SetZ(kZ);
  board_->Redraw();
  return 0;
}

void CGameSetPanel::OnOk() {
  GameSetValues& v = GetGameSetValues();
  // A box that was never made is stored as 0.
  const auto state = [this](Row row) {
    return boxes_[row] != nullptr ? boxes_[row]->GetCheck() : 0;
  };
  v.soundEffect = state(kSoundEffect);
  v.rejectViewCards = state(kRejectViewCards);
  v.usePeiDa = state(kUsePeiDa);
  v.music = 0;
  // The message carries no values, so they must be stored before it goes out. Without a view of
  // that name they are stored all the same.
  if (CEntity* view = FindObjectByName(kViewName)) {
    SendMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_SOUND_SETTING));
  }
}

// With sound stored as 1 and the box toggled to 0, this sets the box to 1 again.
void CGameSetPanel::OnCancel() {
  for (int i = 0; i < kRowCount; ++i) {
    if (boxes_[i] != nullptr) boxes_[i]->SetCheck(StoredValue(static_cast<Row>(i)));
  }
}

void CGameSetPanel::HideAndRedraw() {
  Hide();
  Redraw();
}

int CGameSetPanel::OnMessage(const ObjectMessage& msg) {
  const auto toggle = [this](Row row) {
    if (boxes_[row] != nullptr) boxes_[row]->Toggle();
    return 1;
  };
  switch (msg.type) {
    case UIMSG_SETPANEL_OK:
      OnOk();
      HideAndRedraw();
      return 1;
    case UIMSG_SETPANEL_CANCEL:
      OnCancel();
      HideAndRedraw();
      return 1;
    case UIMSG_SETPANEL_TOGGLE_SOUND:
      return toggle(kSoundEffect);
    case UIMSG_SETPANEL_TOGGLE_REJECT_VIEW:
      return toggle(kRejectViewCards);
    case UIMSG_SETPANEL_TOGGLE_PEIDA:
      return toggle(kUsePeiDa);
    // Answered as handled, so it does not reach CUIObject.
    case UIMSG_SETPANEL_IGNORED:
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
