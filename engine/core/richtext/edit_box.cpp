/*
 * Turns keys, characters and pasted text into edits of a rich text box and keeps the text within
 * max_length_, counted with NodeLength. Keys go to HandleEditKey first and reach the base class
 * only if it returns 0. Typed and pasted text is cut to the free room before it is inserted, while
 * AppendText inserts first and then removes the excess nodes. A placeholder is ordinary content
 * with a flag, so input handlers must remove it before they edit.
 */
#include "engine/core/richtext/edit_box.h"

#include <algorithm>
#include <vector>

#include "engine/core/entity/input_state.h"
#include "engine/media/text/text_renderer.h"
#include "platform/input/clipboard.h"
#include "platform/window/virtual_keys.h"

namespace {

constexpr uint32_t kKeyV = 86;

// The cast matters where char is signed: bytes from 0x81 up would be negative there and never pass
// the comparison.
bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// The longest prefix of whole characters within `room` bytes.
std::string_view CutToRoom(std::string_view text, int room) {
  // For one single-byte character followed by two double-byte ones, room 3 keeps 3 bytes, but room
  // 2 keeps only 1, because half a character is never taken. A lead byte with nothing after it
  // counts as one byte.
  size_t end = 0;
  while (end < text.size()) {
    const size_t step = IsLead(text[end]) && end + 1 < text.size() ? 2 : 1;
    if (static_cast<int64_t>(end + step) > room) break;
    end += step;
  }
  return text.substr(0, end);
}

}  // namespace

int CEditBox::NodeLength(const RichTextNode& n) {
  return n.IsObject() ? kObjectLength : (n.flags & RTN_DOUBLE_BYTE) ? 2 : 1;
}

size_t CEditBox::NodeCount() const {
  size_t count = 0;
  for (const RichTextNode* n = Content().GetFirst(); n; n = n->next) ++count;
  return count;
}

void CEditBox::Create(int width, int height, uint32_t flags) {
  single_line_ = (flags & RTB_HORIZONTAL) != 0;
  CRichTextBox::Create(width, height, flags | kEditFlags, kEditExtra);
  // Text is drawn up to the renderer's largest size.
  SetFontSize(std::min(height - 2, CTextRenderer::kMaxSize - 1));
  SetFocusable(1);
  BindEventToSelf(OBJMSG_CHAR);
  RequestRedraw();
}

// With a target id or type of 0 nothing is sent, and Enter inserts a line break even in a
// single-line box.
void CEditBox::SetSubmitMessage(int target_id, int type, int hide_after_submit) {
  submit_target_ = target_id;
  submit_type_ = type;
  hide_after_submit_ = hide_after_submit != 0;
}

int CEditBox::OnMessage(const ObjectMessage& msg) {
  const auto* state = InputStateOf(msg);
  if (msg.type == OBJMSG_KEY_DOWN && state) {
    OnKeyInput(*state);
    return 1;
  }
  if (msg.type == OBJMSG_CHAR && state) {
    OnCharInput(*state);
    return 1;
  }
  return CRichTextBox::OnMessage(msg);
}

void CEditBox::OnKeyInput(const InputState& state) {
  RemovePlaceholder();
  if (HandleEditKey(state.key_down, state.flags) == 0) {
    CRichTextBox::OnKeyDown(state.key_down, state.flags);
  }
}

void CEditBox::OnMouseDown(int x, int y) {
  CRichTextBox::OnMouseDown(x, y);
  RemovePlaceholder();
}

void CEditBox::OnCharInput(const InputState& state) {
  RemovePlaceholder();
  // The text ends at the first zero, so a single-byte character, whose second byte is 0, becomes a
  // string of length one.
  const char bytes[3] = {static_cast<char>(state.character[0]),
                         static_cast<char>(state.character[1]), 0};
  InsertTyped(bytes);
  SubmitOnChange();
}

