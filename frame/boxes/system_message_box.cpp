/*
 * Shows a notice with one or two buttons and an optional face, link and countdown, and gives one
 * answer before it destroys itself. Show measures the text first, since its size decides the
 * frame's, then makes the frame and places text, face, buttons and digits relative to it; derived
 * boxes replace single steps through the virtual methods. Clicks and ticks come back to OnMessage,
 * which leads them to OnOk or OnCancel, a tick only when the count has run out. Both end in
 * Answer, where answered_ blocks a second answer.
 */
#include "frame/boxes/system_message_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "platform/web/url_opener.h"

namespace {

constexpr const char* kTextFace = "宋体";
constexpr int kDefaultFontSize = 14;
constexpr int kTitleX = 5;
constexpr int kTitleY = 6;
constexpr int kButtonSpacing = 10;  // from the centre line to each button of a pair
constexpr int kCloseRight = 7;      // the close button's right edge in from the box's
constexpr int kCloseTop = 1;        // its top below the box's
constexpr uint32_t kFaceFrameMs = 100;
constexpr uint32_t kTextKey = 0xFF00FF;
constexpr uint32_t kContentColour = 0xF7F1EA;  // behind the text, face and buttons

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Such a message stands for no receiver, and Answer does not send it.
bool IsZero(const ObjectMessage& msg) { return msg.target == 0 && msg.type == 0; }

// The lower-case host of an http/https address, without its port.
std::string HostOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // After the scheme, Room:8080/a?b becomes Room:8080, then Room, then room. A host that opens
  // with a bracket holds colons of its own, so it is not cut at the first one.
  if (!rest.empty() && rest.front() != '[') rest = rest.substr(0, rest.find(':'));
  std::string host(rest);
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

}  // namespace

// An empty result means that nothing is opened. The address is signed only when value is not 0 and
// its host equals the room's web host; other openable addresses come back unchanged, so no
// signature is added for a foreign host.
std::string BoxLinkUrl(const char* text, int value) {
  const std::string url = text != nullptr ? text : "";
  if (!plat::IsOpenableUrl(url)) return "";
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || value == 0) return url;
  const std::string own = HostOf("http://" + app->GetRoomWebHost());
  return !own.empty() && HostOf(url) == own ? app->MakeSignedUrl(url.c_str(), value) : url;
}

ImageInfo CSystemMessageBox::Image(const char* name) {
  ImageInfo info;
  return GetImageInfo(&info, name, 0);
}

int CSystemMessageBox::GetFontSize() {
  const int size = GetIntValue(CORECFG_TEXT_FONT_SIZE);
  return size > 0 ? size : kDefaultFontSize;
}

std::string CSystemMessageBox::GetTitle() {
  const CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetGameDisplayName() : "";
}

// The default OK picture sets the height of the button row even when Show is given other pictures.
int CSystemMessageBox::GetButtonHeight() { return Image("系统信息框_确定").height; }

void CSystemMessageBox::SetTitle(const char* text) {
  title_ = text != nullptr ? text : "";
  CSkinPanel::SetTitle(text);
}

void CSystemMessageBox::DrawTitle() {
  CCanvas* canvas = GetTitleCanvas();
  if (canvas == nullptr) return;
  canvas->Clear();
  canvas->SetFont(kTitleFontSize, 400, kTitleFace);
  canvas->DrawText(kTitleX, kTitleY, title_.c_str());
  canvas->Redraw();
}

double CSystemMessageBox::ContentLeft() const {
  const CCanvas* frame = GetFrameCanvas();
  return frame != nullptr ? frame->GetLeft() + GetContentRect().left : 0;
}

double CSystemMessageBox::ContentTop() const {
  const CCanvas* frame = GetFrameCanvas();
  return frame != nullptr ? frame->GetTop() + GetContentRect().top : 0;
}

// The centre line of the buttons. With gap 10, text 56, font size 14 and button height 24 it lies
// 10 + 56 + 14 + 12 = 92 below the content's top; Show asks for a height of 114, which leaves one
// gap under the buttons.
double CSystemMessageBox::ButtonRowY() {
  return ContentTop() + GetGap() + GetTextHeight() + GetFontSize() + GetButtonHeight() / 2.0;
}

// The lift is relative to the box's own z. A part added while the box is already shown has to be
// shown here itself.
void CSystemMessageBox::Attach(CEntity* part, double lift) {
  if (part == nullptr) return;
  SetShownZ(part, GetZ() + lift);
  if (IsShown()) part->Show();
  AddChild(part, LINK_STANDARD_NO_SCALE);
  part->Redraw();
}

