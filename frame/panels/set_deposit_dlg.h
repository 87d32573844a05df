// CSetDepositDlg "SetDepositDlg": the editor of the input bar's six preset silver amounts. OK
// writes them to "FIXDEPOSIT" Fix0..Fix5 of the player's data file; the bar reads them again
// the next time its menu opens.
#pragma once

#include "frame/panels/safe_box_panel.h"

class CInputBox;

inline constexpr int kDepositPresetCount = 6;
inline constexpr const char* kDepositPresetSection = "FIXDEPOSIT";

class CSetDepositDlg : public CSafeBoxPanel {
 public:
  static constexpr int kWidth = 260, kHeight = 270;
  static constexpr int kBoxWidth = 90;
  static constexpr int kAmountLimit = 8;

  int OnMessage(const ObjectMessage& msg) override;

  // Builds the dialog (its name, panel, body, boxes and buttons).
  virtual void Build();
  virtual void DrawBody();
  virtual void CreateAmountBoxes();
  virtual void CreateButtons();
  // Writes the six boxes' amounts (0 for an empty one) and hides.
  virtual void OnOK();

  // Stores the amounts and writes each into its box.
  void SetPresets(const int (&amounts)[kDepositPresetCount]);
  CInputBox* GetBox(int index) const { return boxes_[index]; }
  int GetAmount(int index) const { return amounts_[index]; }

 private:
  int amounts_[kDepositPresetCount] = {};
  CInputBox* boxes_[kDepositPresetCount] = {};
};
