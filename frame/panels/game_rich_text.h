// CGameRichText: the rich text box of the game's chat and notice panes. It reads the engine's
// markup with the game's extensions: sizes in twips ("s="), a bold face one pixel larger on
// every tag, links whose target is their own text ("e=l" or "url=l" up to a following "<>"),
// faces written as "#" and a four-byte code (the animated skin image "lmf" + code), local
// folders as link targets, a background skinned in three parts, and a font reset before each
// notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/richtext/rich_text_box.h"

class CGameRichText : public CRichTextBox {
 public:
  static constexpr int kChatFontSize = 12;
  static constexpr const char* kChatFace = "宋体";
  static constexpr const char* kFaceImagePrefix = "lmf";
  // Pixels the vertical scroll bar stands further right than the engine box puts it.
  static constexpr int kScrollBarShift = 5;

  // The vertical scroll bar kScrollBarShift further right.
  void Resize(int width, int height) override;
  // Scaled into the box when the image is at least that wide; otherwise its left half, a
  // 2-pixel slice from its middle stretched, and its right half.
  void DrawBackgroundImage(const ImageInfo& info, int x, int y, int width, int height) override;
  void ParseMarkup(const char* text) override;
  int ParseStyleTag(std::string_view tag) override;
  // "#" and a face code (in a bracket tag or alone): the face's animation, copied as
  // "#" + code; other tags as the engine box reads them.
  int ParseObjectTag(std::string_view tag) override;
  // An absolute path of an existing folder opens in the file manager; an http or https
  // address through the application (signed for the platform's own web host); nothing else.
  void OpenLink(const char* target) override;
  // Also clears the selection.
  void OnFocusLost() override;
  // Black text; size 12 and "宋体" where they differ. The style bits stay.
  virtual void ResetFont();

 private:
  // The "<" at text[0]; the bytes it took.
  size_t ParseBracketTag(const char* text, size_t available);
  // The "#" at text[0]; the bytes it took.
  size_t ParseHashCode(const char* text, size_t available);
  // After a tag that asked for a self link: the text up to a "<>" that follows as the next
  // tag becomes a link to itself; the bytes taken (0: no such "<>").
  size_t TakeSelfLink(const char* text, size_t available);

  bool self_link_pending_ = false;
};
