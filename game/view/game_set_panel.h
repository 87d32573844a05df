// CGameSetPanel: the table's small settings board: check boxes for sound effects, refusing
// requests to see one's cards and accompany-play, with OK and Cancel. OK stores the three
// boxes in the process-wide values (game/app/game_set_values.h) and asks "MainGame" to apply
// the sound setting; Cancel puts the boxes back to those values. The board is the panel's
// body: dragging it moves the rows and buttons along.
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"

class CCanvas;
class CCheckButton;
class CImageButton;
class CImageSprite;

// The panel's own messages.
inline constexpr int32_t UIMSG_SETPANEL_OK = 19840378;
inline constexpr int32_t UIMSG_SETPANEL_CANCEL = 19840379;
inline constexpr int32_t UIMSG_SETPANEL_TOGGLE_SOUND = 80000097;
inline constexpr int32_t UIMSG_SETPANEL_IGNORED = 80000098;
inline constexpr int32_t UIMSG_SETPANEL_TOGGLE_REJECT_VIEW = 80000099;
inline constexpr int32_t UIMSG_SETPANEL_TOGGLE_PEIDA = 80000100;

class CGameSetPanel : public CUIObject {
 public:
  static constexpr double kZ = 80000;
  static constexpr double kCheckLift = 0.01;  // the rows over the board
  static constexpr double kButtonLift = 0.1;
  static constexpr int kLabelWidth = 170;
  enum Row : int { kSoundEffect, kRejectViewCards, kUsePeiDa, kRowCount };

  // Builds the board, the three rows from the stored values and the two buttons.
  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  // The three boxes stored (music off), then UI message 80000077 to "MainGame".
  virtual void OnOk();
  // Every box back to its stored value.
  virtual void OnCancel();

  CImageSprite* GetBoard() const { return board_; }
  CCheckButton* GetCheckBox(Row row) const { return boxes_[row]; }
  CCanvas* GetLabel(Row row) const { return labels_[row]; }
  CImageButton* GetOkButton() const { return ok_; }
  CImageButton* GetCancelButton() const { return cancel_; }

 private:
  void HideAndRedraw();

  CImageSprite* board_ = nullptr;
  CCheckButton* boxes_[kRowCount] = {};
  CCanvas* labels_[kRowCount] = {};
  CImageButton* ok_ = nullptr;
  CImageButton* cancel_ = nullptr;
};
