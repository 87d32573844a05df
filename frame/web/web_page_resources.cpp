/*
 * Keeps one entry per address for the page and turns fetch answers into what the view must redo.
 * The document's calls go through Ask, which starts a fetch; OnAnswer later fills the entry or
 * hands the image to the painter. A reload is answered from the entries, which NewPage empties, so
 * NewPage must not run between the answers and the reload.
 */
#include "frame/web/web_page_resources.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "frame/web/canvas_html_painter.h"
#include "platform/text/gbk.h"
#include "platform/text/utf8.h"

namespace {

bool IsHttp(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    return url.size() > scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

// A sheet in UTF-8; one that is not is taken as GBK, as the pages of the platform are.
std::string SheetText(std::string bytes) {
  // Text that mending leaves unchanged counts as UTF-8.
  if (plat::MendUtf8(bytes) == bytes) return bytes;
  return plat::GbkToUtf8(bytes);
}

}  // namespace

void CWebPageResources::NewPage() {
  CancelFetches();
  entries_.clear();
  painter_.ClearImages();
  pending_ = 0;
  pending_sheets_ = 0;
  pixel_bytes_ = 0;
  sheets_came_ = false;
}

void CWebPageResources::CancelFetches() {
  fetch_.CancelAll();
  ++page_;  // answers already posted are stale
}

std::optional<std::string> CWebPageResources::StyleSheet(const std::string& url, size_t max_bytes) {
  Ask(url, /*image=*/false, std::min(max_bytes, kMaxResourceBytes));
  const auto it = entries_.find(url);
  return it != entries_.end() ? it->second.sheet : std::nullopt;
}

void CWebPageResources::Image(const std::string& url) {
  Ask(url, /*image=*/true, kMaxResourceBytes);
}

void CWebPageResources::Ask(const std::string& url, bool image, size_t max_bytes) {
  if (entries_.count(url) > 0 || entries_.size() >= static_cast<size_t>(plat::kHtmlMaxResources)) {
    return;
  }
  // Made before the scheme test, so a refused address also takes one of the page's places and is
  // not tried again.
  Entry& entry = entries_[url];
  if (!IsHttp(url)) return;  // answered at once: nothing
  entry.pending = true;
  ++pending_;
  if (!image) ++pending_sheets_;
  fetch_.Start(page_, url, image, max_bytes, kMaxImagePixelBytes);
}

CWebPageResources::Change CWebPageResources::OnAnswer(WebResourceAnswer& answer) {
  if (answer.page != page_) return Change::kNone;
  const auto it = entries_.find(answer.url);
  if (it == entries_.end() || !it->second.pending) return Change::kNone;
  it->second.pending = false;
  --pending_;
  if (answer.image) {
    const size_t bytes = answer.decoded.bgra.size();
    // pixel_bytes_ stays within the page's cap, so the subtraction cannot wrap: with 60 MiB held,
    // a 4 MiB image still fits and a 5 MiB one does not.
    if (!answer.ok || bytes > kMaxPagePixelBytes - pixel_bytes_) return Change::kNone;
    pixel_bytes_ += bytes;
    painter_.AddImage(answer.url, std::move(answer.decoded));
    return Change::kImage;
  }
  --pending_sheets_;
  if (answer.ok) {
    it->second.sheet = SheetText(std::move(answer.style_sheet));
    sheets_came_ = true;
  }
  // When one of two sheets fails and the other comes, the second answer gives kStyleSheets; when
  // both fail there is nothing to reload for.
  if (pending_sheets_ > 0 || !sheets_came_) return Change::kNone;
  sheets_came_ = false;
  return Change::kStyleSheets;
}
