// CEditBox: the engine's text input field, a rich text box in caret mode with keyboard
// editing, an optional single-line mode with an input history on Up and Down, a submit
// message on Enter, a length limit, a password mode, a placeholder, paste and a Tab chain.
// Typed and pasted text is text: markup characters are inserted as themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/richtext/rich_text_box.h"

struct InputState;

class CEditBox : public CRichTextBox {
 public:
  static constexpr uint32_t kEditFlags =
      RTB_AUTOSCROLL | RTB_SELECTABLE | RTB_CARET | RTB_IMMEDIATE_REDRAW;
  static constexpr intptr_t kEditExtra = 512;
  // What GetText writes for an embedded object, and its length.
  static constexpr const char* kObjectText = "[控件]";
  static constexpr int kObjectLength = 6;

  using CRichTextBox::Create;
  using CRichTextBox::EnableInput;
  using CRichTextBox::SetFocus;

  int OnMessage(const ObjectMessage& msg) override;
  // The owner's text inserted at the caret as markup (style tags; object tags stay text),
  // its end cut back to the length limit; nothing (and OnTextLimit) when the box is full.
  // A shown placeholder goes first. Typed and pasted text never goes through markup.
  int AppendText(const char* text) override;
  int ParseObjectTag(std::string_view /*tag*/) override { return 0; }
  void OnMouseDown(int x, int y) override;
  // A password is never copied.
  void CopySelection() override;

  // Single-line with RTB_HORIZONTAL in the flags; the font is height - 2 pixels (at most the
  // largest size text is drawn in).
  virtual void Create(int width, int height, uint32_t flags);
  // Enter sends {target, type, p1 = a text payload the receiver owns, p2 = the box's id}.
  virtual void SetSubmitMessage(int target_id, int type, int hide_after_submit);
  // 1 when the key was an edit key.
  virtual int HandleEditKey(uint32_t key, uint32_t state_flags);
  virtual void OnEnter();
  virtual void Submit();
  // With RTB_HISTORY and not in password mode.
  virtual void AddHistory(const char* text);
  virtual void OnCharInput(const InputState& state);
  virtual void OnKeyInput(const InputState& state);
  virtual void Paste();
  virtual void FocusNext();
  virtual void ReleaseFocus();
  virtual void OnTextLimit() {}
  // The content as GBK text, each object as kObjectText.
  virtual std::string GetText() const;
  // Bytes: 2 a two-byte character, 1 a single byte, kObjectLength an object.
  virtual int GetTextLength() const;
  virtual void SetPasswordMode(int on);
  virtual void SetNextFocus(CEditBox* next) { next_focus_id_ = next ? next->GetId() : 0; }
  virtual void SetFocus();
  virtual void DisableInput();
  virtual void EnableInput();
  virtual void SetPlaceholder(const char* text, uint32_t color);
  // -1: no limit.
  void SetMaxTextLength(int bytes) { max_length_ = bytes; }
  int GetMaxTextLength() const { return max_length_; }
  bool IsPlaceholderShown() const { return placeholder_shown_; }
  bool IsSingleLine() const { return single_line_; }
  const std::vector<std::string>& GetHistory() const { return history_; }

 private:
  static int NodeLength(const RichTextNode& n);
  size_t NodeCount() const;
  // The bytes the length limit still lets in, counting a selection as replaced.
  int RoomLeft() const;
  // Typed and pasted text: plain text, cut at a character boundary to the room left.
  void InsertTyped(std::string_view text);
  // After the owner's markup went in: its end is cut back to the limit.
  void CutInsertedOverLimit(size_t inserted);
  void RemovePlaceholder();
  void RecallHistory(int step);
  void SubmitOnChange();

  bool placeholder_shown_ = false;
  bool hide_after_submit_ = false;
  int next_focus_id_ = 0;
  bool single_line_ = true;
  int submit_target_ = 0;
  int submit_type_ = 0;
  std::vector<std::string> history_;
  size_t history_cursor_ = 0;
  int max_length_ = -1;
};
