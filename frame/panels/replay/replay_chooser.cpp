/*
 * Finds saved replays and lets the player pick one in a small window painted on a canvas. OnCreate
 * builds the hidden canvas and binds its mouse events, which come back through OnMessage. Open
 * fills files_, resets selection_ and first_ and keeps the callback; selecting and scrolling
 * change those two indexes and repaint from them. Painting and hit testing share the same row
 * constants and button boxes, so they have to change together. Choosing hides the window before
 * the callback gets the path.
 */
#include "frame/panels/replay/replay_chooser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"

namespace {

enum : int32_t {
  UIMSG_CHOOSER_PRESS = 80000011,
  UIMSG_CHOOSER_DOUBLE = 80000012,
  UIMSG_CHOOSER_WHEEL_UP = 80000013,
  UIMSG_CHOOSER_WHEEL_DOWN = 80000014,
};

constexpr int kButtonWidth = 70, kButtonHeight = 24, kButtonBottom = 8;
// Colours as 0x00BBGGRR.
constexpr uint32_t kBack = 0xF0F0F0, kTitle = 0x8F6034, kSelected = 0xECC49C, kButton = 0xE6DED8;

bool IsReplayFile(const std::filesystem::path& p) {
  // extension() takes only the last part, so "a.vrrep.bak" is left out. Lowering just A to Z keeps
  // the result independent of the locale.
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return ext == ".vrrep";
}

// The box of button i (0 OK, 1 Cancel) in canvas coordinates.
RECT ButtonBox(int i) {
  // OK spans x 338 to 408 and Cancel 258 to 328, both y 236 to 260; the rows end at y 228.
  const int right = CReplayChooser::kWidth - 12 - i * (kButtonWidth + 10);
  const int bottom = CReplayChooser::kHeight - kButtonBottom;
  return {right - kButtonWidth, bottom - kButtonHeight, right, bottom};
}

// Right and bottom edges are outside, so x = 408 misses the OK button.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

std::vector<ReplayFileEntry> ListReplayFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<ReplayFileEntry> files;
  // With an error code the walk does not throw: a missing folder gives an empty list, and a
  // failure while advancing ends the walk but keeps the files found so far.
  std::error_code ec;
  const fs::path root(plat::ToFsPath(folder));
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !IsReplayFile(it->path())) continue;
    ReplayFileEntry entry;
    entry.path = plat::Utf8ToGbk(it->path().string());
    entry.name = plat::Utf8ToGbk(it->path().filename().string());
    // On failure this gives the smallest file time, which sorts the entry last. The next increment
    // sets ec anew, so the walk goes on.
    const auto stamp = it->last_write_time(ec);
    entry.modified = static_cast<int64_t>(stamp.time_since_epoch().count());
    files.push_back(std::move(entry));
  }
  std::sort(files.begin(), files.end(), [](const ReplayFileEntry& a, const ReplayFileEntry& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
  });
  return files;
}

int CReplayChooser::OnCreate() {
  canvas_ = CreateCanvas(kWidth, kHeight, kBack);
  if (canvas_ == nullptr) return 0;
  canvas_->SetZ(GetZ());
  SetBody(canvas_, LINK_STANDARD);
  canvas_->EnableDrag(1);
  canvas_->BindEvent(OBJMSG_PRESS, GetId(), UIMSG_CHOOSER_PRESS, 0, 0);
  canvas_->BindEvent(OBJMSG_DOUBLE_CLICK, GetId(), UIMSG_CHOOSER_DOUBLE, 0, 0);
  canvas_->BindEvent(OBJMSG_WHEEL_UP, GetId(), UIMSG_CHOOSER_WHEEL_UP, 0, 0);
  canvas_->BindEvent(OBJMSG_WHEEL_DOWN, GetId(), UIMSG_CHOOSER_WHEEL_DOWN, 0, 0);
  Hide();
  return 0;
}

void CReplayChooser::Open(const std::string& folder, OpenFile open) {
  open_ = std::move(open);
  files_ = ListReplayFiles(folder);
  selection_ = files_.empty() ? -1 : 0;
  first_ = 0;
  // Without a canvas the list and selection are still filled, but nothing is drawn or shown.
  if (canvas_ == nullptr) return;
  SetPosition(GetScreenWidth() / 2.0, GetScreenHeight() / 2.0);
  SetTopMost();
  Draw();
  Show();
}

void CReplayChooser::Close() {
  Hide();
  Redraw();
}

