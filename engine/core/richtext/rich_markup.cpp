// The markup language of rich text boxes: the tokenizer and the engine's style and object
// tags.
//
// Tokens: "##", "#/", "#<", "#>" show the second character; "#" before two digits is a
// plain "#"; "#" and a letter goes to the style hook, "#" and four bytes to the object
// hook; "<...>" goes to the style hook, then to the object hook; "<>" restores the style of
// the call's start; "\r" disappears. Whatever no hook takes shows as typed.
#include <algorithm>
#include <cstring>

#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/link_element.h"
#include "engine/core/richtext/markup_tag.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/util/engine_util.h"
#include "platform/text/dbcs.h"

namespace {

// Colours keep blue in the high byte of the three, so this value is blue, not red.
constexpr uint32_t kLinkColor = 0xFF0000;
constexpr size_t kObjectCodeBytes = 5;  // "#" and a four-byte face code

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Every branch moves p on by at least one byte, so the loop ends on any input. A null text counts
// as empty and still reaches the layout and the style restore. Nodes only collect in the pending
// run during the loop and are placed once, at the end.
void CRichTextBox::ParseMarkup(const char* text) {
  call_start_ = content_.Style();
  const size_t length = text ? std::strlen(text) : 0;
  size_t p = 0;
  while (p < length) {
    const char c = text[p];
    if (c == '#') {
      p += ParseHashCode(text + p, length - p);
    } else if (c == '<') {
      p += ParseBracketTag(text + p, length - p);
    } else if (c == '\r') {
      ++p;
    } else {
      // AppendChar can report 0 bytes used; counting that as 1 keeps the loop from standing still.
      p += std::max(1, AppendChar(text + p, length - p));
    }
  }
  LayoutPending();
  RestoreCallStartStyle();
}

size_t CRichTextBox::ParseHashCode(const char* text, size_t available) {
  // A "#" at the very end gives 0 here, matches no code below and shows as a plain "#".
  const char next = available > 1 ? text[1] : 0;
  if (next == '#' || next == '/' || next == '<' || next == '>') {
    AppendChar(text + 1, 1);
    return 2;
  }
  // Only the "#" is taken, and the digits come back through the main loop as ordinary characters.
  // The test stands before the object hook, so "#1234" is text, while "#1abc" can still be a face
  // code.
  if (IsDigit(next) && available > 2 && IsDigit(text[2])) {
    AppendChar(text, 1);
    return 1;
  }
  // A letter code the style hook refuses is not offered to the object hook, even with four bytes
  // after the "#".
  if (IsLetter(next)) {
    if (ParseStyleTag(std::string_view(text, 2))) return 2;
  } else if (available >= kObjectCodeBytes &&
             ParseObjectTag(std::string_view(text, kObjectCodeBytes))) {
    return kObjectCodeBytes;
  }
  AppendChar(text, 1);
  return 1;
}

size_t CRichTextBox::ParseBracketTag(const char* text, size_t available) {
  // The first ">" ends the tag, whatever stands between. With "<" as the last byte the search
  // covers 0 bytes and finds nothing.
  const void* close = std::memchr(text + 1, '>', available - 1);
  if (close == nullptr) {
    AppendChar(text, 1);
    return 1;
  }
  // For "<e=b>" the ">" is at offset 4, so the tag is 3 bytes long and 3 + 2 = 5 bytes are
  // consumed.
  const size_t tag_length = static_cast<const char*>(close) - text - 1;
  if (tag_length == 0) {
    RestoreCallStartStyle();
    return 2;
  }
  const std::string_view tag(text + 1, tag_length);
  if (ParseStyleTag(tag) || ParseObjectTag(tag)) return tag_length + 2;
  // Only the "<" is taken. The rest of the refused tag is parsed again from its second byte, so a
  // "#" code inside it still works.
  AppendChar(text, 1);
  return 1;
}

// "#" and "<" have no meaning here, so a shown link text cannot start another tag.
void CRichTextBox::AppendPlainText(std::string_view text) {
  size_t p = 0;
  while (p < text.size()) {
    if (text[p] == '\r') {
      ++p;
      continue;
    }
    p += std::max(1, AppendChar(text.data() + p, text.size() - p));
  }
}

void CRichTextBox::AppendLinkText(std::string_view shown, std::string_view target,
                                  std::string_view hover_image) {
  // This refers to the live style that AppendChar uses, hence the copies of colour and flags that
  // are put back at the end.
  RichStyle& style = content_.Style();
  const uint32_t color = style.color;
  const uint32_t flags = style.flags;
  if ((flags_ & RTB_LINKS) == 0) {
    AppendPlainText(shown);
    return;
  }
  style.color = kLinkColor;
  style.flags |= RTN_LINK | RTN_UNDERLINE;
  // The run's first node is known only afterwards: it follows the old tail, or is the pending head
  // if nothing was pending.
  RichTextNode* before = content_.GetPendingTail();
  AppendPlainText(shown);
  RichTextNode* first = before ? before->next : content_.GetPendingHead();
  RichTextNode* last = content_.GetPendingTail();
  // A text that gave no nodes, such as an empty one, gets no link element.
  if (first != nullptr) {
    first->flags |= RTN_LINK_START;
    last->flags |= RTN_LINK_END;
    if (CLinkElement* link = NewLinkElement()) {
      // A string_view need not end in a zero byte, so both texts are copied into strings for
      // c_str().
      link->Set(std::string(target).c_str(), std::string(hover_image).c_str(), GetId());
      MapLinkNode(first, link->GetId());
    }
  }
  style.color = color;
  style.flags = flags;
}

// One tag may carry several keys, and all style keys are applied before the link keys. Bold, size
// and face from the same tag therefore reach the link's text, while its colour gives way to the
// link colour if links are on.
int CRichTextBox::ParseStyleTag(std::string_view text) {
  const MarkupTag tag(text);
  if (tag.Has("notify")) return 1;
  RichStyle& style = content_.Style();
  bool matched = false;
  // Emphasis bits are only added, so "e=b" and then "e=i" gives bold italic until the style is
  // restored.
  const struct {
    const char* key;
    uint32_t flag;
  } kEmphasis[] = {{"e=b", RTN_BOLD}, {"e=u", RTN_UNDERLINE}, {"e=i", RTN_ITALIC}};
  for (const auto& e : kEmphasis) {
    if (tag.Has(e.key)) {
      style.flags |= e.flag;
      matched = true;
    }
  }
  if (const auto color = tag.Int("c=")) {
    style.color = static_cast<uint32_t>(*color);
    matched = true;
  }
  if (const auto digits = tag.Value("color=")) {
    style.color = MarkupHexColor(*digits);
    matched = true;
  }
  if (const auto letter = tag.Value("#")) {
    // An unknown letter leaves the tag unmatched, so "#" and the letter show as typed.
    if (const auto color = MarkupLetterColor(letter->empty() ? 0 : letter->front())) {
      style.color = *color;
      matched = true;
    }
  }
  if (const auto size = tag.Int("size=")) {
    // With the default limit of 1000, a size of 0 becomes 1 and 5000 becomes 1000. The limit is
    // kept at 1 or more, as clamp needs.
    style.size = std::clamp(*size, 1, max_font_size_);
    matched = true;
  }
  if (const auto face = tag.Value("face=")) {
    plat::CopyField(style.face, sizeof style.face, *face);
    matched = true;
  }
  if (const auto target = tag.Value("url=")) {
    AppendLinkText(*target, *target, {});
    matched = true;
  }
  if (tag.Has("url_text=")) {
    const std::vector<std::string> items = tag.Items("url_text=");
    // The items are target, shown text and an optional hover image.
    if (items.size() >= 2) {
      AppendLinkText(items[1], items[0], items.size() > 2 ? items[2] : std::string());
      matched = true;
    }
  }
  if ((flags_ & RTB_URL_LOAD) && tag.Has("url_load=")) {
    const std::vector<std::string> items = tag.Items("url_load=");
    if (items.size() >= 2) {
      const int flag = items.size() > 2 ? TagValue(items[2]).ToBool() : 0;
      // The hook's result is returned as it is, whatever matched before; 0 passes the tag on to
      // the object hook.
      return LoadUrlObject(items[1].c_str(), items[0].c_str(), flag,
                           items.size() > 3 ? items[3].c_str() : nullptr);
    }
  }
  return matched ? 1 : 0;
}

int CRichTextBox::ParseObjectTag(std::string_view text) {
  const MarkupTag tag(text);
  // The first key present decides; later ones in the same tag are not looked at.
  for (std::string_view key : {"z=", "m=", "url_btn="}) {
    if (!tag.Has(key)) continue;
    const std::vector<std::string> items = tag.Items(key);
    if (key == "url_btn=" && ((flags_ & RTB_LINKS) == 0 || items.size() < 2)) return 0;
    if (items.empty()) return 0;
    AppendImageObject(key, items);
    return 1;  // a missing image is dropped, the tag still consumed
  }
  return 0;
}

bool CRichTextBox::AppendImageObject(std::string_view key, const std::vector<std::string>& items) {
  const bool button = key == "url_btn=";
  // A button lists its target first and its image second; the other two keys start with the image.
  const std::string& image = items[button ? 1 : 0];
  const int frame = key == "z=" && items.size() > 1 ? StrToInt(items[1]) : 0;
  int width = 0, height = 0;
  // A size is read only from exactly four items; otherwise both stay 0.
  if (items.size() == 4) {
    width = std::max(0, StrToInt(items[2]));
    height = std::max(0, StrToInt(items[3]));
  }
  // The image is looked up before an element is made, so a missing one leaves nothing to undo.
  const ImageInfo info = GetImageInfo(nullptr, image.c_str(), frame);
  if (info.record == nullptr) return false;
  CInlineElement* element = NewInlineElement();
  if (element == nullptr) return false;
  int made = 0;
  if (button) {
    made = element->CreateButton(image.c_str(), GetId(), width, height);
    element->SetCommandText(items[0].c_str());
    element->SetCopyText(items[0].c_str());
  } else {
    made = key == "z=" ? element->CreatePicture(info, width, height)
                       : element->CreateAnimation(image.c_str(), width, height);
    element->SetCopyText(kPictureCopyText);
  }
  // The element is already registered and a child of the box, so returning alone would leave it
  // there without a node.
  if (made == 0) {
    DestroyObject(element, 0);
    return false;
  }
  // The node copies the element's size, so it is made after the create call.
  RichTextNode* node = MakeObjectNode(element);
  if (node && button) node->flags |= RTN_BUTTON;
  AppendPendingNode(node);
  return true;
}
