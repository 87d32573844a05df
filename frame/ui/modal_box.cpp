/*
 * Shows a message box and holds its caller until there is an answer. CModalBox measures its text
 * in the constructor, so ShowModalBox can size the window before opening it; a restricted pump
 * then runs until a key, a click or a close request sets answer_. Painting and hit testing both
 * take their rectangles from ButtonRect, so a button is hit exactly where it is drawn.
 * AfxMessageBox and the engine hook choose a caption and an owner and end in ShowModalBox, which
 * falls back to text when no window opens.
 */
#include "frame/ui/modal_box.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "frame/app/platform_app.h"
#include "frame/ui/small_window.h"
#include "net/base/ksl_log.h"
#include "platform/msg/messages.h"
#include "platform/msg/message_core.h"
#include "platform/msg/restricted_pump.h"
#include "platform/window/main_window.h"
#include "platform/window/virtual_keys.h"

namespace {

constexpr int kTextSize = 12;
constexpr int kLineHeight = 16;
constexpr int kMargin = 18;  // around the icon and the text
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;  // between the icon and the text
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
// Must stay at least kButtonHeight tall: ButtonRect centres the buttons in it, which now leaves
// (42 - 24) / 2 = 9 pixels above and below.
constexpr int kButtonBand = 42;    // the strip the buttons sit in, right-aligned
constexpr int kButtonMargin = 12;  // right of the last button
constexpr int kMinWidth = 240;
// Colours are 0x00BBGGRR, so kPressedColour 0xF7E4CC has blue F7, green E4 and red CC, a pale
// blue.
constexpr uint32_t kBodyColour = 0xFFFFFF;
constexpr uint32_t kBandColour = 0xF0F0F0;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kFaceColour = 0xE1E1E1;
constexpr uint32_t kPressedColour = 0xF7E4CC;
constexpr uint32_t kFocusColour = 0xD77800;  // blue
constexpr uint32_t kEdgeColour = 0xADADAD;

// Splits at "\r\n" only; a lone "\n" stays inside its line. The result has at least one line, even
// for an empty text, and a text ending in "\r\n" gets an empty last line, which adds to the box's
// height.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

struct Icon {
  uint32_t colour;
  const char* mark;
};

// The icon is a number in bits 4 to 7, not a set of flags: 0x30 is the warning, not error and
// question together. The icons are static, so the returned pointer stays valid; null means a box
// without an icon.
const Icon* IconOf(unsigned type) {
  static const Icon kError{0x2B2BE8, "X"}, kQuestion{0xD77800, "?"}, kWarning{0x00B4F0, "!"},
      kInformation{0xD77800, "i"};
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return &kError;
    case MB_ICONQUESTION:
      return &kQuestion;
    case MB_ICONWARNING:
      return &kWarning;
    case MB_ICONINFORMATION:
      return &kInformation;
    default:
      return nullptr;
  }
}

class CModalBox : public CSmallWindow {
 public:
  // A null text counts as empty. Example: "Exit?" with Yes/No and an icon needs 36 + 46 + 30 = 112
  // for the text and 24 + 168 = 192 for the buttons, so the minimum of 240 wins; the height is 36
  // + 32 + 42 = 110.
  CModalBox(const char* text, unsigned type)
      : lines_(SplitLines(text != nullptr ? text : "")),
        icon_(IconOf(type)),
        yes_no_((type & 0xF) == MB_YESNO) {
    int text_width = 0;
    for (const std::string& line : lines_) {
      text_width = std::max(text_width, TextWidth(line.c_str(), kTextSize));
    }
    const int icon_width = icon_ != nullptr ? kIconSize + kIconGap : 0;
    width_ = std::max(
        {kMinWidth, kMargin * 2 + icon_width + text_width, kButtonMargin * 2 + ButtonsWidth()});
    height_ = kMargin * 2 + std::max(TextHeight(), icon_ != nullptr ? kIconSize : 0) + kButtonBand;
  }

  int BoxWidth() const { return width_; }
  int BoxHeight() const { return height_; }
  // Zero can mean "no answer yet" because IDOK, IDYES and IDNO are all nonzero.
  bool Answered() const { return answer_ != 0; }
  int Answer() const { return answer_; }
  int CancelAnswer() const { return yes_no_ ? IDNO : IDOK; }

