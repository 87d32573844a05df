// Rich text content as short texts for test tables: node places ("a@0,2" with x and y, and
// "/top" when asked for the line top) and styled runs ("red{c=255,b}").
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/richtext/rich_content.h"

// A node's character, "\n" as "|", an object as "[id]".
inline std::string RichNodeText(const RichTextNode& n) {
  if (n.IsObject()) return "[" + std::to_string(n.code) + "]";
  if (n.flags & RTN_LINE_BREAK) return "|";
  return n.Text();
}

// "a@0,2 b@7,2 |@14,2": every visible node with its x and y (and line top with tops).
inline std::string RichPlaces(const CRichContent& content, bool tops = false) {
  std::string text;
  for (const RichTextNode* n = content.GetFirst(); n; n = n->next) {
    if (n->IsHidden()) continue;
    text += (text.empty() ? "" : " ") + RichNodeText(*n) + "@" + std::to_string(n->x) + "," +
            std::to_string(n->y);
    if (tops) text += "/" + std::to_string(n->line_top);
  }
  return text;
}

// The style of a node as "c=FF,s=14,b,u,i,link,button" (colour in hex and size always).
inline std::string RichNodeStyle(const RichTextNode& n) {
  char color[16];
  std::snprintf(color, sizeof color, "%X", n.color);
  std::string s = std::string("c=") + color + ",s=" + std::to_string(n.height);
  const struct {
    uint32_t flag;
    const char* name;
  } kFlags[] = {{RTN_BOLD, "b"},
                {RTN_UNDERLINE, "u"},
                {RTN_ITALIC, "i"},
                {RTN_LINK, "link"},
                {RTN_BUTTON, "button"}};
  for (const auto& f : kFlags) {
    if (n.flags & f.flag) s += std::string(",") + f.name;
  }
  return s;
}

// Runs of nodes with one style: "a red{c=FF,s=14} [5]{...}". Each link's text (from its
// start to its end mark) and each object is a run of its own.
// object_text names an object node (default: "[id]").
inline std::string RichRuns(
    const CRichContent& content,
    const std::function<std::string(const RichTextNode&)>& object_text = {}) {
  std::string text, run, style;
  auto flush = [&] {
    if (!run.empty()) text += (text.empty() ? "" : " ") + run + "{" + style + "}";
    run.clear();
  };
  for (const RichTextNode* n = content.GetFirst(); n; n = n->next) {
    const std::string s = RichNodeStyle(*n);
    if (s != style || n->IsObject() || (n->flags & RTN_LINK_START)) flush();
    style = s;
    run += n->IsObject() && object_text ? object_text(*n) : RichNodeText(*n);
    if (n->IsObject() || (n->flags & RTN_LINK_END)) flush();
  }
  flush();
  return text;
}
