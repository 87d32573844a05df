/*
 * Draws a paged grid of face images on one canvas and turns pointer positions over it into face
 * choices. Create builds the canvas, the hover frame and the paging buttons, AddFace fills the
 * list, and SetGrid or DrawPage must then run before new faces appear. OnMessage makes pointer
 * coordinates relative to the picker, and FaceAt maps them to an index in faces_ with the same
 * cell arithmetic that DrawPage uses to paint. A clicked face goes to the "SubSystem" object as
 * its insert code, and the picker then hides.
 */
#include "frame/panels/face_picker.h"

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/image_button.h"

namespace {

// Depths above the grid. The shown hover frame (0.1) lies under the paging buttons (0.2), these
// under the preview canvas (0.25), and that under its picture (0.3); keep this order when changing
// one.
constexpr double kHoverLift = 0.001;
constexpr double kHoverShownLift = 0.1;
constexpr double kButtonLift = 0.2;
constexpr double kPreviewLift = 0.25;
constexpr double kPictureLift = 0.3;
constexpr uint32_t kHoverColor = 0xFF0000;
constexpr uint32_t kPreviewTextColor = 0xFF0000;
constexpr uint32_t kChildLink = LINK_DELETE | LINK_MOVE | LINK_AUTOHIDE | LINK_REDRAW;

const InputState* StateOf(intptr_t p2) { return reinterpret_cast<const InputState*>(p2); }

}  // namespace

void CFacePicker::Create(int columns, int rows, int cell_size, int margin) {
  if (columns <= 0 || rows <= 0) return;
  columns_ = columns;
  rows_ = rows;
  cell_size_ = cell_size;
  margin_ = margin;
  const int p = GetPitch();
  grid_ = CreateCanvas(columns * p, rows * p, 0xFFFFFF);
  if (grid_ == nullptr) return;
  SetBody(grid_, LINK_STANDARD);
  hover_ = CreateCanvas(p, p, kNoColorKey);
  if (hover_ != nullptr) {
    hover_->DrawBorder(kHoverColor, 1);
    hover_->Redraw();
    hover_->SetZ(grid_->GetZ() + kHoverLift);
    hover_->Hide();
    grid_->AddChild(hover_, kChildLink);
  }
  // The buttons take their depth from grid_ and become its children, so they can be made only once
  // the grid exists. Their places are set later, by DrawPage.
  prev_ = MakePageButton(kPrevPageImage, UIMSG_FACES_PREV_PAGE);
  next_ = MakePageButton(kNextPageImage, UIMSG_FACES_NEXT_PAGE);
  SetTopMost();
  for (int code : {OBJMSG_POINTER_MOVE, OBJMSG_POINTER_ENTER, OBJMSG_POINTER_LEAVE, OBJMSG_PRESS,
                   OBJMSG_RIGHT_PRESS}) {
    BindEventToSelf(code);
  }
  // Two cells are reserved for paging, so a grid of one or two cells has no room for a face.
  if (GetFacesPerPage() <= 0) {
    page_count_ = 0;
    Hide();
  }
}

CImageButton* CFacePicker::MakePageButton(const char* image, int32_t message) {
  CObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return nullptr;
  auto* button = new CImageButton;
  objects->AddObject(button, this);
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  // The click is addressed to the picker itself, so a press on the button comes back through
  // OnMessage as a page change.
  const ObjectMessage click{GetId(), message, 0, 0};
  button->Create(info, &click, 0, 0);
  button->SetZ(grid_->GetZ() + kButtonLift);
  button->Show();
  grid_->AddChild(button, kChildLink | LINK_Z);
  return button;
}

// Stores the face without redrawing; null texts become empty strings. The order of the calls is
// the order of the cells.
void CFacePicker::AddFace(const char* image_code, const char* insert_code, int number) {
  faces_.push_back({image_code ? image_code : "", insert_code ? insert_code : "", number});
}

void CFacePicker::SetGrid(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  const int p = GetPitch();
  if (grid_ != nullptr && columns > 0 && rows > 0) {
    grid_->Reallocate(columns * p, rows * p);
    grid_->SetSize(columns * p, rows * p);
  }
  SetSize(columns * p, rows * p);
  if (GetFacesPerPage() <= 0) {
    page_count_ = 0;
    Hide();
    return;
  }
  // A new grid size changes how many faces a page holds, so the old page number would point at
  // other faces.
  page_ = 0;
  page_count_ = static_cast<int>(faces_.size()) / GetFacesPerPage() + 1;
  DrawPage();
}