void CSystemMessageBox::Show(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                             int seconds, int flags, const char* face, const char* ok_image,
                             const char* cancel_image) {
  if (text == nullptr) text = "";
  // Stored first, because the face, button and countdown steps read it later.
  flags_ = flags;
  const int fs = GetFontSize();
  const ImageInfo face_image = (flags & BOXF_FACE) && face != nullptr ? Image(face) : ImageInfo{};
  faceWidth_ = (flags & BOXF_FACE) && Exists(face_image) ? face_image.width : 0;

  // One pixel is enough for measuring with the font; the canvas gets its real size once the text's
  // is known.
  CCanvas* canvas = CreateCanvas(1, 1, kTextKey);
  if (canvas == nullptr) return;
  canvas->SetFont(fs, 400, kTextFace);
  canvas->SetTextColor(0);
  canvas->SetSpacing(-1, fs / 3);
  // An override that answers non-zero must have set the size through SetTextSize; 0 asks for the
  // default measure.
  if (MeasureText(canvas, text, fs) == 0) {
    textWidth_ = GetColumns() * fs;
    textHeight_ = std::max(canvas->MeasureText(text, textWidth_), GetRows() * fs);
  }
  canvas->Reallocate(textWidth_, textHeight_);
  canvas->SetSize(textWidth_, textHeight_);

  const int margin = GetMargin();
  // With text 238, margin 20 and face 60 this is 238 + 10 + 60 + 20 = 328: half a margin on each
  // side of the face and half right of the text. Without a face it is 278, a full margin on both
  // sides.
  const int width = textWidth_ + (faceWidth_ > 0 ? margin / 2 : margin) + faceWidth_ + margin;
  const int height = GetButtonHeight() + 2 * GetGap() + textHeight_ + fs;
  const ImageInfo frame = Image(GetTemplateName());
  CreateWithKey(frame, kContentColour, width, height);
  SetTitle(GetTitle().c_str());

  textCanvas_ = canvas;
  canvas->SetPosition(ContentLeft() + faceWidth_ + margin + textWidth_ / 2.0,
                      ContentTop() + GetGap() + textHeight_ / 2.0);
  Attach(canvas, kLift);
  canvas->Clear();
  // The canvas has its place by now, which CInputMessageBox needs to put its field at the bottom.
  DrawText(canvas, text);
  canvas->Redraw();

  CreateFace(face);
  CreateButtons(ok, cancel, ok_image, cancel_image);
  StartCountdown(seconds);
}

int CSystemMessageBox::MeasureText(CCanvas* /*canvas*/, const char* /*text*/, int /*font_size*/) {
  return 0;
}

void CSystemMessageBox::DrawText(CCanvas* canvas, const char* text) {
  const int used = canvas->MeasureText(text, textWidth_);
  // Centred in height: 14 used of 56 starts at 21. Text taller than the area starts at the top.
  canvas->DrawText(0, std::max(0, (textHeight_ - used) / 2), text);
}

CImageButton* CSystemMessageBox::MakeButton(const char* image, const char* fallback,
                                            int32_t message) {
  auto* button = new CImageButton;
  AddObject(button);
  // The click is addressed to the box itself and comes back through OnMessage.
  const ObjectMessage click = MakeObjectMessage(GetId(), message);
  button->Create(Image(image != nullptr && image[0] != '\0' ? image : fallback), &click, 0,
                 ENT_ALPHA_HITTEST);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  return button;
}

void CSystemMessageBox::CreateOkButton(const char* image) {
  okButton_ = MakeButton(image, "系统信息框_确定", UIMSG_BOX_OK);
}

void CSystemMessageBox::CreateCancelButton(const char* image) {
  cancelButton_ = MakeButton(image, "系统信息框_取消", UIMSG_BOX_CANCEL);
}

void CSystemMessageBox::CreateButtons(const ObjectMessage* ok, const ObjectMessage* cancel,
                                      const char* ok_image, const char* cancel_image) {
  const double centre = GetFrameCanvas() != nullptr ? GetFrameCanvas()->GetX() : GetX();
  const double row = ButtonRowY();
  CreateOkButton(ok_image);
  if (flags_ & BOXF_TWO_BUTTONS) {
    CreateCancelButton(cancel_image);
    // The spacing runs from the centre line to each inner edge: with centre 200 and widths of 60
    // the buttons sit at 160 and 240.
    okButton_->SetPosition(centre - kButtonSpacing - okButton_->GetWidth() / 2, row);
    cancelButton_->SetPosition(centre + kButtonSpacing + cancelButton_->GetWidth() / 2, row);
    Attach(cancelButton_, kPartLift);
  } else {
    okButton_->SetPosition(centre, row);
  }
  Attach(okButton_, kPartLift);
  // Copies, so the caller's messages need not outlive Show; null becomes the zero message that
  // Answer skips.
  ok_ = ok != nullptr ? *ok : ObjectMessage{};
  cancel_ = cancel != nullptr ? *cancel : ObjectMessage{};
  CreateCloseButton();
}

