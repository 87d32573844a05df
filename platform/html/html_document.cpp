/*
 * Turns the text of a page into a litehtml document and carries litehtml's callbacks over to an
 * HtmlPainter and an HtmlLoader. Load mends and bounds the text before litehtml parses it, Layout
 * styles and places the tree for a width, and Draw and the pointer calls work on that tree. Impl
 * is both the owner of the document and the container litehtml calls back, so callbacks leave
 * their results in fields (title, base URL, cursor, clicked URL) that the calling method then
 * reads. Load comes first, then Layout; with no document the methods answer zero, nothing or an
 * empty result.
 */
#include "platform/html/html_document.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/html/html_bounds.h"
#include "platform/html/html_user_agent_css.h"
#include "platform/text/utf8.h"
#include "platform/web/url_resolve.h"

namespace plat {
namespace {

HtmlColor ToColor(const litehtml::web_color& c) { return {c.red, c.green, c.blue, c.alpha}; }

HtmlRect ToRect(const litehtml::position& p) { return {p.x, p.y, p.width, p.height}; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// "a  b\n c " -> "a b c"
std::string CollapseSpaces(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : Trim(s)) {
    if (IsSpace(c)) {
      space = true;
      continue;
    }
    // A run of spaces is written only once a further character follows, as one space.
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The address of an @import: url(...) and quotes taken off.
std::string_view CssUrl(std::string_view s) {
  s = Trim(s);
  // At least five characters, so that "url(" and ")" do not overlap: url("a.css") has 12, and the
  // 7 from index 4 are "a.css" with its quotes, which the next step takes off.
  if (s.size() >= 5 && s.substr(0, 4) == "url(" && s.back() == ')') {
    s = Trim(s.substr(4, s.size() - 5));
  }
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s = s.substr(1, s.size() - 2);
  }
  return s;
}

// Splits a font-family list at its commas, keeping the order and dropping empty names: "'My Font',
// , serif" gives My Font and serif. Null gives an empty list.
std::vector<std::string> SplitFamilies(const char* faces) {
  std::vector<std::string> families;
  std::string_view rest = faces ? faces : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // Without a comma left, find answers npos and substr takes all the rest; the loop ends below
    // after this last name.
    std::string_view family = Trim(rest.substr(0, comma));
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') &&
        family.back() == family.front()) {
      family = Trim(family.substr(1, family.size() - 2));
    }
    if (!family.empty()) families.emplace_back(family);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return families;
}

HtmlBorderStyle ToStyle(litehtml::border_style style) {
  switch (style) {
    case litehtml::border_style_hidden:
      return HtmlBorderStyle::kHidden;
    case litehtml::border_style_dotted:
      return HtmlBorderStyle::kDotted;
    case litehtml::border_style_dashed:
      return HtmlBorderStyle::kDashed;
    case litehtml::border_style_solid:
      return HtmlBorderStyle::kSolid;
    case litehtml::border_style_double:
      return HtmlBorderStyle::kDouble;
    case litehtml::border_style_groove:
      return HtmlBorderStyle::kGroove;
    case litehtml::border_style_ridge:
      return HtmlBorderStyle::kRidge;
    case litehtml::border_style_inset:
      return HtmlBorderStyle::kInset;
    case litehtml::border_style_outset:
      return HtmlBorderStyle::kOutset;
    default:
      return HtmlBorderStyle::kNone;
  }
}

HtmlBorder ToBorder(const litehtml::border& b) {
  HtmlBorder out;
  // A negative width becomes 0, which Visible takes as no border.
  out.width = std::max(b.width, 0);
  out.style = ToStyle(b.style);
  out.color = ToColor(b.color);
  return out;
}

bool Visible(const HtmlBorder& b) {
  return b.width > 0 && b.style != HtmlBorderStyle::kNone && b.style != HtmlBorderStyle::kHidden &&
         b.color.alpha > 0;
}

// Scales a size down so that its longer side is kHtmlMaxImageSide, keeping the aspect: 8192 x 2048
// becomes 4096 x 1024. A size with a side of 0 or less becomes {0, 0}.
HtmlSize Clamped(HtmlSize size) {
  if (size.width <= 0 || size.height <= 0) return {};
  const int longest = std::max(size.width, size.height);
  if (longest <= kHtmlMaxImageSide) return size;
  const auto scale = [&](int side) {
    // The product is taken in 64 bits because a large side times 4096 overflows int. A thin image
    // keeps at least one pixel: 10000 x 1 gives 4096 x 1, where plain division would give 0.
    return std::max(1, static_cast<int>(int64_t{side} * kHtmlMaxImageSide / longest));
  };
  return {scale(size.width), scale(size.height)};
}

// One context with the user agent style sheet, parsed on the first call and shared by the
// documents. It is never deleted, so it cannot go before a document that still uses it when the
// program ends.
litehtml::context& UserAgentContext() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(kHtmlUserAgentCss);
    return c;
  }();
  return *context;
}