 protected:
  // The order matters: the fills cover what was there, and the icon's smoothed edge and the text
  // are drawn onto them.
  void Paint() override {
    Fill(kBodyColour);
    FillRect(0, height_ - kButtonBand, width_, height_, kBandColour);
    // The icon at the top; a text lower than the icon is centred on it.
    int x = kMargin;
    if (icon_ != nullptr) {
      const int r = kIconSize / 2;
      const int cx = kMargin + r, cy = kMargin + r;
      FillCircle(cx, cy, r, icon_->colour);
      // The marks' ink lies a pixel right of their cells' middle.
      const int w = TextWidth(icon_->mark, kMarkSize);
      DrawText(cx - w / 2 - 1, InkCentredTop(cy, kMarkSize), icon_->mark, kMarkSize, 0xFFFFFF, 700);
      x += kIconSize + kIconGap;
    }
    // With an icon and one line, y is 18 + (32 - 16) / 2 = 26, so the line's middle, 34, is also
    // the icon's. A text taller than the icon starts at the margin.
    int y = kMargin + std::max(0, (icon_ != nullptr ? kIconSize : 0) - TextHeight()) / 2;
    for (const std::string& line : lines_) {
      DrawText(x, InkCentredTop(y + kLineHeight / 2, kTextSize), line.c_str(), kTextSize,
               kTextColour);
      y += kLineHeight;
    }
    for (int i = 0; i < ButtonCount(); ++i) {
      const Rect r = ButtonRect(i);
      FillRect(r.left, r.top, r.right, r.bottom, i == pressed_ ? kPressedColour : kFaceColour);
      FrameRect(r.left, r.top, r.right, r.bottom, i == focus_ ? kFocusColour : kEdgeColour);
      const char* caption = ButtonCaption(i);
      const int w = TextWidth(caption, kTextSize);
      DrawText((r.left + r.right - w) / 2, InkCentredTop((r.top + r.bottom) / 2, kTextSize),
               caption, kTextSize, kTextColour);
    }
  }

  bool OnWindowMessage(plat::MSG& msg) override {
    switch (msg.message) {
      case plat::WM_KEYDOWN:
        OnKey(static_cast<uint32_t>(msg.wParam));
        return true;
      case plat::WM_LBUTTONDOWN:
        SetPressed(ButtonAt(plat::GetXLParam(msg.lParam), plat::GetYLParam(msg.lParam)));
        return true;
      case plat::WM_LBUTTONUP: {
        const int at = ButtonAt(plat::GetXLParam(msg.lParam), plat::GetYLParam(msg.lParam));
        // A click counts only when press and release hit the same button, so dragging off cancels
        // it. Without the at >= 0 test, pressing and releasing outside the buttons would match as
        // -1 == -1.
        if (at >= 0 && at == pressed_) answer_ = ButtonAnswer(at);
        SetPressed(-1);
        return true;
      }
      case plat::WM_CLOSE:
        // Closing only records the answer. Returning true keeps the message from the default
        // handling, and ShowModalBox closes the window after the pump has ended.
        answer_ = CancelAnswer();
        return true;
      default:
        return false;
    }
  }

 private:
  static constexpr int kMarkSize = 20;

