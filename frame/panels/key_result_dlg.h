// CKeyResultDlg "KeyResultDlg": the protection challenge before silver leaves a protected safe
// box. It shows the server's challenge as "0000 + 0007", a help link, and takes the result the
// player worked out from it and his protection password; the client checks only that the
// result is a positive number, the server judges it. Mode 0 answers the withdrawal dialog,
// mode 1 the input bar's set-silver flow.
#pragma once

#include <string>
#include <vector>

#include "frame/panels/safe_box_panel.h"

class CGameRichText;
class CInputBox;

class CKeyResultDlg : public CSafeBoxPanel {
 public:
  static constexpr int kWidth = 300, kHeight = 220;
  static constexpr int kAnswerLimit = 11;
  static constexpr int kAnswerWidth = 90;
  static constexpr const char* kHelpPath = "/security/calculate.html";

  using CSkinPanel::Show;
  int OnMessage(const ObjectMessage& msg) override;

  virtual void Show(int challenge);
  virtual void DrawFrame();
  // Draws the challenge in force.
  virtual void DrawBody();
  virtual void CreateControls();
  virtual void CreateButtons();
  virtual void ClearAnswer();
  // A positive answer goes to the waiting transfer; anything else is refused here.
  virtual void OnOK();

  void SetMode(int mode) { mode_ = mode; }
  void SetChallenge(int challenge) { challenge_ = challenge; }
  // The last answer typed, accepted or not.
  int GetAnswer() const { return answer_; }
  int GetMode() const { return mode_; }
  int GetChallenge() const { return challenge_; }
  CInputBox* GetAnswerBox() const { return answerBox_; }
  CGameRichText* GetHelpLink() const { return help_; }

  // The challenge as drawn: its "%08d" digits one by one and the "+" after the fourth, each
  // with its x in the body.
  struct Glyph {
    int x;
    char c;
  };
  static std::vector<Glyph> LayOutChallenge(int challenge);
  // The markup of the help link on the web host.
  static std::string HelpMarkup(const std::string& host);

 private:
  int mode_ = 0;
  int answer_ = 0;
  int challenge_ = 0;
  CInputBox* answerBox_ = nullptr;
  CGameRichText* help_ = nullptr;
  CCanvas* note_ = nullptr;
};
