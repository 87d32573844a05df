// The safe-box dialog "SafeBoxDlg" (the balance, the advert that opens the pay page, and the
// buttons to the two transfer dialogs) and the transfer dialogs "SaveDepositDlg" (game to
// safe box, confirmed first) and "TakeDepositDlg" (safe box to game, through the protection
// challenge when the server asks for one). Each amount field remembers the last six amounts
// of its direction in the game's ini file. All of them are only hidden, never destroyed, until
// their owner goes.
#pragma once

#include <string>
#include <vector>

#include "frame/panels/safe_box_panel.h"

class CHistoryCombo;
class CSaveDepositDlg;
class CTakeDepositDlg;

class CSafeBoxDlg : public CSafeBoxPanel {
 public:
  static constexpr int kWidth = 366, kHeight = 235;
  static constexpr double kSaveZ = 89970, kTakeZ = 89960;

  using CSkinPanel::Show;
  int OnMessage(const ObjectMessage& msg) override;

  virtual void Show(int balance);
  virtual void DrawFrame();
  virtual void DrawBody();
  virtual void CreateButtons();
  virtual void OpenSaveDepositDlg();
  virtual void OpenTakeDepositDlg();

  // Asks the server again; redraws when the balance changed.
  void RefreshBalance();
  // The transfer dialogs that are shown, centred on the screen again.
  void RecentreChildren();
  // A negative balance is ignored.
  void SetBalance(int balance);
  int GetBalance() const { return balance_; }

  CImageButton* GetTakeButton() const { return take_; }
  CImageButton* GetSaveButton() const { return save_; }
  CEntity* GetAdvert() const { return advert_; }
  CSaveDepositDlg* GetSaveDialog() const { return saveDlg_; }
  CTakeDepositDlg* GetTakeDialog() const { return takeDlg_; }

 private:
  int balance_ = 0;
  CImageButton* take_ = nullptr;
  CImageButton* save_ = nullptr;
  CImageButton* closeRow_ = nullptr;
  CEntity* advert_ = nullptr;
  CCanvas* note_ = nullptr;
  CSaveDepositDlg* saveDlg_ = nullptr;
  CTakeDepositDlg* takeDlg_ = nullptr;
};

// The parts both transfer dialogs share: the game's name, the amount field with its history,
// the OK and Cancel row.
class CTransferDlg : public CSafeBoxPanel {
 public:
  static constexpr int kWidth = 260, kHeight = 190;
  static constexpr int kComboWidth = 100;
  static constexpr int kAmountLimit = 8;

  using CSkinPanel::Show;

  virtual void Show(const char* game_name);
  virtual void DrawBody() = 0;
  virtual void CreateAmountCombo();
  virtual void CreateButtons();
  virtual void OnOK() = 0;

  void SetGameName(const char* name) { gameName_ = name != nullptr ? name : ""; }
  void FocusAmount();
  void LoadHistory();
  void FillHistory();
  // After a transfer of the amount: a new amount joins the list, the combo and the file.
  void SaveHistory(int amount);

  CHistoryCombo* GetCombo() const { return combo_; }
  const std::vector<int>& GetHistory() const { return history_; }
  int GetAmount() const { return amount_; }

 protected:
  virtual const char* Name() const = 0;
  virtual const char* Title() const = 0;
  virtual const char* HistoryKey() const = 0;
  virtual int ComboX() const = 0;  // the combo's centre in the body canvas
  virtual int ComboY() const = 0;
  virtual int32_t OkMessage() const = 0;
  virtual int32_t CancelMessage() const = 0;
  // The combo's amount; 0 (after "请输入银子数额。") when there is none.
  int ReadAmount();
  // UIMSG_SAFEBOX_DONE, the OK of a success box: the safe-box dialog closes too.
  int OnTransferMessage(const ObjectMessage& msg);

  std::string gameName_;
  int amount_ = 0;
  CHistoryCombo* combo_ = nullptr;
  std::vector<int> history_;
};

class CSaveDepositDlg : public CTransferDlg {
 public:
  int OnMessage(const ObjectMessage& msg) override;
  void DrawBody() override;
  // Asks for a confirmation, which runs DoDeposit; the dialog hides meanwhile.
  void OnOK() override;
  virtual void DoDeposit();

 protected:
  const char* Name() const override { return "SaveDepositDlg"; }
  const char* Title() const override { return "存入保险箱"; }
  const char* HistoryKey() const override { return "Save"; }
  int ComboX() const override;
  int ComboY() const override;
  int32_t OkMessage() const override;
  int32_t CancelMessage() const override;
};

class CTakeDepositDlg : public CTransferDlg {
 public:
  int OnMessage(const ObjectMessage& msg) override;
  void DrawBody() override;
  // Asks whether a challenge is needed: then the challenge dialog, else DoTake at once.
  void OnOK() override;
  virtual void DoTake();

 protected:
  const char* Name() const override { return "TakeDepositDlg"; }
  const char* Title() const override { return "划拨到游戏"; }
  const char* HistoryKey() const override { return "Take"; }
  int ComboX() const override;
  int ComboY() const override;
  int32_t OkMessage() const override;
  int32_t CancelMessage() const override;
};
