/*
 * Takes one page at a time from address to pixels. Navigate asks the filter and starts a fetch,
 * whose answer returns as a message to the view's window; OnFetched then hands UTF-8 text to
 * ShowPage. ShowPage keeps that source so LoadPage can parse it again when style sheets arrive
 * through OnResource. Size and content changes end in ScrollTo, which clamps the offset before
 * Paint. OnCreate must run first: until then document_ is null and Navigate returns false.
 */
#include "frame/web/fix_html_view.h"

#include <algorithm>
#include <cctype>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "frame/app/platform_app.h"
#include "frame/web/allowed_hosts.h"
#include "frame/web/canvas_html_painter.h"
#include "frame/web/web_page_fetch.h"
#include "frame/web/web_page_request.h"
#include "frame/web/web_page_resources.h"
#include "platform/html/html_document.h"
#include "platform/msg/message_core.h"
#include "platform/text/gbk.h"
#include "platform/window/window_backend.h"

namespace {

// The two numbers must differ, since the window's handler picks the payload type to take by the
// number alone.
constexpr plat::UINT kFetchedMessage = plat::WM_USER + 1;
constexpr plat::UINT kResourceMessage = plat::WM_USER + 2;

// UTF-8, as documents take it.
constexpr char8_t kErrorPage[] =
    u8"<html><head><title>无法显示网页</title></head><body><p>无法显示网页。</p></body></html>";

// Whether the head of the page declares a GBK-family charset ("gb2312", "gbk", "gb18030").
bool DeclaresGbk(std::string_view page) {
  // A declaration beyond the first 1024 bytes is not seen; a shorter page is taken whole.
  std::string head(page.substr(0, 1024));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t at = head.find("charset=");
  if (at == std::string::npos) return false;
  // 8 is the length of "charset=". For charset="gb2312" this points at the quote, which the loop
  // skips, so the comparison starts at "gb".
  size_t value = at + 8;
  while (value < head.size() && (head[value] == '"' || head[value] == '\'')) ++value;
  // value may equal head.size() when the head ends here; compare then sees an empty string and the
  // answer is false.
  return head.compare(value, 2, "gb") == 0;
}

bool IsScript(std::string_view url) {
  constexpr std::string_view kScheme = "javascript:";
  // The length test must come first, because std::equal reads as many characters of url as the
  // scheme has.
  return url.size() >= kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

CFixHtmlView::CFixHtmlView() = default;

CFixHtmlView::~CFixHtmlView() {
  fetch_.reset();  // threads joined before the window goes
  // The document was built on the resources and the painter, so it goes before both; painter_ goes
  // later, with the members.
  document_.reset();
  resources_.reset();
  if (window_ != plat::kNoWindow) plat::DestroyWindow(window_);
}

int CFixHtmlView::OnCreate() {
  canvas_ = CreateCanvas(width_, height_, kNoColorKey);
  if (canvas_ == nullptr) return -1;
  SetBody(canvas_, LINK_STANDARD);
  // Each canvas event is sent to this object under its own code, which is what OnMessage switches
  // on.
  for (int code : {OBJMSG_WHEEL_UP, OBJMSG_WHEEL_DOWN, OBJMSG_POINTER_MOVE, OBJMSG_PRESS,
                   OBJMSG_RELEASE, OBJMSG_POINTER_LEAVE}) {
    canvas_->BindEvent(code, GetId(), code, 0, 0);
  }
  canvas_->Show();
  painter_ = std::make_unique<CCanvasHtmlPainter>(*canvas_);
  window_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
    if (msg.message == kFetchedMessage) {
      OnFetched(plat::TakePayload<WebFetchAnswer>(msg));
    } else if (msg.message == kResourceMessage) {
      OnResource(plat::TakePayload<WebResourceAnswer>(msg));
    } else {
      return OnWindowMessage(msg) ? 0 : plat::DefWindowProc(msg);
    }
    return 0;
  });
  // The order follows the constructors: the resources take the painter and the window, the
  // document takes the painter and the resources.
  resources_ = std::make_unique<CWebPageResources>(*painter_, window_, kResourceMessage);
  document_ = std::make_unique<plat::HtmlDocument>(*painter_, resources_.get());
  fetch_ = std::make_unique<CWebPageFetch>(window_, kFetchedMessage);
  return 0;
}