  struct Rect {
    int left, top, right, bottom;
  };
  // The top of a line of that size whose ink is centred on y: the font's ink fills the top
  // of its cell, above the descent, so the cell sits a sixth of the size below the middle.
  static int InkCentredTop(int y, int size) { return y - size / 2 + size / 6; }
  void OnKey(uint32_t key) {
    if (key == plat::VK_RETURN || key == plat::VK_SPACE) {
      answer_ = ButtonAnswer(focus_);
    } else if (key == plat::VK_ESCAPE) {
      answer_ = CancelAnswer();
    } else if (yes_no_ && (key == 'Y' || key == 'N')) {  // the captions' keys
      answer_ = key == 'Y' ? IDYES : IDNO;
    } else if (key == plat::VK_TAB || key == plat::VK_LEFT || key == plat::VK_RIGHT) {
      // With at most two buttons, one step forward serves both directions: 0 goes to 1 and 1 back
      // to 0, while a lone button keeps the focus.
      focus_ = (focus_ + 1) % ButtonCount();
      plat::InvalidateRect(GetWindow(), nullptr);
    }
  }
  void SetPressed(int button) {
    // Skips the repaint when nothing changes, as on a release that follows a press outside the
    // buttons.
    if (button == pressed_) return;
    pressed_ = button;
    plat::InvalidateRect(GetWindow(), nullptr);
  }
  int TextHeight() const { return static_cast<int>(lines_.size()) * kLineHeight; }
  int ButtonCount() const { return yes_no_ ? 2 : 1; }
  // The gap after the last button is taken off again: two buttons need 2 * 88 - 8 = 168, one needs
  // 80.
  int ButtonsWidth() const { return ButtonCount() * (kButtonWidth + kButtonGap) - kButtonGap; }
  const char* ButtonCaption(int i) const { return yes_no_ ? (i == 0 ? "是(Y)" : "否(N)") : "确定"; }
  int ButtonAnswer(int i) const { return yes_no_ ? (i == 0 ? IDYES : IDNO) : IDOK; }
  // Button 0 is the leftmost. In a 240 wide Yes/No box the lefts are 240 - 12 - 168 = 60 and 148,
  // so the last button ends at 228, kButtonMargin short of the edge.
  Rect ButtonRect(int i) const {
    const int left = width_ - kButtonMargin - ButtonsWidth() + i * (kButtonWidth + kButtonGap);
    const int top = height_ - kButtonBand + (kButtonBand - kButtonHeight) / 2;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
  }
  int ButtonAt(int x, int y) const {
    for (int i = 0; i < ButtonCount(); ++i) {
      const Rect r = ButtonRect(i);
      // Right and bottom are exclusive, as in FillRect, so the hit area equals the painted pixels.
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
  }

  std::vector<std::string> lines_;
  // Points at one of IconOf's static icons, so the box does not own it.
  const Icon* icon_;
  bool yes_no_;
  int width_ = 0;
  int height_ = 0;
  int focus_ = 0;
  // The button held down by the mouse, -1 for none.
  int pressed_ = -1;
  int answer_ = 0;
};

}  // namespace

int ShowModalBox(const char* text, const char* caption, unsigned type, plat::HWND owner) {
  CModalBox box(text, type);
  CSmallWindow::Options options;
  options.title = caption != nullptr ? caption : "";
  options.width = box.BoxWidth();
  options.height = box.BoxHeight();
  options.owner = owner;
  if (!box.Open(options)) {
    std::fprintf(stderr, "%s: %s\n", options.title.c_str(), text != nullptr ? text : "");
    KslLogPrintf("%s: %s", options.title.c_str(), text != nullptr ? text : "");
    return box.CancelAnswer();
  }
  // The window handle exists only after Open has succeeded, so this cannot come earlier.
  plat::SetModalWindow(box.GetWindow(), true);
  plat::RestrictedPumpOptions wait;
  // The box is captured by reference, which holds because the pump returns before the box leaves
  // scope.
  wait.done = [&box] { return box.Answered(); };
  plat::RunRestrictedPump(std::move(wait));
  // A pump that ends without an answer counts as a cancel, so the caller gets a valid ID in every
  // case.
  const int answer = box.Answered() ? box.Answer() : box.CancelAnswer();
  box.Close();
  return answer;
}

int AfxMessageBox(const char* text, unsigned type) {
  std::string caption;
  // Without an application the caption stays empty.
  if (CPlatformApp* app = GetPlatformApp()) {
    caption = app->GetGameDisplayName();
    if (caption.empty()) caption = app->GetGameShortName();
  }
  plat::WindowBackend* main = plat::GetMainWindow();
  return ShowModalBox(text, caption.c_str(), type,
                      main != nullptr ? main->GetWindow() : plat::kNoWindow);
}

void InstallModalBoxAsEngineHook() {
  // The engine's hook takes no answer back, so both paths show a plain OK box. An empty caption
  // goes through AfxMessageBox to get the application's name.
  SetMessageBoxHook([](const std::string& text, const std::string& caption) {
    if (caption.empty()) {
      AfxMessageBox(text.c_str(), MB_OK);
      return;
    }
    plat::WindowBackend* main = plat::GetMainWindow();
    ShowModalBox(text.c_str(), caption.c_str(), MB_OK,
                 main != nullptr ? main->GetWindow() : plat::kNoWindow);
  });
}
