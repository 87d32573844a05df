// The side panel's match list in tournament mode.
//
// CMatchListBar "MatchListBar": a header with the match name, a line with the game number and
// the elapsed match time (before the start: the sign-up count), the own avatar, the own rank
// and the players still in as rolling digits, and the list of every ranked player.
// CMatchListView: that list, a rich text box of one embedded block per player, with a popup
// of details, call and copy-name on a right click.
// CMatchListBlock: one player's row (rank, name, score or "出局") in the block's skin frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/ui/ui_object.h"
#include "frame/records/seat_records.h"

class CCanvas;
class CDigitDisplay;
class CImageSprite;
class CTextButton;

// To the bar from its tick task.
inline constexpr int32_t UIMSG_MATCHBAR_TICK = 80000001;
// To the list view from its blocks (p1: the block's id) and its popup.
inline constexpr int32_t UIMSG_LIST_CLICK = 1052;
inline constexpr int32_t UIMSG_LIST_RCLICK = 1053;
inline constexpr int32_t UIMSG_LIST_COPY_NAME = 1054;
inline constexpr int32_t UIMSG_LIST_DETAILS = 1056;
inline constexpr int32_t UIMSG_LIST_CALL_PLAYER = 1057;
inline constexpr int32_t UIMSG_LIST_ENTER = 1058;
inline constexpr int32_t UIMSG_LIST_LEAVE = 1059;

class CMatchListBlock : public CInlineElement {
 public:
  // Block states: the own row, the leading group's alternating rows, the others'.
  static constexpr int kOwnRow = 5;
  static constexpr uint32_t kTextColour = 0x415928;
  static constexpr uint32_t kHighlightColour = 0x407382;
  // The status whose out flag still shows the score.
  static constexpr int kOutShowsScore = -4;

  int OnMessage(const ObjectMessage& msg) override;

  // Slots in this order.
  // A canvas of width x height, telling the owner of presses, right presses and the
  // pointer's coming and going with the block's id in p1.
  virtual void Create(int owner_id, int width, int height, const MatchRankRow& row, int state);
  virtual void Draw();
  virtual void SetSelected(int on);
  virtual const char* GetName() const { return row_.name; }
  virtual int GetUserID() const { return row_.userId; }

  int GetBlockState() const { return state_; }
  int IsHighlighted() const { return highlight_; }
  const MatchRankRow& GetRow() const { return row_; }
  CCanvas* GetBlockCanvas() const { return canvas_; }
  // The skin frame the block draws: 0 highlighted, 1 for the own row, else the state.
  int SkinFrame() const;
  // The right column's text: "出局" for an out player (but status -4), else the score.
  std::string RightText() const;

 private:
  CCanvas* canvas_ = nullptr;
  MatchRankRow row_ = {};
  int state_ = 0;
  int highlight_ = 0;
};

class CMatchListView : public CRichTextBox {
 public:
  static constexpr int kPopupWidth = 102, kPopupHeight = 92;
  static constexpr const char* kCallButtonName = "BTN_MATCH_LIST_POPMENU_CALLPLAYER";

  int OnMessage(const ObjectMessage& msg) override;
  // Also no block is selected.
  void Clear() override;

  // Slots in this order.
  virtual void CreatePopupMenu();
  // Black "宋体" 12, as the chat's texts reset.
  virtual void ResetFont();
  // Highlights the block as the selection and plays "SndSelectBlock"; nothing when it is
  // the selection already.
  virtual void SelectBlock(CMatchListBlock* block);
  // Shown beside the selected block, its call item enabled only for a user at this table.
  virtual void ShowPopup(int show);

  // The selection while its block lives; null otherwise.
  CMatchListBlock* GetSelected();
  CCanvas* GetPopup() const { return popup_; }
  CTextButton* GetPopupItem(int index) const {
    return index >= 0 && index < 3 ? items_[index] : nullptr;
  }

 private:
  // The block of that id when it is one of this view's.
  CMatchListBlock* Block(int id);
  void QuerySelected();
  void CallSelected();
  void CopySelectedName();

  int selected_ = 0;  // the selected block's id
  CCanvas* popup_ = nullptr;
  CTextButton* items_[3] = {};
};

class CMatchListBar : public CUIObject {
 public:
  static constexpr int kAvatarSide = 48;
  static constexpr int kHeaderHeight = 40;
  static constexpr int kLineWidth = 230, kLineHeight = 20;
  static constexpr int kListHeight = 168;
  static constexpr uint32_t kTickMs = 1000;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // Slots in this order.
  virtual void Layout();
  virtual void FillBlocks();
  virtual void UpdateRankDigits();
  virtual void DrawRoomName();
  virtual void DrawMyAvatar();
  virtual void StartTimer();
  virtual void StopTimer();
  // Joining a running match (the match seconds below 0): the clock from there.
  virtual void StartCountdown();
  // One tick: the game number and the elapsed time.
  virtual void DrawHeader();
  // Nothing once the match has started.
  virtual void DrawSignUpCount(int count);

  CMatchListView* GetListView() const { return list_; }
  CDigitDisplay* GetRankDigits() const { return rankDigits_; }
  CDigitDisplay* GetRestDigits() const { return restDigits_; }
  CImageSprite* GetDivider() const { return divider_; }
  CCanvas* GetAvatar() const { return avatar_; }
  CCanvas* GetHeader() const { return header_; }
  CCanvas* GetHeaderLine() const { return line_; }
  int GetElapsedSeconds() const { return elapsed_; }
  // The header's font size for a name of that many bytes in a header of that width.
  static int NameFontSize(size_t name_bytes, int header_width);
  // The header line's markup after s elapsed seconds; games < 0: without a seat record.
  static std::string HeaderLine(int games, int seconds);

 private:
  // The sign-up count a message carries: a forwarded notice's data (+8) or the number itself.
  static int SignUpCountOf(const ObjectMessage& msg);
  void StartTicks();

  CMatchListView* list_ = nullptr;
  CDigitDisplay* rankDigits_ = nullptr;
  CDigitDisplay* restDigits_ = nullptr;
  CImageSprite* divider_ = nullptr;
  CCanvas* avatar_ = nullptr;
  CCanvas* header_ = nullptr;
  CCanvas* line_ = nullptr;
  uint64_t tick_ = 0;
  int elapsed_ = 0;
};