// Clips on an axis the layout leaves open reach far past any page.
constexpr int kOpenClipStart = -(1 << 28);
// Start plus length is 1 << 28, so the far edge of an open clip still fits an int.
constexpr int kOpenClipLength = 1 << 29;

}  // namespace

class HtmlDocument::Impl final : public litehtml::document_container {
 public:
  Impl(HtmlPainter& painter, HtmlLoader* loader)
      : painter_(painter), loader_(loader), default_family_(painter.DefaultFontFamily()) {}
  // The document deletes its fonts through this container, so it goes first.
  ~Impl() { doc_.reset(); }

  // The old document goes first, while the container can still delete its fonts. The fields are
  // reset before parsing and not after, since callbacks during createFromString fill in the title,
  // the base URL and the asked URLs.
  bool Load(std::string_view html, const std::string& base_url) {
    doc_.reset();
    title_.clear();
    // page_url_ keeps the address as given; base_url_ starts the same and may be changed by
    // set_base_url.
    page_url_ = base_url_ = base_url;
    asked_.clear();
    width_ = 0;
    viewport_height_ = 0;
    cursor_ = HtmlCursor::kArrow;
    pressed_anchor_.reset();
    truncated_ = html.size() > kHtmlMaxPageBytes;
    // Mending comes after the cut, because the cut can fall inside a multi-byte character and
    // leave a broken sequence at the end.
    const std::string text = MendUtf8(html.substr(0, kHtmlMaxPageBytes));
    HtmlBounds bounds;
    bounds.max_elements = kHtmlMaxElements;
    bounds.max_text_nodes = kHtmlMaxTextNodes;
    bounds.max_depth = kHtmlMaxDepth;
    bounds.max_span = kHtmlMaxSpan;
    bounds.max_table_cells = kHtmlMaxTableCells;
    const BoundedHtml bounded = BoundHtml(text, bounds);
    truncated_ = truncated_ || bounded.cut;
    const HtmlTreeSize size = MeasureHtml(bounded.text);
    // Returns before a document is made, so doc_ stays null and the page is empty. With the
    // present bounds that is a depth over 192 or more than 8192 elements.
    if (size.depth > 2 * kHtmlMaxDepth || size.elements > 2 * kHtmlMaxElements) return false;
    doc_ = litehtml::document::createFromString(bounded.text.c_str(), this, &UserAgentContext());
    return doc_ != nullptr;
  }

  // Answers 0 without a document. A width below 1 is taken as 1.
  int Layout(int width, int viewport_height) {
    if (!doc_) return 0;
    width_ = std::max(width, 1);
    viewport_height_ = viewport_height > 0 ? viewport_height : width_;
    // Has litehtml evaluate the media queries again through get_media_features, so width_ and
    // viewport_height_ must be set before it; during Load both were still 0.
    doc_->media_changed();
    // Needs the styles media_changed has just settled, as they decide what is a table, and must
    // come before render, whose time the nesting drives up. What is taken out stays out until the
    // next Load, even if a later width styles it differently.
    if (LeaveOutDeepTables()) truncated_ = true;
    doc_->render(width_);
    return doc_->height();
  }

  int Width() const { return doc_ ? doc_->width() : 0; }
  int Height() const { return doc_ ? doc_->height() : 0; }