bool CReplayChooser::PointOf(const ObjectMessage& msg, int* x, int* y) const {
  // The canvas can be dragged, so its corner is read anew for each message.
  const InputState* state = InputStateOf(msg);
  if (state == nullptr || canvas_ == nullptr) return false;
  *x = static_cast<int>(state->x - canvas_->GetLeft());
  *y = static_cast<int>(state->y - canvas_->GetTop());
  return true;
}

int CReplayChooser::RowAt(int x, int y) const {
  // The test against kListTop is needed because integer division rounds toward zero: y = 20 would
  // give (20 - 28) / 20 = 0, the first row. With first_ = 3, y = 70 gives row 2 and index 5.
  if (x < 0 || x >= kWidth || y < kListTop) return -1;
  const int row = (y - kListTop) / kRowHeight;
  const int index = first_ + row;
  return row < kRows && index < static_cast<int>(files_.size()) ? index : -1;
}

bool CReplayChooser::OnOkButton(int x, int y) const { return Inside(ButtonBox(0), x, y); }
bool CReplayChooser::OnCancelButton(int x, int y) const { return Inside(ButtonBox(1), x, y); }

void CReplayChooser::Select(int index) {
  // RowAt's -1 ends here, so a click on empty space keeps the old selection.
  if (index < 0 || index >= static_cast<int>(files_.size())) return;
  selection_ = index;
  Draw();
}

void CReplayChooser::Scroll(int rows) {
  // 25 files let the top row reach index 15. The max with 0 keeps the clamp range valid for short
  // lists. The selection does not follow and may scroll out of sight.
  const int last_first = std::max(static_cast<int>(files_.size()) - kRows, 0);
  first_ = std::clamp(first_ + rows, 0, last_first);
  Draw();
}

void CReplayChooser::Choose() {
  if (selection_ < 0 || selection_ >= static_cast<int>(files_.size())) return;
  // A copy, so the path does not depend on files_ while the callback runs.
  const std::string path = files_[static_cast<size_t>(selection_)].path;
  Close();
  if (open_) open_(path);
}

int CReplayChooser::OnMessage(const ObjectMessage& msg) {
  int x = 0, y = 0;
  switch (msg.type) {
    case UIMSG_CHOOSER_PRESS:
      if (!PointOf(msg, &x, &y)) return 1;
      if (OnOkButton(x, y)) {
        Choose();
      } else if (OnCancelButton(x, y)) {
        Close();
      } else {
        Select(RowAt(x, y));
      }
      return 1;
    case UIMSG_CHOOSER_WHEEL_UP:
      Scroll(-1);
      return 1;
    case UIMSG_CHOOSER_WHEEL_DOWN:
      Scroll(1);
      return 1;
    case UIMSG_CHOOSER_DOUBLE:
      // The row test comes first so that a double click off the rows cannot open the file selected
      // earlier.
      if (PointOf(msg, &x, &y) && RowAt(x, y) >= 0) {
        Select(RowAt(x, y));
        Choose();
      }
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}

void CReplayChooser::Draw() {
  canvas_->Clear();
  canvas_->DrawBorder(0x706050, 1);
  canvas_->SetFillColor(kTitle);
  canvas_->FillRect(1, 1, kWidth - 1, kListTop - 4);
  canvas_->SetFont(12, 700, "宋体");
  canvas_->SetTextColor(0xFFFFFF);
  canvas_->DrawText(8, 6, "选择录像");
  canvas_->SetFont(12, 400, "宋体");
  if (files_.empty()) {
    canvas_->SetTextColor(0x606060);
    canvas_->DrawText(12, kListTop + 4, "没有录像文件");
  }
  for (int row = 0; row < kRows && first_ + row < static_cast<int>(files_.size()); ++row) {
    const int index = first_ + row;
    const int top = kListTop + row * kRowHeight;
    // The bar is filled before the name is drawn, or it would cover the text.
    if (index == selection_) {
      canvas_->SetFillColor(kSelected);
      canvas_->FillRect(4, top, kWidth - 4, top + kRowHeight);
    }
    canvas_->SetTextColor(0x000000);
    canvas_->DrawText(10, top + 4, files_[static_cast<size_t>(index)].name.c_str());
  }
  const char* captions[] = {"确定", "取消"};
  for (int i = 0; i < 2; ++i) {
    const RECT box = ButtonBox(i);
    canvas_->SetFillColor(kButton);
    canvas_->FillRect(box.left, box.top, box.right, box.bottom);
    canvas_->SetTextColor(0x202020);
    canvas_->DrawTextCentered((box.left + box.right) / 2, (box.top + box.bottom) / 2, captions[i]);
  }
  canvas_->SetFillColor(kBack);
  canvas_->Redraw();
}
