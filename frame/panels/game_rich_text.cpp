/*
 * Turns chat markup into styled text, links and face animations for the engine's rich text box.
 * ParseMarkup walks the bytes and hands "#" and "<" to their own readers, which try ParseStyleTag
 * and ParseObjectTag and report how many bytes they used; what neither accepts is shown as plain
 * text. Tags change the current style in place, and the style from the start of the call is put
 * back at its end. A self link needs two steps: the tag sets self_link_pending_, and ParseMarkup
 * then takes the text behind it through TakeSelfLink.
 */
#include "frame/panels/game_rich_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/markup_tag.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/core/util/engine_util.h"
#include "frame/app/platform_app.h"
#include "platform/text/dbcs.h"
#include "platform/web/url_opener.h"
#include "platform/web/web_target.h"

namespace {

// The bytes after "#" that name a face, so a face written without brackets takes five bytes in the
// text.
constexpr size_t kFaceCodeBytes = 4;
constexpr int kTwipsPerInch = 1440;
constexpr int kPixelsPerInch = 96;
constexpr int kSliceWidth = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void CGameRichText::Resize(int width, int height) {
  CRichTextBox::Resize(width, height);
  CScrollBar* bar = GetScrollBar();
  // The shift is added to the place the bar has after the base call, so it must come after it.
  // Hidden bars and horizontal boxes are left alone.
  if (bar != nullptr && IsScrollBarShown() && (GetStyle() & RTB_HORIZONTAL) == 0) {
    bar->SetPosition(bar->GetX() + kScrollBarShift, bar->GetY());
  }
}

void CGameRichText::DrawBackgroundImage(const ImageInfo& info, int x, int y, int width,
                                        int height) {
  if (info.width >= width) {
    CRichTextBox::DrawBackgroundImage(info, x, y, width, height);
    return;
  }
  // An image 101 wide in a box 300 wide gives half = 50: columns 0 to 49 go to the left edge, two
  // columns from 50 on are stretched over 200 pixels, and columns 51 to 100 go to x + 250.
  const int half = info.width / 2;
  ImageInfo left = info;
  left.width = half;
  ImageInfo slice = info;
  slice.source_x = info.source_x + half;
  slice.width = std::min(kSliceWidth, info.width - half);
  ImageInfo right = info;
  right.source_x = info.source_x + info.width - half;
  right.width = half;
  // An image one pixel wide has no halves; its single column is then stretched over the whole box.
  if (half > 0) CRichTextBox::DrawBackgroundImage(left, x, y, half, height);
  if (slice.width > 0 && width - 2 * half > 0) {
    CRichTextBox::DrawBackgroundImage(slice, x + half, y, width - 2 * half, height);
  }
  if (half > 0) CRichTextBox::DrawBackgroundImage(right, x + width - half, y, half, height);
}

void CGameRichText::ResetFont() {
  SetTextColor(0);
  RichStyle& style = CurrentStyle();
  if (style.size != kChatFontSize) style.size = kChatFontSize;
  if (std::strcmp(style.face, kChatFace) != 0) {
    plat::CopyField(style.face, sizeof style.face, kChatFace);
  }
}

// ---- The tokenizer ----

void CGameRichText::ParseMarkup(const char* text) {
  SaveCallStartStyle();
  // Dropped at the start so that a request left from an earlier call cannot turn this text into a
  // link.
  self_link_pending_ = false;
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
      // At least one byte is taken even if AppendChar reports none, or the loop would never end.
      p += std::max(1, AppendChar(text + p, length - p));
    }
    // Checked right after each token, while p stands just behind the tag that asked for the link.
    if (self_link_pending_) {
      self_link_pending_ = false;
      p += TakeSelfLink(text + p, length - p);
    }
  }
  // The pending text is laid out before the style is restored.
  LayoutPending();
  RestoreCallStartStyle();
}

// Reads the forms in a fixed order: an escaped character, two digits, a colour letter, then a face
// code. If none fits, the "#" itself is shown and reading goes on behind it.
size_t CGameRichText::ParseHashCode(const char* text, size_t available) {
  const char next = available > 1 ? text[1] : 0;
  // "##" shows "#" and "#<" shows "<", which keeps the second character from starting a code or a
  // tag.
  if (next == '#' || next == '/' || next == '<' || next == '>') {
    AppendChar(text + 1, 1);
    return 2;
  }
  // "#12" stays text, so a face code that begins with two digits is not recognised without
  // brackets.
  if (IsDigit(next) && available > 2 && IsDigit(text[2])) {
    AppendChar(text, 1);
    return 1;
  }
  // After a letter just the two-byte style form is tried; a face code beginning with a letter
  // needs the bracket form.
  if (IsLetter(next)) {
    if (ParseStyleTag(std::string_view(text, 2))) return 2;
  } else if (available > kFaceCodeBytes &&
             ParseObjectTag(std::string_view(text, kFaceCodeBytes + 1))) {
    return kFaceCodeBytes + 1;
  }
  AppendChar(text, 1);
  return 1;
}

size_t CGameRichText::ParseBracketTag(const char* text, size_t available) {
  const void* close = std::memchr(text + 1, '>', available - 1);
  if (close == nullptr) {
    AppendChar(text, 1);
    return 1;
  }
  const size_t tag_length = static_cast<const char*>(close) - text - 1;
  // "<>" ends the styles set so far by going back to those at the start of the call.
  if (tag_length == 0) {
    RestoreCallStartStyle();
    return 2;
  }
  const std::string_view tag(text + 1, tag_length);
  if (ParseStyleTag(tag) || ParseObjectTag(tag)) return tag_length + 2;
  // ParseStyleTag can set the flag and still return 0, when the tag also has a url_load part whose
  // load gives 0. Only the "<" is then shown, and the rest of the tag is read as ordinary text.
  self_link_pending_ = false;
  AppendChar(text, 1);
  return 1;
}