  void Draw(int x, int y, const HtmlRect& clip) {
    if (!doc_) return;
    // The clip is in painter coordinates, the same space as the (x, y) the document is placed at.
    const litehtml::position area(clip.x, clip.y, clip.width, clip.height);
    doc_->draw(0, x, y, &area);
  }

  enum class Press { kNone, kDown, kUp };

  // The pointer moves to (x, y), then presses or releases there. A release clicks an anchor
  // only when the press was on the same anchor.
  HtmlPointerResult Pointer(int x, int y, Press press) {
    HtmlPointerResult result;
    // A URL left from an earlier call must not be reported as a click of this one.
    clicked_.clear();
    if (!doc_) return result;
    litehtml::position::vector boxes;
    // Comes before any press or release, so that get_over_element, and with it AnchorUnderPointer,
    // answers for the new position.
    result.redraw = doc_->on_mouse_over(x, y, x, y, boxes);
    if (press == Press::kDown) {
      pressed_anchor_ = AnchorUnderPointer();
      // The call stands left of the || so that it runs even when the hover already asked for a
      // redraw.
      result.redraw = doc_->on_lbutton_down(x, y, x, y, boxes) || result.redraw;
    } else if (press == Press::kUp) {
      // During this call litehtml may report a click through on_anchor_click, which fills
      // clicked_.
      result.redraw = doc_->on_lbutton_up(x, y, x, y, boxes) || result.redraw;
      // Pressed on one anchor and released on another, or off any anchor, the click is dropped.
      if (AnchorUnderPointer() != pressed_anchor_) clicked_.clear();
      pressed_anchor_.reset();
    }
    result.redraw = result.redraw || !boxes.empty();
    result.cursor = cursor_;
    result.clicked_url = std::move(clicked_);
    // A string that was moved from has no defined content, so it is emptied explicitly.
    clicked_.clear();
    return result;
  }

  // The anchor holding the element under the pointer, or null.
  std::shared_ptr<const litehtml::element> AnchorUnderPointer() const {
    // Climbs from the innermost element, so a pointer on bold text inside a link still finds the
    // link.
    for (auto el = doc_->get_over_element(); el; el = el->parent()) {
      const char* tag = el->get_tagName();
      if (tag && std::strcmp(tag, "a") == 0) return el;
    }
    return nullptr;
  }

  // Ends the hover and sets the cursor back to the arrow. pressed_anchor_ is kept, so a press can
  // still match its release after the pointer leaves and comes back.
  HtmlPointerResult Leave() {
    HtmlPointerResult result;
    if (!doc_) return result;
    litehtml::position::vector boxes;
    result.redraw = doc_->on_mouse_leave(boxes) || !boxes.empty();
    cursor_ = HtmlCursor::kArrow;
    return result;
  }

  void ForEachElement(const std::function<void(const HtmlElementInfo&)>& visit) const {
    if (!doc_) return;
    // An explicit stack in place of recursion; it holds shared pointers, which keep the waiting
    // elements alive.
    std::vector<litehtml::element::ptr> todo = {doc_->root()};
    while (!todo.empty()) {
      const litehtml::element::ptr el = std::move(todo.back());
      todo.pop_back();
      if (!el) continue;
      const char* tag = el->get_tagName();
      // Text nodes have no tag name and are not visited themselves; their text reaches the visitor
      // through InnerText of the elements around them.
      if (tag && tag[0]) visit(Info(*el, tag));
      // Children are pushed last to first so that the first is popped next, which gives document
      // order.
      for (size_t i = el->get_children_count(); i-- > 0;) {
        todo.push_back(el->get_child(static_cast<int>(i)));
      }
    }
  }

  std::string Resolve(std::string_view base, std::string_view url) const {
    return ResolveUrl(base, Trim(url));
  }

  const std::string& Title() const { return title_; }
  const std::string& BaseUrl() const { return base_url_; }
  bool Truncated() const { return truncated_; }