int CEditBox::HandleEditKey(uint32_t key, uint32_t state_flags) {
  const bool history = single_line_ && (GetStyle() & RTB_HISTORY) && !history_.empty();
  switch (key) {
    case plat::VK_BACK:
      DeleteBackward();
      SubmitOnChange();
      return 1;
    case plat::VK_TAB:
      FocusNext();
      return 1;
    case plat::VK_RETURN:
      OnEnter();
      return 1;
    case plat::VK_ESCAPE:
      ReleaseFocus();
      return 1;
    case plat::VK_LEFT:
      MoveCaretLeft();
      return 1;
    case plat::VK_UP:
      history ? RecallHistory(-1) : MoveCaretUp();
      return 1;
    case plat::VK_RIGHT:
      MoveCaretRight();
      return 1;
    case plat::VK_DOWN:
      history ? RecallHistory(1) : MoveCaretDown();
      return 1;
    case plat::VK_DELETE:
      DeleteForward();
      SubmitOnChange();
      return 1;
    case kKeyV:
      if ((state_flags & INPUT_CTRL_HELD) == 0) return 0;
      Paste();
      return 1;
    default:
      return 0;
  }
}

// The history must not be empty, as n divides here; HandleEditKey checks that. Adding n - 1 steps
// back without going below zero: with 3 entries, cursor 2 moves to 1 and cursor 0 wraps to 2. The
// recalled text is left selected, so typing replaces it.
void CEditBox::RecallHistory(int step) {
  const size_t n = history_.size();
  history_cursor_ = (history_cursor_ + (step < 0 ? n - 1 : 1)) % n;
  Clear();
  InsertPlainText(history_[history_cursor_]);
  SelectAll();
}

void CEditBox::OnEnter() {
  if (!single_line_ || submit_target_ == 0 || submit_type_ == 0) {
    InsertTyped("\n");
    return;
  }
  Submit();
  if (hide_after_submit_) {
    Hide();
    CUIObject::Redraw();
  }
}

void CEditBox::Submit() {
  const std::string text = GetText();
  AddHistory(text.c_str());
  if (submit_target_ == 0 || submit_type_ == 0) return;
  // The target is looked up by id at each submit, so one that no longer exists is simply skipped.
  // The history entry has been made by then.
  CEntity* target = FindObjectById(submit_target_);
  if (target == nullptr) return;
  target->SendMessage({submit_target_, submit_type_, MakePayload(text), GetId()});
}

void CEditBox::SubmitOnChange() {
  if (GetStyle() & RTB_SUBMIT_ON_CHANGE) Submit();
}

void CEditBox::AddHistory(const char* text) {
  if ((GetStyle() & RTB_HISTORY) == 0 || (GetStyle() & RTB_PASSWORD) || text == nullptr) return;
  history_.emplace_back(text);
  history_cursor_ = history_.size() - 1;
}

// With a limit of 10, a text of 9 and 4 of it selected, the room is 5. Callers use the result only
// when max_length_ is above 0, since 0 means no limit.
int CEditBox::RoomLeft() const {
  // What the selection frees counts as room: the new text replaces it.
  int selected = 0;
  for (const RichTextNode* n = GetSelectionStart(); n && n != GetSelectionEnd(); n = n->next) {
    selected += NodeLength(*n);
  }
  return max_length_ - (GetTextLength() - selected);
}

int CEditBox::AppendText(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  RemovePlaceholder();  // the owner's text replaces it
  if (max_length_ > 0 && RoomLeft() <= 0) {
    OnTextLimit();
    return 0;
  }
  size_t selected_nodes = 0;
  for (const RichTextNode* n = GetSelectionStart(); n && n != GetSelectionEnd(); n = n->next) {
    ++selected_nodes;
  }
  // Selected nodes are not counted as kept, because the insertion replaces them. With 8 nodes, 3
  // of them selected, 5 are kept; if 9 exist afterwards, 4 were inserted. The std::min below stops
  // the unsigned difference from wrapping.
  const size_t kept = NodeCount() - selected_nodes;
  CRichTextBox::AppendText(text);
  if (max_length_ > 0) CutInsertedOverLimit(NodeCount() - std::min(kept, NodeCount()));
  return 1;
}