size_t CGameRichText::TakeSelfLink(const char* text, size_t available) {
  const std::string_view rest(text, available);
  const size_t open = rest.find('<');
  // The next "<" must open "<>". Any other tag in between cancels the link, and the text is read
  // in the usual way.
  if (open == std::string_view::npos || rest.substr(open, 2) != "<>") return 0;
  std::string shown;
  for (char c : rest.substr(0, open)) {
    if (c != '\r') shown += c;
  }
  AppendLinkText(shown, shown, {});
  // This "<>" is consumed here and never reaches ParseBracketTag, so its style reset is done here.
  // For "abc<>" the result is 3 + 2 = 5 bytes.
  RestoreCallStartStyle();
  return open + 2;
}

// ---- Tags ----

int CGameRichText::ParseStyleTag(std::string_view text) {
  const MarkupTag tag(text);
  if (text == "notify" || tag.Has("notify")) return 1;
  RichStyle& style = CurrentStyle();
  const int max_size = GetMaxFontSize();
  const bool links = (GetStyle() & RTB_LINKS) != 0;
  bool matched = false;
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
    SetTextColor(static_cast<uint32_t>(*color));
    matched = true;
  }
  if (const auto digits = tag.Value("color=")) {
    SetTextColor(MarkupHexColor(*digits));
    matched = true;
  }
  if (const auto letter = tag.Value("#")) {
    if (const auto color = MarkupLetterColor(letter->empty() ? 0 : letter->front())) {
      SetTextColor(*color);
      matched = true;
    }
  }
  if (const auto twips = tag.Int("s=")) {
    // 15 twips make a pixel, so "s=180" gives 12 and "s=200" gives 13. The product is taken in 64
    // bits because a large number times 96 would overflow an int.
    const int64_t pixels = int64_t{*twips} * kPixelsPerInch / kTwipsPerInch;
    style.size = static_cast<int>(std::clamp<int64_t>(pixels, 1, max_size));
    matched = true;
  }
  if (const auto size = tag.Int("size=")) {
    style.size = std::clamp(*size, 1, max_size);
    matched = true;
  }
  if (const auto face = tag.Value("face=")) {
    plat::CopyField(style.face, sizeof style.face, *face);
    matched = true;
  }
  const auto url = tag.Value("url=");
  const bool self_link = tag.Has("e=l") || (url && *url == "l");
  if (self_link) {
    // In a box without links the tag is still accepted, but its text stays ordinary text.
    self_link_pending_ = links;
    matched = true;
  }
  if (url && *url != "l") {
    AppendLinkText(*url, *url, {});
    matched = true;
  }
  if (tag.Has("url_text=")) {
    const std::vector<std::string> items = tag.Items("url_text=");
    if (items.size() >= 2) {
      AppendLinkText(items[1], items[0], items.size() > 2 ? items[2] : std::string());
      matched = true;
    }
  }
  int result = matched ? 1 : 0;
  if ((GetStyle() & RTB_URL_LOAD) && tag.Has("url_load=")) {
    const std::vector<std::string> items = tag.Items("url_load=");
    if (items.size() >= 2) {
      const int flag = items.size() > 2 ? TagValue(items[2]).ToBool() : 0;
      result = LoadUrlObject(items[1].c_str(), items[0].c_str(), flag,
                             items.size() > 3 ? items[3].c_str() : nullptr);
    }
  }
  // This tests the style, not the tag, so it runs again for each later tag while bold lasts: size
  // 12 becomes 13 at "e=b" and 14 at a following colour tag, up to the maximum.
  if (style.flags & RTN_BOLD) style.size = std::min(style.size + 1, max_size);
  return result;
}

int CGameRichText::ParseObjectTag(std::string_view text) {
  if (text.find('#') == std::string_view::npos) return CRichTextBox::ParseObjectTag(text);
  const std::string code(text.substr(1, kFaceCodeBytes));
  const std::string image = kFaceImagePrefix + code;
  // An unknown code is refused before an element is made, and the caller then shows the "#" as
  // text.
  if (GetImageInfo(nullptr, image.c_str(), 0).record == nullptr) return 0;
  CInlineElement* element = NewInlineElement();
  if (element == nullptr) return 0;
  if (element->CreateAnimation(image.c_str(), 0, 0) == 0) {
    // The element is in no node yet, so it has to be destroyed here.
    DestroyObject(element, 0);
    return 0;
  }
  element->SetCopyText(("#" + code).c_str());
  AppendPendingNode(MakeObjectNode(element));
  return 1;
}

// ---- Links and focus ----

void CGameRichText::OpenLink(const char* target) {
  if (target == nullptr) return;
  const std::string_view text(target);
  // Folders are tried first, since a path would fail the address test below.
  if (plat::OpenFolder(text)) return;
  if (!plat::IsOpenableUrl(text)) return;
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) {
    plat::OpenUrl(text);
    return;
  }
  const auto host = plat::WebUrlAuthority(text);
  const std::string own = app->GetRoomWebHost();
  // The link must have a host of its own: two missing hosts would compare equal and the link would
  // be signed.
  const bool sign = host && !own.empty() && plat::WebUrlAuthority(own) == host;
  app->OpenUrl(target, sign ? 1 : 0);
}

void CGameRichText::OnFocusLost() {
  CRichTextBox::OnFocusLost();
  ClearSelection();
}
