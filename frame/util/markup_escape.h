// Escaping for the engine's rich-text markup, so that text from outside (a player's name, a
// peer's chat line) written into markup shows as typed and never opens a tag, a link, a size
// or an object. The markup's own escapes are "##", "#<" and "#>"; '#', '<' and '>' are never
// GBK trail bytes, so the text is escaped byte by byte. A lead byte without a trail byte after
// it is no character and becomes '?': the markup reads a lead byte and the byte after it as one
// character, so it would swallow an escape's '#' or the first byte of the markup after the text.
#pragma once

#include <string>
#include <string_view>

enum class MarkupEscape {
  // Every '#', '<' and '>' escaped: the text shows exactly as it is.
  kName,
  // '<' and '>' escaped; a '#' doubled only where it would join the next byte into an escape
  // ('#', '/', '<', '>' follow) or the markup after the text (it ends the text), so the
  // colours ("#" and a letter) and faces ("#" and a face code) a peer may type still show.
  kPeerText,
};

std::string EscapeMarkup(std::string_view text, MarkupEscape mode = MarkupEscape::kName);

// For the engine's tagged text (what canvases draw, text_tags.h), which has no escapes: each
// '<' becomes the full-width "＜", so no tag opens and the text shows as it was typed.
std::string EscapeTextTags(std::string_view text);