int CFixHtmlView::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_WHEEL_UP:
      ScrollTo(scroll_y_ - kWheelStep);
      return 1;
    case OBJMSG_WHEEL_DOWN:
      ScrollTo(scroll_y_ + kWheelStep);
      return 1;
    case OBJMSG_POINTER_MOVE:
    case OBJMSG_PRESS:
    case OBJMSG_RELEASE:
    case OBJMSG_POINTER_LEAVE:
      OnPointer(msg);
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}

void CFixHtmlView::MoveWindow(int x, int y, int w, int h) {
  // A size of zero or less becomes 1, so the canvas always has a surface.
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
  if (canvas_ != nullptr) {
    canvas_->Reallocate(width_, height_);
    canvas_->SetSize(width_, height_);
  }
  // Positions are centres: a 200 x 150 view at (10, 20) is centred on (110, 95). Dividing by 2.0
  // keeps the half pixel of an odd size.
  SetPosition(x + width_ / 2.0, y + height_ / 2.0);
  LayoutAndPaint();
}

void CFixHtmlView::Refresh() {
  // The address alone is kept, so headers and post data of the earlier request are not sent again.
  if (!location_.empty()) Navigate(location_.c_str());
}

bool CFixHtmlView::Navigate(const char* url, int /*flags*/, const char* /*target_frame*/,
                            const char* headers, const void* post_data, size_t post_length) {
  const std::string target = url != nullptr ? url : "";
  // Asked before the script test, so an override hears of script addresses too. A refusal leaves
  // the page and location_ as they were.
  if (document_ == nullptr || !OnBeforeNavigate2(target)) return false;
  if (IsScript(target)) return true;
  location_ = target;
  resources_->CancelFetches();
  // The page being left must not report completion once another navigation has begun.
  completing_url_.clear();
  if (target == "about:blank") {
    // Drops a fetch still running, whose late answer would replace the blank page. Completion is
    // reported before Navigate returns.
    fetch_->CancelAll();
    ShowPage("", target);
    OnDocumentComplete(target);
    return true;
  }
  fetch_->Start(MakeWebPageRequest(target, headers, post_data, post_length),
                plat::kHtmlMaxPageBytes);
  return true;
}

bool CFixHtmlView::OnBeforeNavigate2(const std::string& url) {
  return !filter_ || url == "about:blank" || IsUrlAllowed(url);  // the blank page fetches nothing
}

bool CFixHtmlView::IsUrlAllowed(const std::string& url) {
  // The list is passed as a function and not cached here, so a new file path counts from the next
  // check.
  return IsUrlAllowedByHosts(url, [this] { return LoadAllowedHosts(); });
}

std::vector<std::string> CFixHtmlView::LoadAllowedHosts() {
  const std::optional<HallKey> key = AllowedHostKey();
  if (!key) return {};
  return ReadAllowedHostFile(host_file_, *key);
}

std::optional<HallKey> CFixHtmlView::AllowedHostKey() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return std::nullopt;
  return app->GetAdvertKey();
}

void CFixHtmlView::OnPointer(const ObjectMessage& msg) {
  if (document_ == nullptr) return;
  if (msg.type == OBJMSG_POINTER_LEAVE) {
    Apply(document_->PointerLeave());
    return;
  }
  const InputState* state = InputStateOf(msg);
  if (state == nullptr) return;
  // From screen to document coordinates: with the view at (10, 20) scrolled by 36, a pointer at
  // (15, 30) is at (5, 46) in the page.
  const int x = state->x - static_cast<int>(GetLeft());
  const int y = state->y - static_cast<int>(GetTop()) + scroll_y_;
  if (msg.type == OBJMSG_PRESS) {
    Apply(document_->PointerDown(x, y));
  } else if (msg.type == OBJMSG_RELEASE) {
    Apply(document_->PointerUp(x, y));
  } else {
    Apply(document_->PointerMove(x, y));
  }
}