// Repaints the current page from scratch: lines, still images, then the places and states of the
// paging buttons. The picker's position is read here, so the buttons land in their cells as it
// stands now.
void CFacePicker::DrawPage() {
  const int n = GetFacesPerPage();
  if (grid_ == nullptr || n <= 0) return;
  const int p = GetPitch();
  const int width = columns_ * p;
  const int height = rows_ * p;
  grid_->Clear();
  grid_->SetTextColor(kGridLineColor);
  for (int c = 1; c < columns_; ++c) grid_->DrawLine(c * p, 0, c * p, height - 1);
  for (int r = 1; r < rows_; ++r) grid_->DrawLine(0, r * p, width - 1, r * p);
  // Counted again on each draw, so faces added since the last one are included. With 18 faces a
  // page, 40 faces give 40 / 18 + 1 = 3 pages.
  page_count_ = static_cast<int>(faces_.size()) / n + 1;
  for (int k = 0; k < columns_ * rows_; ++k) {
    // Cells run left to right, then down. With 5 columns and a pitch of 34, cell 7 starts at x = 2
    // * 34 = 68, y = 1 * 34 = 34.
    const int x = k % columns_ * p;
    const int y = k / columns_ * p;
    // Pages step by n, not by the cell count, as the two paging cells hold no face: in a 5 x 4
    // grid page 1 begins at face 18.
    const size_t index = static_cast<size_t>(page_) * n + k;
    if (k < n && index < faces_.size()) {
      ImageInfo info;
      GetImageInfo(&info, (kStillPrefix + faces_[index].image_code).c_str(), 0);
      if (info.record != nullptr) {
        grid_->DrawImage(info, x + margin_, y + margin_, cell_size_, cell_size_, 0.0, 1.0);
      }
    } else if (k == n || k == n + 1) {
      // Cell n takes the previous-page button and cell n + 1 the next-page button; face cells past
      // the end of the list match neither branch and stay blank.
      CImageButton* button = k == n ? prev_ : next_;
      if (button == nullptr) continue;
      // A position is an object's centre, hence the half pitch added to the cell's corner.
      button->SetPosition(GetLeft() + x + p / 2.0, GetTop() + y + p / 2.0);
      button->Enable(k == n ? page_ != 0 : page_ < page_count_ - 1);
    }
  }
  grid_->DrawBorder(0x000000, 1);
  grid_->Redraw();
}

int CFacePicker::FaceAt(int x, int y) const {
  const int p = GetPitch();
  const int n = GetFacesPerPage();
  // Negative coordinates must be refused before the division: it rounds toward zero, so x = -1
  // would count as column 0.
  if (p <= 0 || n <= 0 || x < 0 || y < 0 || x >= columns_ * p || y >= rows_ * p) return -1;
  const int k = x / p + columns_ * (y / p);
  if (k >= n) return -1;
  const size_t index = static_cast<size_t>(page_) * n + k;
  return index < faces_.size() ? static_cast<int>(index) : -1;
}

void CFacePicker::ShowPreview(int x, int y) {
  const int p = GetPitch();
  const int n = GetFacesPerPage();
  if (p <= 0 || n <= 0) return;
  const int column = x / p;
  const int row = y / p;
  const int hovered = page_ * n + column + columns_ * row;
  // Moves inside one cell stop here; otherwise each would restart the animation from its first
  // frame. The number includes the page, so the same cell on another page normally counts as a new
  // one.
  if (hovered == last_hovered_) return;
  last_hovered_ = hovered;
  const int face = FaceAt(x, y);
  const double cell_x = GetLeft() + column * p + p / 2.0;
  const double cell_y = GetTop() + row * p + p / 2.0;
  // Blank cells, paging cells and points outside the grid have no face: the frame and the preview
  // go away.
  if (face < 0) {
    if (hover_ != nullptr) {
      hover_->SetPosition(cell_x, cell_y);
      hover_->Hide();
    }
    StopPreview();
    if (preview_canvas_ != nullptr) preview_canvas_->Hide();
    return;
  }
  if (hover_ != nullptr) {
    hover_->SetPosition(cell_x, cell_y);
    hover_->SetZ(grid_->GetZ() + kHoverShownLift);
    hover_->Show();
    hover_->Redraw();
  }
  ImageInfo info;
  GetImageInfo(&info, (kAnimationPrefix + faces_[face].image_code).c_str(), 0);
  // The preview canvas and its picture are made at the first face pointed at and reused
  // afterwards, when just the image is exchanged.
  if (preview_canvas_ == nullptr) {
    preview_canvas_ = CreateCanvas(kPreviewSize, kPreviewSize, 0xFFFFFF);
    if (preview_canvas_ == nullptr) return;
    preview_canvas_->SetZ(grid_->GetZ() + kPreviewLift);
    grid_->AddChild(preview_canvas_, kChildLink);
    preview_picture_ = CreateSprite(info);
    if (preview_picture_ != nullptr) {
      preview_picture_->SetZ(grid_->GetZ() + kPictureLift);
      preview_canvas_->AddChild(preview_picture_, kChildLink);
    }
  } else if (preview_picture_ != nullptr) {
    preview_picture_->SetImage(info, 1);
  }
  preview_canvas_->Clear();
  preview_canvas_->SetFont(12, 400, "宋体");
  preview_canvas_->SetTextColor(kPreviewTextColor);
  preview_canvas_->DrawText(2, 2, faces_[face].insert_code.c_str());
  preview_canvas_->DrawBorder(0x000000, 1);
  preview_canvas_->Redraw();
  PlacePreview(column, row);
  preview_canvas_->Show();
  if (preview_picture_ != nullptr) {
    preview_picture_->SetSize(kPreviewPictureSize, kPreviewPictureSize);
    preview_picture_->SetPosition(preview_canvas_->GetX(), preview_canvas_->GetY());
    preview_picture_->Show();
    // The previous face's animation is stopped first, so that two do not drive the same picture.
    StopPreview();
    preview_animation_ = StartFrameAnimation(preview_picture_, 0, -1, 0, kMinInterval, nullptr);
  }
}