  // document_container
  litehtml::uint_ptr create_font(const char* face, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override {
    HtmlFontStyle style;
    style.families = SplitFamilies(face);
    // Size and weight are brought into the ranges HtmlFontStyle promises the painter, whatever the
    // page asks for.
    style.size = std::clamp(size, 1, 256);
    style.weight = std::clamp(weight, 100, 900);
    style.italic = italic == litehtml::fontStyleItalic;
    style.underline = (decoration & litehtml::font_decoration_underline) != 0;
    style.line_through = (decoration & litehtml::font_decoration_linethrough) != 0;
    style.overline = (decoration & litehtml::font_decoration_overline) != 0;
    HtmlFontMetrics metrics;
    const HtmlFontId font = painter_.CreateFont(style, &metrics);
    if (fm) {
      fm->height = metrics.height;
      fm->ascent = metrics.ascent;
      fm->descent = metrics.descent;
      fm->x_height = metrics.x_height;
      // Decorated text draws its spaces, so the lines run on under them.
      fm->draw_spaces = style.underline || style.line_through || style.overline;
    }
    // draw_text gets only the font handle, so the descent is remembered here to find the baseline.
    // Handle 0 means no font and is not recorded.
    if (font != 0) font_descent_[font] = metrics.descent;
    return font;
  }

  void delete_font(litehtml::uint_ptr font) override {
    if (font == 0) return;
    font_descent_.erase(font);
    painter_.DeleteFont(font);
  }

  int text_width(const char* text, litehtml::uint_ptr font) override {
    return painter_.TextWidth(font, text ? text : "");
  }

  void draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    const auto descent = font_descent_.find(font);
    // The baseline lies the font's descent above the bottom of the box: y 10, height 20 and
    // descent 4 give 26. An unrecorded font counts as descent 0.
    const int baseline = pos.bottom() - (descent == font_descent_.end() ? 0 : descent->second);
    painter_.DrawText(font, text ? text : "", ToColor(color), ToRect(pos), baseline);
  }