void CFixHtmlView::Apply(const plat::HtmlPointerResult& result) {
  SetCursor(plat::SystemCursor(result.cursor == plat::HtmlCursor::kHand
                                   ? plat::CursorShape::kHand
                                   : plat::CursorShape::kArrow));
  if (result.redraw) Paint();
  if (!result.clicked_url.empty()) Navigate(result.clicked_url.c_str());
}

void CFixHtmlView::OnFetched(std::unique_ptr<WebFetchAnswer> answer) {
  // An answer already queued when another navigation began is no longer current and is dropped
  // here.
  if (answer == nullptr || !fetch_->IsCurrent(*answer)) return;
  fetch_->CancelAll();  // answered: nothing of it is current any more
  if (!answer->result.Ok()) {
    const int status = answer->result.status >= 400 ? answer->result.status : 0;
    OnNavigateError(answer->url, status);
    OnBeforeNavigate2(kErrorPageUrl);  // told, as of any page; built in, it is shown anyway
    location_ = kErrorPageUrl;
    ShowPage(reinterpret_cast<const char*>(kErrorPage), location_);
    return;
  }
  const std::string& body = answer->body;
  ShowPage(DeclaresGbk(body) ? plat::GbkToUtf8(body) : body, answer->url);
  // Set after ShowPage, which clears it. The error page leaves it empty and so never reports
  // completion.
  completing_url_ = answer->url;
  CompleteWhenLoaded();
}

void CFixHtmlView::OnResource(std::unique_ptr<WebResourceAnswer> answer) {
  if (answer == nullptr || resources_ == nullptr) return;
  switch (resources_->OnAnswer(*answer)) {
    case CWebPageResources::Change::kStyleSheets:
      LoadPage();
      break;
    case CWebPageResources::Change::kImage:
      LayoutAndPaint();
      break;
    case CWebPageResources::Change::kNone:
      break;
  }
  // Also run when nothing changed, since that answer may have been the last one pending.
  CompleteWhenLoaded();
}

void CFixHtmlView::CompleteWhenLoaded() {
  if (completing_url_.empty() || resources_->Pending()) return;
  // Taken out and cleared before the call, so an override that navigates from OnDocumentComplete
  // finds no completion left over.
  const std::string url = std::move(completing_url_);
  completing_url_.clear();
  OnDocumentComplete(url);
}

void CFixHtmlView::ShowPage(std::string_view html, const std::string& url) {
  resources_->NewPage();
  completing_url_.clear();
  page_html_ = html;
  page_url_ = url;
  // Reset here and not in LoadPage, so a reload for style sheets does not throw the reader back to
  // the top.
  scroll_y_ = 0;
  LoadPage();
}

void CFixHtmlView::LoadPage() {
  // A page that cannot be loaded becomes an empty one under the same address.
  if (!document_->Load(page_html_, page_url_)) document_->Load("", page_url_);
  LayoutAndPaint();
}

void CFixHtmlView::LayoutAndPaint() {
  if (document_ == nullptr) return;
  document_->Layout(width_, height_);
  ScrollTo(scroll_y_);
}

void CFixHtmlView::ScrollTo(int pos) {
  // A 1000 pixel page in a 150 pixel view scrolls to 850 at most; a page shorter than the view
  // gives 0.
  const int most = document_ != nullptr ? std::max(document_->Height() - height_, 0) : 0;
  scroll_y_ = std::clamp(pos, 0, most);
  Paint();
}

void CFixHtmlView::Paint() {
  if (canvas_ == nullptr || document_ == nullptr) return;
  // The opaque white box wipes the last frame, which would otherwise show wherever the page draws
  // nothing.
  painter_->FillBox({0, 0, width_, height_}, {255, 255, 255, 255});
  document_->Draw(0, -scroll_y_, {0, 0, width_, height_});
  canvas_->Redraw();
}