// Picks a spot away from the hovered cell. In a grid of three or more columns, columns 0 to 2 send
// the preview to the right side and later ones to the left; a narrower grid moves it vertically
// instead, with rows 0 and 1 sending it to the bottom.
void CFacePicker::PlacePreview(int column, int row) {
  const int p = GetPitch();
  double x = GetLeft() + p;
  double y = GetTop() + p;
  if (columns_ < 3) {
    if (row < 2) y = GetBottom() - p;
  } else if (column < 3) {
    x = GetRight() - p;
  }
  preview_canvas_->SetPosition(x, y);
}

// Works before a preview exists too, so Hide may call it at any time, even during Create.
void CFacePicker::StopPreview() {
  if (preview_picture_ != nullptr) StopObjectEvents(preview_picture_->GetId());
  preview_animation_ = 0;
}

void CFacePicker::SendFace(int32_t type, int x, int y, intptr_t input_state) {
  const int face = FaceAt(x, y);
  // A click on a blank or paging cell sends nothing and leaves the picker open.
  if (face < 0) return;
  // A copy: the receiver may add faces or destroy the picker.
  const std::string code = faces_[face].insert_code;
  if (CEntity* panel = FindObjectByName("SubSystem")) {
    SendMessage({panel->GetId(), type, reinterpret_cast<intptr_t>(code.c_str()), input_state});
  }
  if (hover_ != nullptr) hover_->Hide();
  Hide();
}

void CFacePicker::OnCellClick(int x, int y, intptr_t input_state) {
  SendFace(UIMSG_SUBSYS_FACE_PICKED, x, y, input_state);
}

void CFacePicker::OnCellRightClick(int x, int y, intptr_t input_state) {
  SendFace(UIMSG_SUBSYS_FACE_INSERT, x, y, input_state);
}

void CFacePicker::Hide() {
  StopPreview();
  CUIObject::Hide();
}

int CFacePicker::OnMessage(const ObjectMessage& msg) {
  const InputState* state = StateOf(msg.p2);
  // Input states hold coordinates in the same space as the picker's position; the cell methods
  // expect them relative to its top-left corner.
  const int x = state ? state->x - static_cast<int>(GetLeft()) : -1;
  const int y = state ? state->y - static_cast<int>(GetTop()) : -1;
  switch (msg.type) {
    case OBJMSG_POINTER_LEAVE:
      if (hover_ != nullptr) hover_->Hide();
      return 1;
    case OBJMSG_POINTER_MOVE:
      if (state != nullptr) ShowPreview(x, y);
      return 1;
    case OBJMSG_PRESS:
      if (state != nullptr) OnCellClick(x, y, msg.p2);
      return 1;
    case OBJMSG_RIGHT_PRESS:
      if (state != nullptr) OnCellRightClick(x, y, msg.p2);
      return 1;
    case UIMSG_FACES_PREV_PAGE:
      // At the first page the number stays, and the page is simply drawn again; the next-page case
      // stops likewise at the last page.
      if (page_ > 0) --page_;
      DrawPage();
      return 1;
    case UIMSG_FACES_NEXT_PAGE:
      if (page_ < page_count_ - 1) ++page_;
      DrawPage();
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
