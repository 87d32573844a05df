/*
 * Moves silver into and out of the safe box through two dialogs on a common base, which builds the
 * panel, the amount field with its history and the buttons. OK stores the amount in amount_, and
 * the transfer reads it from there, possibly in a later message: a deposit waits for a confirming
 * box, a withdrawal for the key query. The connection calls run between two Busy() calls and give
 * their result on return. After a success the amount joins the history, SafeBoxDlg is told to
 * refresh, and the closing box carries UIMSG_SAFEBOX_DONE, which makes the base close SafeBoxDlg.
 */
#include <cstdio>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/conn/request_codes.h"
#include "frame/panels/amount_history.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/safe_box_messages.h"

namespace {

// The deposit was refused for the silver given on entry: the amount is set to what may go.
constexpr uint32_t kReplyGiftKeep = 60092;

CGameConnection* Connection() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetConnection() : nullptr;
}

std::string GameIni() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetGameIniPath() : std::string();
}

CInputBar* InputBar(CEngineObject* from) {
  // Null when there is no such object and also when it has another type; the callers check for it.
  return dynamic_cast<CInputBar*>(from->FindObjectByName("InputBar"));
}

}  // namespace

// ---- CTransferDlg --------------------------------------------------------------------------

void CTransferDlg::Show(const char* game_name) {
  // The order matters: DrawBody() prints the game's name and needs the canvas, and the amount
  // field is placed relative to that canvas.
  SetName(Name());
  SetGameName(game_name);
  BuildPanel(kWidth, kHeight, Title());
  DrawMarginFrame();
  DrawBody();
  CreateAmountCombo();
  CreateButtons();
}

void CTransferDlg::CreateAmountCombo() {
  // Leaves combo_ null, which is why the other methods test it before use.
  if (canvas_ == nullptr) return;
  combo_ = new CHistoryCombo;
  AddObject(combo_);
  combo_->SetZ(GetZ() + kPartLift);
  combo_->SetWidth(kComboWidth);
  combo_->SetLimitText(kAmountLimit);
  // ComboX() and ComboY() are offsets inside the panel; the canvas's corner turns them into window
  // coordinates.
  combo_->SetPosition(canvas_->GetLeft() + ComboX(), canvas_->GetTop() + ComboY());
  Attach(combo_);
  LoadHistory();
  FillHistory();
}

void CTransferDlg::CreateButtons() {
  // Multiplies before dividing to keep the precision: a content height of 100 gives 700 / 8 = 87,
  // less 2, so 85 below the content's top.
  MakeOkCancel(OkMessage(), CancelMessage(), ContentTop() + ContentHeight() * 7 / 8 - 2);
  MakeCloseButton(CancelMessage());
}

void CTransferDlg::FocusAmount() {
  if (combo_ != nullptr) combo_->SetFocus();
}

void CTransferDlg::LoadHistory() { history_ = LoadAmountHistory(GameIni(), HistoryKey()); }

void CTransferDlg::FillHistory() {
  if (combo_ == nullptr) return;
  for (const int amount : history_) combo_->AddHistory(std::to_string(amount).c_str());
}

void CTransferDlg::SaveHistory(int amount) {
  // When the history does not take the amount, neither the drop-down nor the file is touched.
  if (!AddToAmountHistory(history_, amount)) return;
  if (combo_ != nullptr) combo_->AddHistory(std::to_string(amount).c_str());
  SaveAmountHistory(GameIni(), HistoryKey(), history_);
}

int CTransferDlg::ReadAmount() {
  // A missing field counts as 0. The user is told here, so callers just stop on a result of 0 or
  // less.
  const int amount = combo_ != nullptr ? ParsePositiveNumber(combo_->GetText()) : 0;
  if (amount <= 0) ShowBox("请输入银子数额。", nullptr);
  return amount;
}

int CTransferDlg::OnTransferMessage(const ObjectMessage& msg) {
  // 1 means handled and makes the derived OnMessage skip its switch; the message still goes on to
  // the base class.
  if (msg.type != UIMSG_SAFEBOX_DONE) return 0;
  SendToNamed("SafeBoxDlg", UIMSG_SAFEBOX_CLOSE);
  return 1;
}

// ---- CSaveDepositDlg -----------------------------------------------------------------------

int CSaveDepositDlg::ComboX() const { return 80; }
int CSaveDepositDlg::ComboY() const {
  return canvas_ != nullptr ? canvas_->GetSurfaceWidth() / 3 - 3 : 0;
}
int32_t CSaveDepositDlg::OkMessage() const { return UIMSG_SAFEBOX_SAVE_OK; }
int32_t CSaveDepositDlg::CancelMessage() const { return UIMSG_SAFEBOX_SAVE_CANCEL; }

void CSaveDepositDlg::DrawBody() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  const int h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawLabel(canvas, 0, h / 7, "从");
  DrawLabel(canvas, 25, h / 7 - 6, gameName_.c_str(), 20, 800, 1);
  DrawLabel(canvas, 0, h * 2 / 5 + 5, "划出");
  DrawLabel(canvas, 135, h * 2 / 5 + 5, "两存入保险箱");
  DrawRule(canvas, h * 2 / 3 + 15);
  canvas->Redraw();
}

void CSaveDepositDlg::OnOK() {
  const int amount = ReadAmount();
  if (amount <= 0) return;
  // Kept in the member because the transfer starts from another message, after the box has been
  // answered.
  amount_ = amount;
  char text[256];
  std::snprintf(text, sizeof text, "确定要从【%s】划出【%d两】银子到保险箱?", gameName_.c_str(),
                amount);
  const ObjectMessage ok = ToSelf(UIMSG_SAFEBOX_SAVE_CONFIRMED);
  ShowBox(text, &ok, kBoxOkCancel);
  OnCancel();
}