void CEditBox::CutInsertedOverLimit(size_t inserted) {
  int excess = GetTextLength() - max_length_;
  if (excess <= 0 || inserted == 0) return;
  // The inserted nodes lie just before the caret: cut from their end back.
  RichTextNode* caret = Content().GetCaretNode();
  std::vector<RichTextNode*> before;
  for (RichTextNode* n = Content().GetFirst(); n && n != caret; n = n->next) before.push_back(n);
  size_t first = before.size();
  // Stops after the inserted nodes, so older text is not cut. With a limit of 10 and a length of
  // 11, a double-byte node at the end goes as a whole and leaves 9.
  while (excess > 0 && first > 0 && before.size() - first < inserted) {
    --first;
    excess -= NodeLength(*before[first]);
  }
  if (first < before.size()) DeleteNodes(before[first], caret);
  RequestRedraw();
}

void CEditBox::InsertTyped(std::string_view text) {
  if (text.empty()) return;
  if (max_length_ > 0) {
    const int room = RoomLeft();
    if (room <= 0) {
      OnTextLimit();
      return;
    }
    text = CutToRoom(text, room);
    // Happens when the room is 1 and the text starts with a double-byte character.
    if (text.empty()) {
      OnTextLimit();
      return;
    }
  }
  InsertPlainText(text);
}

void CEditBox::Paste() {
  const std::optional<std::string> text = plat::GetClipboardText();
  if (!text || text->empty()) return;
  InsertTyped(*text);
  SubmitOnChange();
}

void CEditBox::CopySelection() {
  // Keeps the hidden text off the clipboard.
  if (GetStyle() & RTB_PASSWORD) return;
  CRichTextBox::CopySelection();
}

std::string CEditBox::GetText() const {
  std::string text;
  for (const RichTextNode* n = Content().GetFirst(); n; n = n->next) {
    text += n->IsObject() ? kObjectText : n->Text();
  }
  return text;
}

int CEditBox::GetTextLength() const {
  int length = 0;
  for (const RichTextNode* n = Content().GetFirst(); n; n = n->next) {
    length += NodeLength(*n);
  }
  return length;
}

void CEditBox::SetPasswordMode(int on) {
  SetStyle(on ? GetStyle() | RTB_PASSWORD : GetStyle() & ~RTB_PASSWORD);
  Redraw(0);
}

void CEditBox::FocusNext() {
  // The cast gives null if the id names no object or one that is not an edit box; Tab then leaves
  // the focus where it is.
  if (auto* next = dynamic_cast<CEditBox*>(FindObjectById(next_focus_id_))) next->SetFocus();
}

void CEditBox::SetFocus() {
  SetTopMost();
  CRichTextBox::SetFocus(GetId());
  PlaceCaret(Content().GetCaretNode());
  RemovePlaceholder();
}

void CEditBox::ReleaseFocus() { CRichTextBox::SetFocus(0); }

void CEditBox::EnableInput() {
  SetStyle(GetStyle() | RTB_SELECTABLE);
  // Create has already bound this message, so the old handler is removed first to avoid handling
  // each character twice.
  RemoveEventHandler(OBJMSG_CHAR);
  BindEventToSelf(OBJMSG_CHAR);
}

void CEditBox::DisableInput() {
  SetStyle(GetStyle() & ~RTB_SELECTABLE);
  RemoveEventHandler(OBJMSG_CHAR);
  RemoveEventHandler(OBJMSG_KEY_DOWN);
}

void CEditBox::SetPlaceholder(const char* text, uint32_t color) {
  Clear();
  const uint32_t saved = CurrentStyle().color;
  // Only the placeholder's nodes get this color; the saved one is put back for the text that
  // follows.
  CurrentStyle().color = color;
  if (text != nullptr) InsertPlainText(text);
  CurrentStyle().color = saved;
  placeholder_shown_ = true;
}

void CEditBox::RemovePlaceholder() {
  // Without this test each key press would clear what the user has typed, since the input handlers
  // call this every time.
  if (!placeholder_shown_) return;
  placeholder_shown_ = false;
  Clear();
}