  // 96 pixels and 72 points to the inch: 12pt is 16px, and 10pt is 13px, the fraction cut off.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return painter_.DefaultFontSize(); }
  const char* get_default_font_name() const override { return default_family_.c_str(); }

  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
    const HtmlRect box = ToRect(marker.pos);
    // An image takes the place of the marker shape, its one copy filling the marker's box.
    if (!marker.image.empty()) {
      HtmlImageDraw image;
      image.url = Resolve(marker.baseurl ? marker.baseurl : base_url_, marker.image);
      image.image = image.clip = box;
      painter_.DrawImage(image);
      return;
    }
    const HtmlColor color = ToColor(marker.color);
    switch (marker.marker_type) {
      case litehtml::list_style_type_circle: {
        HtmlBorders ring;
        ring.left = ring.top = ring.right = ring.bottom = {1, HtmlBorderStyle::kSolid, color};
        painter_.DrawBorders(box, ring);
        break;
      }
      // The painter has no round shape, so a disc is filled as a box just like a square.
      case litehtml::list_style_type_disc:
      case litehtml::list_style_type_square:
        painter_.FillBox(box, color);
        break;
      default:
        break;
    }
  }

  void load_image(const char* src, const char* baseurl, bool) override {
    // The null is never read, as Ask writes to it only for a style sheet.
    Ask(ResolveFrom(baseurl, src), /*style_sheet=*/false, nullptr);
  }

  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    // An image not known yet gives 0 x 0; once it has arrived, another Layout picks up its real
    // size.
    const HtmlSize size = Clamped(painter_.ImageSize(ResolveFrom(baseurl, src)));
    sz.width = size.width;
    sz.height = size.height;
  }

  void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
    // The colour goes down first, so that it shows through and around the image drawn next.
    if (bg.color.alpha > 0) painter_.FillBox(ToRect(bg.clip_box), ToColor(bg.color));
    if (bg.image.empty() || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
    HtmlImageDraw image;
    image.url = ResolveFrom(bg.baseurl.c_str(), bg.image.c_str());
    const HtmlSize known = painter_.ImageSize(image.url);
    if (known.width <= 0 || known.height <= 0) return;  // not loaded (yet)
    // This is the size and place of a single tile; the clip box limits how far the tiles show.
    image.image = {bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height};
    image.clip = ToRect(bg.clip_box);
    image.repeat_x = bg.repeat == litehtml::background_repeat_repeat ||
                     bg.repeat == litehtml::background_repeat_repeat_x;
    image.repeat_y = bg.repeat == litehtml::background_repeat_repeat ||
                     bg.repeat == litehtml::background_repeat_repeat_y;
    painter_.DrawImage(image);
  }

  void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                    const litehtml::position& draw_pos, bool) override {
    HtmlBorders out;
    out.left = ToBorder(borders.left);
    out.top = ToBorder(borders.top);
    out.right = ToBorder(borders.right);
    out.bottom = ToBorder(borders.bottom);
    // When one side shows, all four are passed on, so the painter also gets sides with width 0 or
    // style none.
    if (Visible(out.left) || Visible(out.top) || Visible(out.right) || Visible(out.bottom)) {
      painter_.DrawBorders(ToRect(draw_pos), out);
    }
  }

  void set_caption(const char* caption) override {
    title_ = CollapseSpaces(caption ? caption : "");
  }

  void set_base_url(const char* base_url) override {
    // Resolved against the page's own address and not base_url_, so a second call does not build
    // on the first. An empty base is ignored.
    if (base_url && base_url[0]) base_url_ = Resolve(page_url_, base_url);
  }

  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}

  void on_anchor_click(const char* url, const litehtml::element::ptr&) override {
    // Only notes the target; Pointer decides whether it counts as a click.
    clicked_ = Resolve(base_url_, url ? url : "");
  }

  void set_cursor(const char* cursor) override {
    cursor_ =
        cursor && std::strcmp(cursor, "pointer") == 0 ? HtmlCursor::kHand : HtmlCursor::kArrow;
  }

  void transform_text(std::string& text, litehtml::text_transform tt) override {
    // Only ASCII letters change. Bytes of multi-byte UTF-8 characters lie outside both ranges, so
    // they pass through whole.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (tt == litehtml::text_transform_uppercase) {
      std::transform(text.begin(), text.end(), text.begin(), upper);
    } else if (tt == litehtml::text_transform_lowercase) {
      std::transform(text.begin(), text.end(), text.begin(), lower);
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
      text[0] = upper(text[0]);
    }
  }

  void import_css(std::string& text, const std::string& url, std::string& baseurl) override {
    const std::string resolved = ResolveFrom(baseurl.c_str(), std::string(CssUrl(url)).c_str());
    // baseurl is also an output: addresses inside the imported sheet are resolved against the
    // sheet's own URL, not the importer's.
    baseurl = resolved;
    // Cleared before anything can fail, so each early return leaves an empty sheet.
    text.clear();
    std::optional<std::string> sheet;
    // The sheet stays unset without a loader, past the budget, or when the URL was asked for
    // before. The last also ends import cycles: if a.css imports b.css and that imports a.css, the
    // second a.css comes out empty.
    Ask(resolved, /*style_sheet=*/true, &sheet);
    if (!sheet || sheet->size() > kHtmlMaxStyleSheetBytes) return;
    std::string mended = MendUtf8(*sheet);
    if (!CssWithinBounds(mended)) {
      truncated_ = true;
      return;
    }
    text = std::move(mended);
  }

  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                bool valid_y) override {
    // The corner radii are not used, so a rounded box clips as its full rectangle. Each call
    // pushes exactly one clip, which del_clip pops, so the painter's stack stays balanced.
    HtmlRect clip = ToRect(pos);
    if (!valid_x) {
      clip.x = kOpenClipStart;
      clip.width = kOpenClipLength;
    }
    if (!valid_y) {
      clip.y = kOpenClipStart;
      clip.height = kOpenClipLength;
    }
    painter_.PushClip(clip);
  }

  void del_clip() override { painter_.PopClip(); }

  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, width_, viewport_height_);
  }

  std::shared_ptr<litehtml::element> create_element(
      const char*, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>&) override {
    // Null tells litehtml to make its own element for the tag.
    return nullptr;
  }

  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = width_;
    media.height = media.device_height = viewport_height_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Agrees with the 96 pixels to the inch in pt_to_px.
    media.resolution = 96;
  }

  void get_language(std::string& language, std::string& culture) const override {
    language = "zh";
    culture = "zh-CN";
  }

 private:
  // A null or empty base falls back to the document's base URL, and a null url counts as an empty
  // one.
  std::string ResolveFrom(const char* base, const char* url) const {
    return Resolve(base && base[0] ? std::string_view(base) : std::string_view(base_url_),
                   url ? url : "");
  }

  // Asks the loader for a resource, once a page, within the page's budget.
  void Ask(const std::string& url, bool style_sheet, std::optional<std::string>* sheet) {
    if (!loader_ || url.empty() || asked_.count(url) > 0) return;
    // Checked after the test for repeats, so asking again for a known URL never marks the page
    // truncated. The 65th distinct URL does, style sheets and images counted together.
    if (asked_.size() >= static_cast<size_t>(kHtmlMaxResources)) {
      truncated_ = true;
      return;
    }
    // Noted before the loader answers, so a failed fetch uses up budget too and is not tried again
    // on this page.
    asked_.insert(url);
    if (style_sheet) {
      *sheet = loader_->StyleSheet(url, kHtmlMaxStyleSheetBytes);
    } else {
      loader_->Image(url);
    }
  }

  // The border box of a block; for an inline element, the box around its line boxes (which
  // the layout keeps relative to the block the element lies in).
  static HtmlRect Box(litehtml::element& el) {
    litehtml::position box = el.get_placement();
    if (el.get_display() == litehtml::display_inline) {
      litehtml::position::vector lines;
      el.get_inline_boxes(lines);
      if (!lines.empty()) {
        // The smallest box around all lines, moved by the element's placement: at (100, 200),
        // lines of 50 x 10 at (0, 0) and 80 x 10 at (0, 10) give x 100, y 200, width 80, height
        // 20.
        int left = lines[0].left(), top = lines[0].top();
        int right = lines[0].right(), bottom = lines[0].bottom();
        for (const litehtml::position& line : lines) {
          left = std::min(left, line.left());
          top = std::min(top, line.top());
          right = std::max(right, line.right());
          bottom = std::max(bottom, line.bottom());
        }
        return {box.x + left, box.y + top, right - left, bottom - top};
      }
    }
    // The placement is the content box; adding paddings and then borders grows it outwards on each
    // side. An inline element without line boxes ends up here too.
    box += el.get_paddings();
    box += el.get_borders();
    return ToRect(box);
  }

  // Text of the element and its descendants as shown: hidden descendants left out, blocks and
  // line breaks apart from what is around them.
  static std::string InnerText(const litehtml::element::ptr& root) {
    std::string text;
    // The flag marks the second visit to an element, after its descendants, where a block adds its
    // closing space.
    std::vector<std::pair<litehtml::element::ptr, bool>> todo = {{root, false}};
    while (!todo.empty()) {
      auto [el, closing] = std::move(todo.back());
      todo.pop_back();
      const char* tag = el->get_tagName();
      const bool element = tag && tag[0];
      const litehtml::style_display display = el->get_display();
      // Blocks put a space on both sides and inline elements none: "a", a paragraph "b", then "c"
      // reads "a b c", while with a bold "b" it reads "abc".
      const bool apart = element && display != litehtml::display_inline &&
                         display != litehtml::display_inline_text;
      if (closing) {
        if (apart) text += ' ';
        continue;
      }
      // The root is exempt, so a hidden element asked for directly still gives its text.
      if (el != root && element && display == litehtml::display_none) continue;
      if (!element) {
        el->get_text(text);
        continue;
      }
      if (apart || std::strcmp(tag, "br") == 0) text += ' ';
      // Pushed before the children, so it is popped after all of them.
      todo.emplace_back(el, true);
      for (size_t i = el->get_children_count(); i-- > 0;) {
        todo.emplace_back(el->get_child(static_cast<int>(i)), false);
      }
    }
    return CollapseSpaces(text);
  }

  // Takes out the tables nested deeper than the bound, as styled now; true when any.
  bool LeaveOutDeepTables() {
    bool any = false;
    // The number counts the tables on the path from the root down to the element, so tables side
    // by side do not add up.
    std::vector<std::pair<litehtml::element::ptr, int>> todo = {{doc_->root(), 0}};
    while (!todo.empty()) {
      auto [el, tables] = std::move(todo.back());
      todo.pop_back();
      const litehtml::style_display display = el->get_display();
      if (display == litehtml::display_table || display == litehtml::display_inline_table) {
        // The element counts itself first, so four nested tables stay and the fifth goes.
        if (++tables > kHtmlMaxTableNesting) {
          // The local el keeps the element alive while its parent lets go of it. The parent's
          // children were all pushed before this, so the removal cannot upset the index loop
          // below. A parent exists, as at least four tables lie above.
          el->parent()->removeChild(el);
          any = true;
          continue;
        }
      }
      for (size_t i = 0; i < el->get_children_count(); ++i) {
        todo.emplace_back(el->get_child(static_cast<int>(i)), tables);
      }
    }
    return any;
  }

  HtmlElementInfo Info(litehtml::element& el, const char* tag) const {
    HtmlElementInfo info;
    info.tag = tag;
    // Walks the whole subtree again for each visited element, so on a deep page the same text is
    // gathered once for every level around it.
    info.text = InnerText(el.shared_from_this());
    if (info.tag == "a") {
      const char* href = el.get_attr("href");
      if (href) info.href = Resolve(base_url_, href);
    }
    info.box = Box(el);
    return info;
  }

  HtmlPainter& painter_;
  HtmlLoader* loader_;
  // A copy held for the life of the container, because get_default_font_name hands out a pointer
  // into it.
  const std::string default_family_;
  // Fields are destroyed in reverse order, so without the reset in the destructor font_descent_
  // would be gone before the document, and delete_font would write to a dead map.
  std::shared_ptr<litehtml::document> doc_;
  std::string page_url_;
  std::string base_url_;
  std::string title_;
  // Resolved URLs of style sheets and images asked for since the last Load; its size is what the
  // budget is checked against.
  std::set<std::string> asked_;
  std::map<litehtml::uint_ptr, int> font_descent_;
  std::string clicked_;
  // Shared ownership keeps the pressed element alive, so no other element can take its address
  // before the release is compared with it.
  std::shared_ptr<const litehtml::element> pressed_anchor_;
  HtmlCursor cursor_ = HtmlCursor::kArrow;
  int width_ = 0;
  int viewport_height_ = 0;
  // Set by Load, import_css, Ask and Layout, and cleared only by the next Load.
  bool truncated_ = false;
};