void CSystemMessageBox::CreateCloseButton() {
  // With a single button, closing counts as OK.
  closeButton_ = MakeButton(nullptr, "系统信息框_关闭",
                            (flags_ & BOXF_TWO_BUTTONS) ? UIMSG_BOX_CANCEL : UIMSG_BOX_OK);
  const CCanvas* frame = GetFrameCanvas();
  if (frame != nullptr) {
    closeButton_->SetPosition(frame->GetRight() - kCloseRight - closeButton_->GetWidth() / 2,
                              frame->GetTop() + kCloseTop + closeButton_->GetHeight() / 2);
  }
  Attach(closeButton_, kPartLift);
}

void CSystemMessageBox::CreateFace(const char* face) {
  if (!(flags_ & BOXF_FACE) || face == nullptr || face[0] == '\0') return;
  const ImageInfo image = Image(face);
  if (!Exists(image)) return;
  face_ = CreateSprite(image);
  if (face_ == nullptr) return;
  face_->SetPosition(ContentLeft() + GetMargin() / 2 + image.width / 2.0,
                     ContentTop() + GetGap() + image.height / 2.0);
  Attach(face_, kPartLift);
  if (flags_ & BOXF_FACE_ANIMATED) StartFrameAnimation(face_, 0, -1, 0, kFaceFrameMs, nullptr);
}

void CSystemMessageBox::StartCountdown(int seconds) {
  countdown_ = seconds;
  if (seconds <= 0) return;
  const int fs = GetFontSize();
  const int digits = static_cast<int>(std::to_string(seconds).size());
  // The width comes from the starting number, which has the most digits: 120 at font size 14 gives
  // 14 * 3 / 2 = 21.
  const int width = std::max(1, fs * digits / 2);
  digitsCanvas_ = CreateCanvas(width, fs, kNoColorKey);
  if (digitsCanvas_ != nullptr) {
    const double text_right = ContentLeft() + GetFaceWidth() + GetMargin() + GetTextWidth();
    digitsCanvas_->SetPosition(text_right - width, ButtonRowY());
    Attach(digitsCanvas_, kDigitsLift);
    DrawDigits();
  }
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_BOX_TICK);
  // Going from n to -1 takes n + 1 ticks, so n + 3 leaves two to spare; Answer stops the rest.
  StartRepeatMessage(kTickMs, seconds + 3, &tick);
}

void CSystemMessageBox::DrawDigits() {
  if (digitsCanvas_ == nullptr) return;
  const int fs = GetFontSize();
  digitsCanvas_->Clear();
  digitsCanvas_->SetFont(fs, 400, kTextFace);
  digitsCanvas_->SetTextColor(0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", std::max(countdown_, 0));
  digitsCanvas_->DrawTextCentered(digitsCanvas_->GetSurfaceWidth() / 2, fs / 2, text);
  digitsCanvas_->Redraw();
}

// The answer falls at -1, not at 0: a count of 10 ends with the eleventh tick, and 0 stays visible
// for one tick.
void CSystemMessageBox::OnCountdownTick() {
  --countdown_;
  DrawDigits();
  if (countdown_ >= 0) return;
  if (flags_ & BOXF_TIMEOUT_CANCELS) {
    OnCancel();
  } else {
    OnOk();
  }
}

void CSystemMessageBox::SetLink(const char* text, int value) {
  linkText_ = text != nullptr ? text : "";
  linkValue_ = value;
}

void CSystemMessageBox::OpenLink() {
  if (linkText_.empty()) return;
  const std::string url = BoxLinkUrl(linkText_.c_str(), linkValue_);
  if (!url.empty()) plat::OpenUrl(url);
}

void CSystemMessageBox::OnOk() {
  if (answered_) return;
  OpenLink();
  Answer(ok_);
}

void CSystemMessageBox::OnCancel() {
  if (answered_) return;
  Answer(cancel_);
}

// answered_ is set before SendMessage, so a click or tick that arrives during the send cannot
// answer again. msg refers to a member of this box, so it has to be sent before DestroyObject.
void CSystemMessageBox::Answer(const ObjectMessage& msg) {
  answered_ = true;
  StopObjectEvents(GetId());
  if (!IsZero(msg)) SendMessage(msg);
  DestroyObject(this, 1);
}

int CSystemMessageBox::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_BOX_TICK:
      // A tick that still arrives after the answer is swallowed.
      if (!answered_) OnCountdownTick();
      return 1;
    case UIMSG_BOX_OK:
      OnOk();
      return 1;
    case UIMSG_BOX_CANCEL:
      OnCancel();
      return 1;
    default:
      return CSkinPanel::OnMessage(msg);
  }
}