void CSaveDepositDlg::DoDeposit() {
  CGameConnection* connection = Connection();
  if (connection == nullptr) return;
  std::string text;
  // A copy, since the call can change it. amount_ stays as requested and is what the history gets;
  // after a kReplyGiftKeep refusal the changed copy goes into the field.
  int amount = amount_;
  uint32_t code = 0;
  Busy("正在存银子，请您稍候......");
  const int ok = connection->SaveToSafeBox(text, &amount, &code);
  // Cleared before the result is looked at, so success and failure both take the notice down.
  Busy(nullptr);
  if (ok) {
    SendToNamed("SafeBoxDlg", UIMSG_SAFEBOX_REFRESH);
    SaveHistory(amount_);
    // Handed to the box rather than sent now, so SafeBoxDlg is not closed before the user has seen
    // the result.
    const ObjectMessage done = ToSelf(UIMSG_SAFEBOX_DONE);
    ShowBox("银子已经存入保险箱！", &done);
    return;
  }
  ShowBox(text.c_str(), nullptr);
  if (code == kReplyGiftKeep && combo_ != nullptr) {
    combo_->Clear();
    combo_->InsertText(std::to_string(amount).c_str());
  }
}

int CSaveDepositDlg::OnMessage(const ObjectMessage& msg) {
  if (!OnTransferMessage(msg)) {
    switch (msg.type) {
      case UIMSG_SAFEBOX_SAVE_OK:
        OnOK();
        break;
      case UIMSG_SAFEBOX_SAVE_CANCEL:
        OnCancel();
        break;
      case UIMSG_SAFEBOX_SAVE_CONFIRMED:
        DoDeposit();
        break;
      default:
        break;
    }
  }
  return CTransferDlg::OnMessage(msg);
}

// ---- CTakeDepositDlg -----------------------------------------------------------------------

int CTakeDepositDlg::ComboX() const { return 145; }
int CTakeDepositDlg::ComboY() const {
  return canvas_ != nullptr ? canvas_->GetSurfaceWidth() / 7 - 5 : 0;
}
int32_t CTakeDepositDlg::OkMessage() const { return UIMSG_SAFEBOX_TAKE_OK; }
int32_t CTakeDepositDlg::CancelMessage() const { return UIMSG_SAFEBOX_TAKE_CANCEL; }

void CTakeDepositDlg::DrawBody() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  const int w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawLabel(canvas, 0, h / 7, "从保险箱中取出");
  DrawLabel(canvas, w - 26, h / 7, "两");
  DrawLabel(canvas, 0, h * 2 / 5 + 5, "到");
  DrawLabel(canvas, 30, h * 2 / 5 - 1, gameName_.c_str(), 20, 800, 1);
  DrawRule(canvas, h * 2 / 3 + 15);
  canvas->Redraw();
}

void CTakeDepositDlg::OnOK() {
  const int amount = ReadAmount();
  if (amount <= 0) return;
  // Stored before the query because DoTake() reads the member, whether called below or by
  // UIMSG_SAFEBOX_TAKE_RUN.
  amount_ = amount;
  CGameConnection* connection = Connection();
  if (connection == nullptr) return;
  SafeBoxKeyRecord record{};
  std::string text;
  uint32_t code = 0;
  Busy("正在查询保护密码，请稍等......");
  const int ok = connection->QuerySafeBoxKey(text, &record, &code);
  Busy(nullptr);
  // Three outcomes: with a key set, the input bar asks for it using the record's challenge;
  // without one, the silver is taken at once; after another failure the text is shown and this
  // dialog stays open.
  if (ok) {
    if (CInputBar* bar = InputBar(this)) bar->ShowKeyResultDlg(1, record.challenge, 0);
    OnCancel();
  } else if (code == RSP_SAFEBOX_NO_KEY) {
    DoTake();
    OnCancel();
  } else {
    ShowBox(text.c_str(), nullptr);
  }
}

void CTakeDepositDlg::DoTake() {
  CGameConnection* connection = Connection();
  if (connection == nullptr) return;
  CInputBar* bar = InputBar(this);
  // The answer comes from the input bar's key dialog; without a bar it is 0.
  const int answer = bar != nullptr ? bar->GetKeyResult() : 0;
  std::string text;
  Busy("正在取银子，请您稍等......");
  const int ok = connection->TakeFromSafeBox(text, amount_, answer);
  Busy(nullptr);
  // Returns before the history and the refresh, so a refused withdrawal leaves both alone.
  if (!ok) {
    ShowBox(text.c_str(), nullptr);
    return;
  }
  SaveHistory(amount_);
  char done_text[256];
  std::snprintf(done_text, sizeof done_text, "银子已经成功划入 %s", gameName_.c_str());
  SendToNamed("SafeBoxDlg", UIMSG_SAFEBOX_REFRESH);
  const ObjectMessage done = ToSelf(UIMSG_SAFEBOX_DONE);
  ShowBox(done_text, &done);
}

int CTakeDepositDlg::OnMessage(const ObjectMessage& msg) {
  if (!OnTransferMessage(msg)) {
    switch (msg.type) {
      case UIMSG_SAFEBOX_TAKE_OK:
        OnOK();
        break;
      case UIMSG_SAFEBOX_TAKE_CANCEL:
        OnCancel();
        break;
      // The way into DoTake() without a new key query; it uses the amount that OnOK() stored.
      case UIMSG_SAFEBOX_TAKE_RUN:
        DoTake();
        break;
      default:
        break;
    }
  }
  return CTransferDlg::OnMessage(msg);
}