HtmlDocument::HtmlDocument(HtmlPainter& painter, HtmlLoader* loader)
    : impl_(std::make_unique<Impl>(painter, loader)) {}

// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
HtmlDocument::~HtmlDocument() = default;

bool HtmlDocument::Load(std::string_view html, const std::string& base_url) {
  return impl_->Load(html, base_url);
}

int HtmlDocument::Layout(int width, int viewport_height) {
  return impl_->Layout(width, viewport_height);
}

int HtmlDocument::Width() const { return impl_->Width(); }
int HtmlDocument::Height() const { return impl_->Height(); }

void HtmlDocument::Draw(int x, int y, const HtmlRect& clip) { impl_->Draw(x, y, clip); }

// A plain move leaves the pressed anchor alone, so dragging off a link and back before the release
// still clicks it.
HtmlPointerResult HtmlDocument::PointerMove(int x, int y) {
  return impl_->Pointer(x, y, Impl::Press::kNone);
}

HtmlPointerResult HtmlDocument::PointerDown(int x, int y) {
  return impl_->Pointer(x, y, Impl::Press::kDown);
}

HtmlPointerResult HtmlDocument::PointerUp(int x, int y) {
  return impl_->Pointer(x, y, Impl::Press::kUp);
}

HtmlPointerResult HtmlDocument::PointerLeave() { return impl_->Leave(); }

// The reference is to a field that the next Load overwrites, so a caller that needs the old title
// must copy it.
const std::string& HtmlDocument::Title() const { return impl_->Title(); }
const std::string& HtmlDocument::BaseUrl() const { return impl_->BaseUrl(); }
bool HtmlDocument::Truncated() const { return impl_->Truncated(); }

void HtmlDocument::ForEachElement(const std::function<void(const HtmlElementInfo&)>& visit) const {
  impl_->ForEachElement(visit);
}

std::string HtmlDocument::Resolve(std::string_view url) const {
  // Uses the base URL in force now, including one the page itself set.
  return impl_->Resolve(impl_->BaseUrl(), url);
}

}  // namespace plat
